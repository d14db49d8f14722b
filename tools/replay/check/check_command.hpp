// tolvane-replay --check: reads the recording as a replay would, judges it
// and prints the report.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP

#include <string>
#include <vector>

#include "check/estimates.hpp"
#include "check/recording_check.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"

namespace check {

// The rows the replay would feed (finite readings), with the gaps it would
// pass. raw is the recording as written, rec the same with the units applied.
std::vector<Sample> FedSamples(const replay::Recording& raw, const replay::Recording& rec, const replay::Options& opt);

// Reads opt.input and judges it. With --gyro-bias auto, *biasNote (when
// given) names the rows the bias was taken from, else it is left empty.
CheckResult CheckFile(const replay::Options& opt, std::string* biasNote = nullptr);

// Prints the report on standard output; returns the exit status: 0 when no
// error was found, 3 otherwise.
int RunCheck(const replay::Options& opt);

}  // namespace check

#endif
