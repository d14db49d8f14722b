// Time gaps passed to the library, in whole gap units.
#ifndef TOLVANE_TOOLS_GAPS_HPP
#define TOLVANE_TOOLS_GAPS_HPP

#include <cstdint>

#include "csv_reader.hpp"
#include "options.hpp"

namespace replay {

// Gap from row a to row b: the timestamp difference converted from the
// timestamp unit to the gap unit and rounded to the nearest whole unit.
int64_t GapBetween(const Row& a, const Row& b, const Options& opt);

// The gaps between consecutive rows that rounding to whole gap units moves
// by more than 1 %.
struct GapRounding {
    long changed = 0;
    int firstLine = 0;      // line of the row that ends the first of them
    double firstExact = 0;  // that gap in gap units before rounding
    int64_t firstRounded = 0;
};
GapRounding CheckGapRounding(const Recording& rec, const Options& opt);

// --first-gap, else the second row's gap, else 1.
int64_t FirstGap(const Recording& rec, const Options& opt);

}  // namespace replay

#endif
