// tolvane-replay --check: reads the recording as a replay would, judges it
// and prints the report.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP

#include <vector>

#include "check/estimates.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"

namespace check {

// The rows the replay would feed (finite readings), with the gaps it would
// pass. raw is the recording as written, rec the same with the units applied,
// gyroBias the gyroscope offset subtracted (file units).
std::vector<Sample> FedSamples(const replay::Recording& raw, const replay::Recording& rec, const replay::Options& opt,
                               vec gyroBias);

// The RMS error against the truth of a replay of raw with opt, NaN when no
// row has truth. The library's state is reset before and after.
double TrialReplayError(const replay::Recording& raw, const replay::Options& opt);

// Prints the report on standard output; returns the exit status: 0 when no
// error was found, 3 otherwise.
int RunCheck(const replay::Options& opt);

}  // namespace check

#endif
