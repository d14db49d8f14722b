// The check's pass over a recording: the rows the library would take,
// gathered as samples and counted as the replay counts them (by the same
// stepper), and the judgement of what was gathered.
#ifndef TOLVANE_TOOLS_CHECK_SAMPLE_GATHERER_HPP
#define TOLVANE_TOOLS_CHECK_SAMPLE_GATHERER_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/estimates.hpp"
#include "check/recording_check.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/row_counts.hpp"
#include "replay/row_source.hpp"
#include "replay/survey.hpp"

namespace check {

// The estimates are drawn from at most this many rows, the first the library
// would take; the counts cover every row.
constexpr size_t kMaxSampledRows = size_t{1} << 19;

// The rows the replay would have the library take and the gaps it would
// pass, in file order, raw (as written) beside fed (units applied); counts
// every row as the replay does and keeps the first maxSamples samples.
class SampleGatherer {
public:
    // expectedRows: the recording's row count, to size the samples once.
    SampleGatherer(const replay::Options& opt, int64_t firstGap, vec gyroBias, long expectedRows,
                   size_t maxSamples = kMaxSampledRows);
    void Add(const replay::Row& raw, const replay::Row& fed);
    const std::vector<Sample>& samples() const { return samples_; }
    const replay::RowCounts& counts() const { return stepper_.counts(); }
    long fedRows() const { return fedRows_; }  // rows whose readings are taken
    // The rows read while samples were gathered: a trial replay replays these.
    long sampledRows() const { return sampledRows_; }

private:
    const replay::Options& opt_;
    vec gyroBias_;
    size_t maxSamples_;
    replay::RowStepper stepper_;
    std::vector<Sample> samples_;
    long fedRows_ = 0, sampledRows_ = 0;
};

// The check's pass over the surveyed source.
SampleGatherer GatherSamples(replay::RowSource& source, const replay::Survey& survey);

// The check's judgement of the gathered rows against the references in
// effect, with trial replays where given (they feed estimators of their own;
// without them nothing here needs one).
CheckResult JudgeWith(const SampleGatherer& gathered, const replay::Survey& survey, const References& refs,
                      const TrialReplay& trial);

}  // namespace check

#endif
