/*
 * Reads the recording row by row, applies the units to a copy and hands both versions to the
 * gatherer, which counts each row and keeps a bounded number of samples. The judgement then works
 * on the samples alone and is completed from the counts. The survey must have been made
 * beforehand, because it supplies the first gap, the magnetometer divisor and the gyroscope bias.
 */
#include "sample_gatherer.hpp"

#include "replay/gaps.hpp"
#include "replay/messages.hpp"
#include "replay/readings.hpp"
#include "replay/vector_ops.hpp"

namespace check {

void SampleGatherer::Add(const replay::Row& raw, const replay::Row& r) {
    // Decided before the row is stored, so the raw copy and the sample follow the same limit. Raw
    // rows are kept even if refused below, hence raw_ can be longer than samples_ and their
    // indices need not match.
    const bool sampling = samples_.size() < maxSamples_;
    if (keepRaw_ && sampling) raw_.rows.push_back(raw);
    // A refused reading leaves last_ alone, so the next gap spans it: with times 0, 10, 20 and the
    // middle row refused, the last step is 20.
    if (!replay::ReadingsTaken(r.acc, r.gyr, r.mag, opt_.useFloat)) {
        counts_.RejectReading(r.line);
        return;
    }
    const int64_t gap = haveLast_ ? replay::GapBetween(last_, r, opt_) : firstGap_;
    // A refused gap does not drop the row: it is still sampled and becomes the predecessor of the
    // next. With times 10, 8, 12 the last step is 4, measured from 8.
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
        // Taken from the raw row to stay in file units and columns, with only the offset in effect
        // removed.
        s.magFile = replay::sub(raw.mag, opt_.magOffset);
        s.gyrFile = replay::sub(raw.gyr, gyroBias_);
        samples_.push_back(s);
    }
    last_ = r;
    haveLast_ = true;
}

namespace {

// Findings about the counting itself, which the estimates do not see.
void AddCountFindings(const SampleGatherer& g, CheckResult* r) {
    const std::string refused = replay::RefusedShare(g.counts());
    if (!refused.empty())
        r->findings.push_back(
            {"refused-rows", "warning", refused, "look at the rows named; the library leaves them out", ""});
    // With the default limit of 524288 samples, 600000 fed rows give this finding; exactly 524288
    // do not.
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
    // The gatherer keeps a reference to opt, so opt must outlive the returned object. Raw rows are
    // kept only if there are truth columns to score a trial replay against.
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

CheckResult JudgeWith(const SampleGatherer& gathered, const replay::Options& opt,
                      const replay::Survey& survey, const TrialReplay& trial) {
    CheckResult result = CheckRecording(gathered.counts().rows, gathered.samples(), opt, survey.magDivisor,
                                        survey.gyroBias.bias, trial);
    result.accepted = gathered.counts().accepted();
    // Appended after the judgement, so these findings come last in the reports.
    AddCountFindings(gathered, &result);
    return result;
}

}  // namespace check
