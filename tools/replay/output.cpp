/*
 * Turns replayed rows into CSV text on a stream the caller has opened: a header first, then one
 * line per call. The same format flag adds the readings columns to both, so header and rows need
 * the same OutputFormat or their column counts differ. The return values of the prints are not
 * used; a failed write shows only in the stream's error flag.
 */
#include "output.hpp"

#include <cmath>

#include "angles.hpp"

namespace replay {

void WriteHeader(FILE* out, const Layout& layout, const OutputFormat& format) {
    std::fprintf(
        out, "%s,qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted%s\n", layout.stampName.c_str(),
        format.withReadings ? ",time,ax,ay,az,mx,my,mz,truth_qx,truth_qy,truth_qz,truth_qw,moving" : "");
}

void WriteRow(FILE* out, const Row& raw, const RowResult& r, const LaggedTruth::Entry& truth,
              const OutputFormat& format) {
    // Enough digits that every value reads back to the same bits: 17 for a
    // double, 9 for the floats of the single-precision path.
    const char* const line =
        format.singlePrecision ? "%s,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.6f,%.6f,%.6f,%d"
                               : "%s,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.6f,%.6f,%.6f,%d";
    const quat q = r.q, sq = r.smoothed;
    const Angles an = ToAngles(q);
    std::fprintf(out, line, raw.stamp.c_str(), q.x, q.y, q.z, q.w, sq.x, sq.y, sq.z, sq.w, r.variance,
                 an.pitch, an.yaw, an.roll, r.accepted ? 1 : 0);
    if (format.withReadings) {
        // Absent truth prints as nan in its four columns, so the row keeps its width.
        const double nan = std::nan("");
        const quat t = truth.present ? truth.q : quat{nan, nan, nan, nan};
        std::fprintf(out, ",%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%d", raw.td,
                     raw.acc.x, raw.acc.y, raw.acc.z, raw.mag.x, raw.mag.y, raw.mag.z, t.x, t.y, t.z, t.w,
                     raw.moving ? 1 : 0);
    }
    std::fputc('\n', out);
}

}  // namespace replay
