// tolvane-replay --check: reads the recording as a replay would, judges it
// (deciding between mirrored-frame fixes by trial replays where it has truth)
// and prints the report.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP

#include "replay/csv_reader.hpp"
#include "replay/options.hpp"

namespace check {

// The RMS error against the truth of a replay of raw with opt, NaN when no
// row has truth. The library's state is reset before and after.
double TrialReplayError(const replay::Recording& raw, const replay::Options& opt);

// Prints the report on standard output; returns the exit status: 0 when no
// error was found, 3 otherwise.
int RunCheck(const replay::Options& opt);

}  // namespace check

#endif
