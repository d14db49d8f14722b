#include "check_command.hpp"

#include <cstdio>
#include <limits>

#include "check/check_file.hpp"
#include "check/report.hpp"
#include "replay/run.hpp"
#include "replay/scoring.hpp"
#include "tests/harness/library_state.h"

namespace check {

namespace {

TrialReplay TrialsOn(const replay::Recording& raw) {
    return [&raw](const replay::Options& o) { return TrialReplayError(raw, o); };
}

}  // namespace

double TrialReplayError(const replay::Recording& raw, const replay::Options& opt) {
    // The check itself feeds nothing; each trial starts from and leaves the
    // library as loaded.
    ResetLibrary();
    replay::Recording rec = raw;
    replay::ApplyUnits(rec, opt);
    const replay::RunResult run = replay::Run(rec, opt);
    const replay::Score s = replay::ScoreRun(rec, run, opt, GetAccIdentity());
    ResetLibrary();
    return s.n > 0 ? s.total : std::numeric_limits<double>::quiet_NaN();
}

int RunCheck(const replay::Options& opt) {
    std::string biasNote;
    const CheckResult result = CheckFile(opt, &biasNote, TrialsOn);
    if (!biasNote.empty()) std::fprintf(stderr, "tolvane-replay --check: %s\n", biasNote.c_str());
    const std::string report = opt.json ? JsonReport(result) : TextReport(opt.input, result);
    std::fputs(report.c_str(), stdout);
    return result.ok() ? 0 : 3;
}

}  // namespace check
