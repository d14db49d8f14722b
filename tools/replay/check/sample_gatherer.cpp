/*
 * Walks a recording once, row by row, and turns the result into findings. GatherSamples rewinds
 * the source and hands Add each row twice, as written and with units applied. Add asks the stepper
 * whether the row is taken and, until the cap is reached, stores it as a sample. JudgeWith then
 * runs the estimates on the samples and appends the findings about the counts.
 */
#include "sample_gatherer.hpp"

#include <algorithm>

#include "replay/vector_ops.hpp"

namespace check {

// Keeps a reference to opt, so the survey's options must outlive the gatherer, also after
// GatherSamples returns it.
SampleGatherer::SampleGatherer(const replay::Options& opt, int64_t firstGap, vec gyroBias, long expectedRows,
                               size_t maxSamples)
    : opt_(opt), gyroBias_(gyroBias), maxSamples_(maxSamples), stepper_(opt, firstGap) {
    samples_.reserve(std::min(maxSamples, static_cast<size_t>(std::max(0L, expectedRows))));
}

void SampleGatherer::Add(const replay::Row& raw, const replay::Row& r) {
    // Decided before stepping, so sampledRows_ also counts refused rows and stops at the row that
    // fills the last sample.
    const bool sampling = samples_.size() < maxSamples_;
    if (sampling) ++sampledRows_;
    // Runs past the cap too, since the counts come from the stepper.
    const replay::Step step = stepper_.Next(r);
    if (!step.taken) return;
    ++fedRows_;
    if (!sampling) return;
    Sample s;
    s.line = r.line;
    s.timeStep = step.timeStep;
    s.gap = step.gap;
    s.acc = r.acc;
    s.gyr = r.gyr;
    s.mag = r.mag;
    // Still in file units, with no scale or axes applied.
    s.magFile = replay::sub(raw.mag, opt_.magOffset);
    s.gyrFile = replay::sub(raw.gyr, gyroBias_);
    s.hasTruth = raw.hasTruth;
    s.truth = raw.truth;
    samples_.push_back(s);
}

namespace {

// Findings about the counting itself, which the estimates do not see.
void AddCountFindings(const SampleGatherer& g, CheckResult* r) {
    const std::string refused = replay::RefusedShare(g.counts());
    if (!refused.empty())
        r->findings.push_back(
            {"refused-rows", "warning", refused, "look at the rows named; the library leaves them out", ""});
    // Both numbers grow together until the cap, so this holds once a taken row was not stored.
    if (g.fedRows() > static_cast<long>(g.samples().size()))
        r->findings.push_back(
            {"sampled", "info",
             "the estimates are drawn from the first " + std::to_string(g.samples().size()) + " of " +
                 std::to_string(g.fedRows()) +
                 " rows the library would take (a bound on the memory); the counts cover every row",
             "check a later part of the recording on its own to judge it too", ""});
}

}  // namespace

SampleGatherer GatherSamples(replay::RowSource& source, const replay::Survey& survey) {
    SampleGatherer gather(survey.opt, survey.firstGap, survey.gyroBias.bias, survey.rows);
    source.Rewind();
    replay::Row raw, fed;
    while (replay::ReadRow(source, survey.opt, raw)) {
        // Units are applied to a copy; raw must stay as written.
        fed = raw;
        replay::ApplyUnits(fed, survey.opt, survey.magDivisor, survey.gyroBias.bias);
        gather.Add(raw, fed);
    }
    return gather;
}

CheckResult JudgeWith(const SampleGatherer& gathered, const replay::Survey& survey, const References& refs,
                      const TrialReplay& trial) {
    CheckResult result = CheckRecording(gathered.counts().rows, gathered.samples(), survey.opt,
                                        survey.magDivisor, survey.gyroBias.bias, refs, trial);
    result.accepted = gathered.counts().accepted();
    AddCountFindings(gathered, &result);
    return result;
}

}  // namespace check
