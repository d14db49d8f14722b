#include "gaps.hpp"

#include <cmath>

namespace replay {

namespace {

double GapFactor(const Options& opt) { return opt.gapTicks / opt.fileTicks; }

// Integer timestamps are subtracted as integers: large ones (nanoseconds of
// a monotonic clock) have more digits than a double holds.
double ExactGap(const Row& a, const Row& b, const Options& opt) {
    const double ticks = a.integral && b.integral ? static_cast<double>(b.ti - a.ti) : b.td - a.td;
    return ticks * GapFactor(opt);
}

}  // namespace

int64_t GapBetween(const Row& a, const Row& b, const Options& opt) {
    if (a.integral && b.integral && GapFactor(opt) == 1.0) return b.ti - a.ti;
    return static_cast<int64_t>(std::llround(ExactGap(a, b, opt)));
}

GapRounding CheckGapRounding(const Recording& rec, const Options& opt) {
    GapRounding g;
    for (size_t i = 1; i < rec.rows.size(); ++i) {
        const Row &a = rec.rows[i - 1], &b = rec.rows[i];
        const double exact = ExactGap(a, b, opt);
        const int64_t rounded = GapBetween(a, b, opt);
        if (!(exact > 0) || std::fabs(static_cast<double>(rounded) - exact) <= 0.01 * exact) continue;
        if (g.changed++ == 0) g.firstLine = b.line, g.firstExact = exact, g.firstRounded = rounded;
    }
    return g;
}

int64_t FirstGap(const Recording& rec, const Options& opt) {
    if (opt.haveFirstGap) return opt.firstGap;
    if (rec.rows.size() > 1) return GapBetween(rec.rows[0], rec.rows[1], opt);
    return 1;
}

}  // namespace replay
