// Time gaps passed to the library, in whole gap units.
#ifndef TOLVANE_TOOLS_GAPS_HPP
#define TOLVANE_TOOLS_GAPS_HPP

#include <cstdint>

#include "csv_reader.hpp"
#include "options.hpp"

namespace replay {

// Gap from row a to row b: the timestamp difference converted from the
// timestamp unit to the gap unit and rounded to the nearest whole unit. A
// step back in time beyond the 64-bit range gives INT64_MIN, which the
// library refuses as it does any gap of 0 or less; a step forward beyond it
// throws ToolError(1) naming the line of b.
int64_t GapBetween(const Row& a, const Row& b, const Options& opt);

// The gaps between consecutive rows that rounding to whole gap units moves
// by more than 1 %, gathered row by row.
struct GapRounding {
    long changed = 0;
    int firstLine = 0;      // line of the row that ends the first of them
    double firstExact = 0;  // that gap in gap units before rounding
    int64_t firstRounded = 0;
};
void AddGapRounding(const Row& a, const Row& b, const Options& opt, GapRounding* g);

// --first-gap, else the gap from the first row to the second (second null
// when there is none), else 1.
int64_t FirstGap(const Row* first, const Row* second, const Options& opt);

}  // namespace replay

#endif
