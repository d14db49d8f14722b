// Reading a recording as a replay would and judging it; nothing here feeds
// the library, so the check library can serve bindings without it.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_FILE_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_FILE_HPP

#include <string>
#include <vector>

#include "check/estimates.hpp"
#include "check/recording_check.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"

namespace check {

// The rows the replay would feed (finite readings), with the gaps it would
// pass. raw is the recording as written, rec the same with the units applied,
// gyroBias the gyroscope offset subtracted (file units).
std::vector<Sample> FedSamples(const replay::Recording& raw, const replay::Recording& rec,
                               const replay::Options& opt, vec gyroBias);

// Trial replays of a recording with truth, or an empty function where the
// check is not to feed the library.
using TrialsFor = TrialReplay (*)(const replay::Recording& raw);

// Reads opt.input and judges it. With --gyro-bias auto, *biasNote (when
// given) names the rows the bias was taken from, else it is left empty.
CheckResult CheckFile(const replay::Options& opt, std::string* biasNote, TrialsFor trials);

}  // namespace check

#endif
