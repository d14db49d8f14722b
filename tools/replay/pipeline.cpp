/*
 * Runs the rows of a surveyed source through an estimator and gathers counts, score and notices,
 * and runs the check over the same kind of source. ReplayRows is the shared pass: the main replay
 * calls it with the caller's estimator, and each trial replay of the check calls it with a fresh
 * one. All passes share one RowSource and rewind it, so they must follow one another and never
 * interleave.
 */
#include "pipeline.hpp"

#include <algorithm>
#include <memory>

#include "check/estimates.hpp"
#include "tool_error.hpp"

namespace replay {

namespace {

struct EstimatorDeleter {
    void operator()(TVE_Estimator* e) const { TVE_Destroy(e); }
};
using OwnEstimator = std::unique_ptr<TVE_Estimator, EstimatorDeleter>;

OwnEstimator FreshEstimator() {
    OwnEstimator e(TVE_Create());
    if (!e) throw std::bad_alloc();
    return e;
}

// The time steps of the first rows the library takes, as the check samples
// them, for the replay's judgement of the sample rate.
class StepWatch {
public:
    void Add(const Step& s) {
        // Rows the library refuses do not use up the sample limit, but a taken row whose step is 0
        // or negative does, although its step is not stored.
        if (!s.taken || taken_++ >= static_cast<long>(check::kMaxSampledRows)) return;
        if (s.timeStep > 0) steps_.push_back(s.timeStep);
    }
    const std::vector<double>& steps() const { return steps_; }

private:
    long taken_ = 0;
    std::vector<double> steps_;
};

}  // namespace

ReplayRun ReplayRows(RowSource& source, const Survey& survey, TVE_Estimator* e, RowSink* sink,
                     check::SampleGatherer* gather, long maxRows) {
    const Options& opt = survey.opt;
    ReplayRun run;
    run.notices = survey.notices;
    // The source may stand anywhere after the survey or an earlier pass.
    source.Rewind();
    Replay replay(opt, survey.firstGap, e);
    // Read after the Replay is built, since its constructor puts the options' references into the
    // estimator, and before any row can calibrate them.
    run.accReference = TVE_GetAccIdentity(e);
    run.magReference = TVE_GetMagIdentity(e);
    LaggedTruth truth(opt.truthLag);
    Scorer scorer(opt);
    StepWatch watch;
    Row raw, fed;
    for (long index = 0; index < maxRows && ReadRow(source, opt, raw); ++index) {
        // The values as read are kept apart from the converted ones: the truth and the scorer work
        // from raw, the estimator from fed, and the sink and the gatherer get both.
        fed = raw;
        ApplyUnits(fed, opt, survey.magDivisor, survey.gyroBias.bias);
        const RowResult r = replay.Feed(fed);
        watch.Add(replay.lastStep());
        const LaggedTruth::Entry t = truth.Push(raw);
        scorer.Add(index, raw.moving, t, r);
        if (sink) sink->Take(raw, fed, r, t);
        if (gather) gather->Add(raw, fed);
    }
    run.counts = replay.counts();
    run.calibrated = replay.calibrated();
    run.calibratedFrom = replay.calibratedFrom();
    run.finalAcc = TVE_GetAccIdentity(e);
    run.finalMag = TVE_GetMagIdentity(e);
    run.settings.size = TVE_SETTINGS_SIZE;
    TVE_GetSettings(e, &run.settings);
    // The score needs the accelerometer reference as it stands after the last row, so finalAcc
    // must be read first.
    run.score = scorer.Finish(run.finalAcc);

    if (const std::optional<check::Finding> rate = check::RateFinding(watch.steps(), opt))
        run.notices.push_back({rate->code, "warning", rate->message, rate->fix});
    const std::string refused = RefusedShare(run.counts);
    if (!refused.empty())
        run.notices.push_back(
            {"refused-rows", "warning", refused, "look at the rows named; the library leaves them out"});
    if ((opt.identityRow || opt.haveIdentityTime || opt.recordsRow) && !run.calibrated)
        run.notices.push_back({"calibration", "warning", "the calibration point was never reached", ""});
    return run;
}

double TrialReplayError(RowSource& source, const Options& opt, long maxRows) {
    // Surveyed again for each trial, because the gyro bias, the magnetometer divisor and the first
    // gap that the replay takes from the survey may differ with the changed options.
    const Survey survey = SurveyRecording(source, opt, maxRows);
    OwnEstimator e = FreshEstimator();
    const ReplayRun run = ReplayRows(source, survey, e.get(), nullptr, nullptr, maxRows);
    return run.score.n > 0 ? run.score.total : std::numeric_limits<double>::quiet_NaN();
}

check::References ReferencesInEffect(const Options& opt) {
    OwnEstimator e = FreshEstimator();
    // Built only for what its constructor does to the estimator; no row is fed, so the first gap
    // of 1 has no effect.
    const Replay setter(opt, 1, e.get());
    return {TVE_GetAccIdentity(e.get()), TVE_GetMagIdentity(e.get())};
}

check::CheckResult JudgeRecording(RowSource& source, const Survey& survey,
                                  const check::SampleGatherer& gathered) {
    check::TrialReplay trial;
    if (survey.layout.truthColumns) {
        // Every trial replays the same number of rows, which keeps their errors comparable.
        // Without truth columns trial stays empty, as there is nothing to measure an error
        // against.
        const long rows = gathered.sampledRows();
        trial = [&source, rows](const Options& o) { return TrialReplayError(source, o, rows); };
    }
    return check::JudgeWith(gathered, survey, ReferencesInEffect(survey.opt), trial);
}

check::CheckResult CheckSource(RowSource& source, const Survey& survey, RowCounts* counts) {
    const check::SampleGatherer gathered = check::GatherSamples(source, survey);
    // Filled in before the next step can throw, so the caller has the counts of a failed check
    // too.
    if (counts) *counts = gathered.counts();
    // With no reading the library would take there is nothing to judge, and
    // the check fails as the replay does. Readings whose every gap is refused
    // are still judged: the time-order finding names the fix.
    if (gathered.fedRows() == 0) RequireAcceptedRows(gathered.counts());
    return JudgeRecording(source, survey, gathered);
}

std::vector<Notice> MergedNotices(const std::vector<Notice>& replay, const check::CheckResult& check) {
    std::vector<Notice> out = replay;
    for (const check::Finding& f : check.findings) {
        // Compared with the replay's own notices and not with out, so two findings that share a
        // code are both kept when the replay lacks it.
        const bool said =
            std::any_of(replay.begin(), replay.end(), [&](const Notice& n) { return n.code == f.code; });
        if (!said) out.push_back({f.code, f.severity, f.message, f.fix});
    }
    return out;
}

}  // namespace replay
