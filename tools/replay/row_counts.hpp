// How many rows the library took and refused, counted the same way by the
// replay (from what the library did) and by the check (from the rule the
// library applies), so that their counts agree.
#ifndef TOLVANE_TOOLS_ROW_COUNTS_HPP
#define TOLVANE_TOOLS_ROW_COUNTS_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

struct RowCounts {
    static constexpr size_t kNamedLines = 10;  // refused rows named in a warning

    long rows = 0;
    long rejectedGap = 0;       // readings kept for the next call, no record
    long rejectedReading = 0;   // not finite or beyond 1e30
    int firstRejectedLine = 0;  // 0: none
    std::string firstRejectedWhy;
    std::vector<int> rejectedLines;  // the first kNamedLines

    long accepted() const { return rows - rejectedGap - rejectedReading; }
    void Accept() { ++rows; }
    void RejectGap(int line, int64_t gap);
    void RejectReading(int line);
};

// Throws ToolError(1) saying why when the library took no row.
void RequireAcceptedRows(const RowCounts& c);

// When more than 1 % of the rows were refused, how many, naming the first of
// them ("3 of 200 rows (1.5 %) were refused, at lines 4, 9, 12"); empty
// otherwise.
std::string RefusedShare(const RowCounts& c);

}  // namespace replay

#endif
