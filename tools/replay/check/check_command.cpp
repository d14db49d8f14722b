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

void SampleGatherer::Add(const replay::Row& raw, const replay::Row& r) {
    const bool sampling = samples_.size() < maxSamples_;
    if (keepRaw_ && sampling) raw_.rows.push_back(raw);
    if (!replay::ReadingsTaken(r.acc, r.gyr, r.mag, opt_.useFloat)) {
        counts_.RejectReading(r.line);
        return;
    }
    const int64_t gap = haveLast_ ? replay::GapBetween(last_, r, opt_) : firstGap_;
    if (gap > 0)
        counts_.Accept();
    else
        counts_.RejectGap(r.line, gap);
    ++fedRows_;
    if (sampling) {
        Sample s;
        s.line = r.line;
        s.timeStep = haveLast_ ? r.td - last_.td : 0.0;
        s.gap = gap;
        s.acc = r.acc;
        s.gyr = r.gyr;
        s.mag = r.mag;
        const vec m = raw.mag;
        s.magFile = {m.x - opt_.magOffset.x, m.y - opt_.magOffset.y, m.z - opt_.magOffset.z};
        const vec g = raw.gyr;
        s.gyrFile = {g.x - gyroBias_.x, g.y - gyroBias_.y, g.z - gyroBias_.z};
        samples_.push_back(s);
    }
    last_ = r;
    haveLast_ = true;
}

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

namespace {

// Findings about the counting itself, which the estimates do not see.
void AddCountFindings(const SampleGatherer& g, CheckResult* r) {
    const std::string refused = replay::RefusedShare(g.counts());
    if (!refused.empty())
        r->findings.push_back(
            {"refused-rows", "warning", refused, "look at the rows named; the library leaves them out", ""});
    if (g.fedRows() > static_cast<long>(g.samples().size()))
        r->findings.push_back(
            {"sampled", "info",
             "the estimates are drawn from the first " + std::to_string(g.samples().size()) + " of " +
                 std::to_string(g.fedRows()) +
                 " rows the library would take (a bound on the memory); the counts cover every row",
             "check a later part of the recording on its own to judge it too", ""});
}

}  // namespace

SampleGatherer GatherSamples(std::istream& in, const replay::Options& opt, const replay::Survey& survey) {
    SampleGatherer gather(opt, survey.firstGap, survey.gyroBias.bias, survey.layout.truthColumns);
    replay::RowReader reader(in, opt.input);
    replay::Row raw;
    while (reader.Next(raw)) {
        replay::Row fed = raw;
        replay::ApplyUnits(fed, opt, survey.magDivisor, survey.gyroBias.bias);
        gather.Add(raw, fed);
    }
    return gather;
}

CheckResult Judge(const SampleGatherer& gathered, const replay::Options& opt, const replay::Survey& survey) {
    TrialReplay trial;
    if (survey.layout.truthColumns)
        trial = [&gathered](const replay::Options& o) { return TrialReplayError(gathered.rawRows(), o); };
    CheckResult result = CheckRecording(gathered.counts().rows, gathered.samples(), opt, survey.magDivisor,
                                        survey.gyroBias.bias, trial);
    result.accepted = gathered.counts().accepted();
    AddCountFindings(gathered, &result);
    return result;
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
