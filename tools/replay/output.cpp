#include "output.hpp"

#include "angles.hpp"

namespace replay {

bool WriteOutput(FILE* out, const Recording& rec, const RunResult& run) {
    std::fprintf(out, "%s,qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted\n", rec.stampName.c_str());
    for (size_t i = 0; i < rec.rows.size(); ++i) {
        const RowResult& r = run.rows[i];
        const quat q = r.q, sq = r.smoothed;
        const Angles an = ToAngles(q);
        std::fprintf(out, "%s,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.6f,%.6f,%.6f,%d\n",
                     rec.rows[i].stamp.c_str(), q.x, q.y, q.z, q.w, sq.x, sq.y, sq.z, sq.w, r.variance, an.pitch,
                     an.yaw, an.roll, r.accepted ? 1 : 0);
    }
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace replay
