/*
 * Turns timestamp differences into the whole gap units the library takes. GapBetween gives the gap
 * that is fed, and AddGapRounding sets it against the unrounded ExactGap to record where rounding
 * matters. FirstGap supplies a gap for the first row, which has none before it.
 */
#include "gaps.hpp"

#include <cmath>
#include <limits>

#include "tool_error.hpp"

namespace replay {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

double GapFactor(const Options& opt) { return opt.gapTicks / opt.fileTicks; }

// Integer timestamps are subtracted as integers: large ones (nanoseconds of
// a monotonic clock) have more digits than a double holds. A difference
// beyond the 64-bit range is taken in doubles.
double ExactGap(const Row& a, const Row& b, const Options& opt) {
    // In doubles, 9007199254740993 less 9007199254740992 would give 0 instead of 1.
    int64_t d;
    const double ticks = !(a.integral && b.integral) ? b.td - a.td
                         : __builtin_sub_overflow(b.ti, a.ti, &d)
                             ? static_cast<double>(b.ti) - static_cast<double>(a.ti)
                             : static_cast<double>(d);
    return ticks * GapFactor(opt);
}

[[noreturn]] void TooLong(const Row& b, const Options& opt) {
    throw ToolError(1, opt.input + ":" + std::to_string(b.line) + ": the time step to this row (timestamp " +
                           b.stamp + ") is beyond the 64-bit range of the gap");
}

}  // namespace

int64_t GapBetween(const Row& a, const Row& b, const Options& opt) {
    // With equal units the integer difference is the gap, and no double is involved that could
    // round it.
    if (a.integral && b.integral && GapFactor(opt) == 1.0) {
        int64_t d;
        if (!__builtin_sub_overflow(b.ti, a.ti, &d)) return d;
        if (b.ti < a.ti) return std::numeric_limits<int64_t>::min();
        TooLong(b, opt);
    }
    const double exact = ExactGap(a, b, opt);
    if (exact >= kTwoTo63) TooLong(b, opt);
    // Written as a negation so that NaN also ends here and never reaches llround.
    if (!(exact > -kTwoTo63)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::llround(exact));
}

void AddGapRounding(const Row& a, const Row& b, const Options& opt, GapRounding* g) {
    const double exact = ExactGap(a, b, opt);
    const int64_t rounded = GapBetween(a, b, opt);
    // A gap of 2.5 is fed as 3 and counted, being off by 0.5 against an allowed 0.025; from 50
    // units up, rounding to the nearest stays within 1 %.
    if (!(exact > 0) || std::fabs(static_cast<double>(rounded) - exact) <= 0.01 * exact) return;
    if (g->changed++ == 0) g->firstLine = b.line, g->firstExact = exact, g->firstRounded = rounded;
}

int64_t FirstGap(const Row* first, const Row* second, const Options& opt) {
    if (opt.haveFirstGap) return opt.firstGap;
    if (first && second) return GapBetween(*first, *second, opt);
    return 1;
}

}  // namespace replay
