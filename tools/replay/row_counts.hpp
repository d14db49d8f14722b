// How many rows the library took and refused, counted the same way by the
// replay (from what the library did) and by the check (from the rule the
// library applies), so that their counts agree.
#ifndef TOLVANE_TOOLS_ROW_COUNTS_HPP
#define TOLVANE_TOOLS_ROW_COUNTS_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "csv_reader.hpp"
#include "options.hpp"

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

// What the library does with one row, by the rule it applies: it takes the
// readings when every component is finite and at most 1e30 (after the
// narrowing to float with --float), and makes a record when it takes them
// with a gap above 0. The gap of a row is measured from the last row whose
// readings it took, so a refused reading does not shorten the next gap.
struct Step {
    bool taken;       // the library keeps the readings
    bool accepted;    // ... and makes a record of them
    int64_t gap;      // the gap the row is fed with
    double timeStep;  // with taken: the timestamp minus that of the last taken row (0 for the first)
};

// Steps through the rows with their units applied, in file order, counting
// them; the replay and the check both count rows with it.
class RowStepper {
public:
    RowStepper(const Options& opt, int64_t firstGap) : opt_(opt), firstGap_(firstGap) {}
    Step Next(const Row& fed);
    const RowCounts& counts() const { return counts_; }

private:
    const Options& opt_;
    int64_t firstGap_;
    bool haveLast_ = false;
    Row last_{};
    RowCounts counts_;
};

// Throws ToolError(1) saying why when the library took no row.
void RequireAcceptedRows(const RowCounts& c);

// When more than 1 % of the rows were refused, how many, naming the first of
// them ("3 of 200 rows (1.5 %) were refused, at lines 4, 9, 12"); empty
// otherwise.
std::string RefusedShare(const RowCounts& c);

}  // namespace replay

#endif
