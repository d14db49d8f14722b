/*
 * Decides for each row whether its readings and its time gap are acceptable, and keeps the tally
 * that error and warning texts are made from. RowStepper::Next classifies a row against the last
 * one taken and reports it to RowCounts; once the rows are through, RequireAcceptedRows and
 * RefusedShare turn the totals into an error or a warning.
 */
#include "row_counts.hpp"

#include <cstdio>
#include <limits>

#include "gaps.hpp"
#include "readings.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

constexpr double kWarnedRejectedShare = 0.01;

void Note(RowCounts& c, int line, const std::string& why) {
    if (!c.firstRejectedLine) c.firstRejectedLine = line, c.firstRejectedWhy = why;
    if (c.rejectedLines.size() < RowCounts::kNamedLines) c.rejectedLines.push_back(line);
}

}  // namespace

void RowCounts::RejectGap(int line, int64_t gap) {
    ++rows;
    ++rejectedGap;
    // Nothing more would be stored, so the text is not built for each further row.
    if (firstRejectedLine && rejectedLines.size() >= kNamedLines) return;
    Note(*this, line,
         gap == std::numeric_limits<int64_t>::min()
             ? std::string("non-positive time gap: the timestamp steps back beyond the 64-bit range")
             : "non-positive time gap " + std::to_string(gap));
}

void RowCounts::RejectReading(int line) {
    ++rows;
    ++rejectedReading;
    Note(*this, line, "reading refused: not finite or beyond 1e30");
}

Step RowStepper::Next(const Row& r) {
    Step s;
    s.gap = r.hasGap ? r.gap : haveLast_ ? GapBetween(last_, r, opt_) : firstGap_;
    s.taken = ReadingsTaken(r.acc, r.gyr, r.mag, opt_.useFloat);
    s.accepted = s.taken && s.gap > 0;
    s.timeStep = 0;
    if (!s.taken) {
        counts_.RejectReading(r.line);
        // last_ stays as it was, so the next step spans the refused row: at times 10, 20 (refused)
        // and 30 the last timeStep is 20.
        return s;
    }
    if (s.accepted)
        counts_.Accept();
    else
        counts_.RejectGap(r.line, s.gap);  // the library keeps these readings for the next call
    if (haveLast_) s.timeStep = r.td - last_.td;
    // A row with a refused gap still becomes the last one: times 10, 5 and 8 give steps of -5 and
    // then 3.
    last_ = r;
    haveLast_ = true;
    return s;
}

void RequireAcceptedRows(const RowCounts& c) {
    if (c.accepted() > 0) return;
    std::string why = "no data rows";
    if (c.rows > 0 && c.rejectedGap == c.rows)
        why = "every time gap is 0 or less; check --time-unit, --gap-unit and --first-gap";
    else if (c.rows > 0)
        why = "every row was refused";
    throw ToolError(1, "tolvane-replay: no row was accepted: " + why);
}

std::string RefusedShare(const RowCounts& c) {
    const long rejected = c.rejectedGap + c.rejectedReading;
    // The share must exceed the limit: 1 refused row of 100 gives no text, 2 of 100 do.
    if (c.rows == 0 || !(rejected > kWarnedRejectedShare * c.rows)) return "";
    char share[64];
    std::snprintf(share, sizeof share, "%ld of %ld rows (%.1f %%)", rejected, c.rows,
                  100.0 * rejected / c.rows);
    std::string lines;
    for (size_t i = 0; i < c.rejectedLines.size(); ++i)
        lines += (i ? ", " : "") + std::to_string(c.rejectedLines[i]);
    if (rejected > static_cast<long>(c.rejectedLines.size()))
        lines += " and " + std::to_string(rejected - static_cast<long>(c.rejectedLines.size())) + " more";
    return std::string(share) + " were refused, at lines " + lines;
}

}  // namespace replay
