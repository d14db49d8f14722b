// tolvane-replay --check: reads the recording as a replay would, judges it
// and prints the report.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP

#include "check/recording_check.hpp"
#include "check/sample_gatherer.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/survey.hpp"

namespace check {

// The RMS error against the truth of a replay of raw with opt, NaN when no
// row has truth. The library's state is reset before and after.
double TrialReplayError(const replay::Recording& raw, const replay::Options& opt);

// The check's judgement of the gathered rows, deciding between the fixes of a
// mirrored frame by trial replays against the truth where there is truth.
CheckResult Judge(const SampleGatherer& gathered, const replay::Options& opt, const replay::Survey& survey);

// Prints the report (on standard output, or to -o); returns the exit status:
// 0 when no error was found, 3 otherwise. A recording of which the library
// would take no row fails as its replay does, with status 1.
int RunCheck(const replay::Options& opt);

}  // namespace check

#endif
