#include "output.hpp"

#include "angles.hpp"

namespace replay {

bool WriteOutput(FILE* out, const Recording& rec, const RunResult& run, bool singlePrecision) {
    // Enough digits that every value reads back to the same bits: 17 for a
    // double, 9 for the floats of the single-precision path.
    const char* const line = singlePrecision
                                 ? "%s,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.6f,%.6f,%.6f,%d\n"
                                 : "%s,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.6f,%.6f,%.6f,%d\n";
    std::fprintf(out, "%s,qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted\n", rec.stampName.c_str());
    for (size_t i = 0; i < rec.rows.size(); ++i) {
        const RowResult& r = run.rows[i];
        const quat q = r.q, sq = r.smoothed;
        const Angles an = ToAngles(q);
        std::fprintf(out, line, rec.rows[i].stamp.c_str(), q.x, q.y, q.z, q.w, sq.x, sq.y, sq.z, sq.w, r.variance,
                     an.pitch, an.yaw, an.roll, r.accepted ? 1 : 0);
    }
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace replay
