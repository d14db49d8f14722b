#include "gaps.hpp"

#include <cmath>

namespace replay {

int64_t GapBetween(const Row& a, const Row& b, const Options& opt) {
    const double gapFactor = opt.gapTicks / opt.fileTicks;
    if (a.integral && b.integral && gapFactor == 1.0) return b.ti - a.ti;
    return static_cast<int64_t>(std::llround((b.td - a.td) * gapFactor));
}

int64_t FirstGap(const Recording& rec, const Options& opt) {
    if (opt.haveFirstGap) return opt.firstGap;
    if (rec.rows.size() > 1) return GapBetween(rec.rows[0], rec.rows[1], opt);
    return 1;
}

}  // namespace replay
