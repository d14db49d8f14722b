// The check's second pass over a recording: the rows the library would take,
// gathered as samples and counted as the replay counts them, and the
// judgement of what was gathered.
#ifndef TOLVANE_TOOLS_CHECK_SAMPLE_GATHERER_HPP
#define TOLVANE_TOOLS_CHECK_SAMPLE_GATHERER_HPP

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

#include "check/estimates.hpp"
#include "check/recording_check.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/row_counts.hpp"
#include "replay/survey.hpp"

namespace check {

// The estimates are drawn from at most this many rows, the first the library
// would take; the counts cover every row.
constexpr size_t kMaxSampledRows = size_t{1} << 19;

// The rows the replay would have the library take and the gaps it would
// pass, in file order, raw (as written) beside fed (units applied); counts
// every row as the replay does and keeps the first maxSamples samples, and
// with keepRaw the raw rows up to the last of them, for trial replays.
class SampleGatherer {
public:
    SampleGatherer(const replay::Options& opt, int64_t firstGap, vec gyroBias, bool keepRaw,
                   size_t maxSamples = kMaxSampledRows)
        : opt_(opt), firstGap_(firstGap), gyroBias_(gyroBias), keepRaw_(keepRaw), maxSamples_(maxSamples) {}
    void Add(const replay::Row& raw, const replay::Row& fed);
    const std::vector<Sample>& samples() const { return samples_; }
    const replay::Recording& rawRows() const { return raw_; }
    const replay::RowCounts& counts() const { return counts_; }
    long fedRows() const { return fedRows_; }  // rows whose readings are taken

private:
    const replay::Options& opt_;
    int64_t firstGap_;
    vec gyroBias_;
    bool keepRaw_;
    size_t maxSamples_;
    bool haveLast_ = false;
    replay::Row last_{};
    std::vector<Sample> samples_;
    replay::Recording raw_;
    replay::RowCounts counts_;
    long fedRows_ = 0;
};

// The second pass of the check over a recording's rows.
SampleGatherer GatherSamples(std::istream& in, const replay::Options& opt, const replay::Survey& survey);

// The check's judgement of the gathered rows, with trial replays where given
// (they feed the library; without them nothing here needs it).
CheckResult JudgeWith(const SampleGatherer& gathered, const replay::Options& opt,
                      const replay::Survey& survey, const TrialReplay& trial);

}  // namespace check

#endif
