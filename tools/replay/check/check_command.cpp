#include "check_command.hpp"

#include <cstdio>
#include <limits>

#include "check/report.hpp"
#include "replay/gaps.hpp"
#include "replay/gyro_bias.hpp"
#include "replay/messages.hpp"
#include "replay/output_file.hpp"
#include "replay/readings.hpp"
#include "replay/run.hpp"
#include "replay/scoring.hpp"
#include "replay/text.hpp"
#include "tests/harness/library_state.h"

namespace check {

double TrialReplayError(const replay::Recording& raw, const replay::Options& opt) {
    // The check itself feeds nothing; each trial starts from and leaves the
    // library as loaded.
    ResetLibrary();
    const double magDivisor = replay::MagDivisor(raw, opt);
    const vec bias = replay::ChooseGyroBias(raw, opt).bias;
    replay::Replay run(opt, replay::FirstGap(raw, opt));
    replay::LaggedTruth truth(opt.truthLag);
    replay::Scorer scorer(opt);
    long index = 0;
    for (const replay::Row& r : raw.rows) {
        replay::Row fed = r;
        replay::ApplyUnits(fed, opt, magDivisor, bias);
        const replay::RowResult result = run.Feed(fed);
        scorer.Add(index++, r.moving, truth.Push(r), result);
    }
    const replay::Score s = scorer.Finish(GetAccIdentity());
    ResetLibrary();
    return s.n > 0 ? s.total : std::numeric_limits<double>::quiet_NaN();
}

CheckResult Judge(const SampleGatherer& gathered, const replay::Options& opt, const replay::Survey& survey) {
    TrialReplay trial;
    if (survey.layout.truthColumns)
        trial = [&gathered](const replay::Options& o) { return TrialReplayError(gathered.rawRows(), o); };
    return JudgeWith(gathered, opt, survey, trial);
}

int RunCheck(const replay::Options& opt) {
    const replay::Survey survey = replay::SurveyRecording(opt);
    if (survey.gyroBias.automatic)
        replay::SayRaw("tolvane-replay --check: " + replay::DescribeAutoBias(survey.gyroBias));
    replay::OutputFile out(opt.output, opt.input);
    replay::InputFile in(opt.input);
    const SampleGatherer gathered = GatherSamples(in.stream(), opt, survey);
    // With no reading the library would take there is nothing to judge, and
    // the check fails as the replay does. Readings whose every gap is refused
    // are still judged: the time-order finding names the fix.
    if (gathered.fedRows() == 0) replay::RequireAcceptedRows(gathered.counts());
    const CheckResult result = Judge(gathered, opt, survey);
    const std::string report =
        opt.json ? JsonReport(result) : TextReport(replay::Printable(opt.input), result);
    std::fputs(report.c_str(), out.get());
    out.Commit();
    return result.ok() ? 0 : 3;
}

}  // namespace check
