// The one way a recording is replayed and checked, for the tool, the
// recording library and the fuzz targets alike: a surveyed source, its rows
// with the units applied fed one by one to an estimator object, the row
// counts, the score, and what the run warns of; the check on the same rows,
// with its trial replays on estimators of their own.
#ifndef TOLVANE_TOOLS_PIPELINE_HPP
#define TOLVANE_TOOLS_PIPELINE_HPP

#include <limits>
#include <vector>

#include "check/recording_check.hpp"
#include "check/sample_gatherer.hpp"
#include "csv_reader.hpp"
#include "notice.hpp"
#include "row_counts.hpp"
#include "row_source.hpp"
#include "run.hpp"
#include "scoring.hpp"
#include "survey.hpp"
#include "tolvane/tolvane_estimator.h"

namespace replay {

// Each replayed row, as it is fed: raw as read, fed with the units applied,
// what the library gave back and the truth the row is scored against.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void Take(const Row& raw, const Row& fed, const RowResult& result,
                      const LaggedTruth::Entry& truth) = 0;
};

struct ReplayRun {
    RowCounts counts;
    bool calibrated = false;
    long calibratedFrom = 0;
    vec accReference{}, magReference{};  // before the first row
    vec finalAcc{}, finalMag{};          // after the last
    TVE_Settings settings{};             // what the estimator ran with
    Score score;
    // The survey's notices, then what the replay found: an implausible
    // sample rate, refused rows above 1 %, a calibration never reached.
    std::vector<Notice> notices;
};

// Replays at most maxRows rows of the surveyed source on e, from the state e
// has. sink (may be null) takes every row; gather, when given, gathers the
// check's samples in the same pass.
ReplayRun ReplayRows(RowSource& source, const Survey& survey, TVE_Estimator* e, RowSink* sink,
                     check::SampleGatherer* gather = nullptr,
                     long maxRows = std::numeric_limits<long>::max());

// The RMS error against the truth of a replay of the first maxRows rows of
// the source with opt, on an estimator of its own; NaN when no row has truth.
double TrialReplayError(RowSource& source, const Options& opt, long maxRows);

// The references a replay with opt starts from: the options', else the
// library's own.
check::References ReferencesInEffect(const Options& opt);

// The check's judgement of the gathered rows of the source, deciding between
// the fixes of a mirrored frame by trial replays against the truth where
// there is truth.
check::CheckResult JudgeRecording(RowSource& source, const Survey& survey,
                                  const check::SampleGatherer& gathered);

// The check of a surveyed source: its pass over the rows and the judgement.
// A recording of which the library would take no reading fails as its
// replay does (ToolError 1).
// counts, when given, receives the row counts.
check::CheckResult CheckSource(RowSource& source, const Survey& survey, RowCounts* counts = nullptr);

// The findings of a check as notices, for a replay that ran one alongside:
// the replay's own notices, then every finding whose code they lack.
std::vector<Notice> MergedNotices(const std::vector<Notice>& replay, const check::CheckResult& check);

}  // namespace replay

#endif
