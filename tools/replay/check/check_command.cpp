#include "check_command.hpp"

#include <cstdio>

#include "check/recording_check.hpp"
#include "check/report.hpp"
#include "replay/gaps.hpp"
#include "replay/output_file.hpp"
#include "replay/readings.hpp"
#include "replay/survey.hpp"
#include "replay/text.hpp"

namespace check {

void SampleGatherer::Add(const replay::Row& raw, const replay::Row& r) {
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
    if (samples_.size() < maxSamples_) {
        Sample s;
        s.line = r.line;
        s.timeStep = haveLast_ ? r.td - last_.td : 0.0;
        s.gap = gap;
        s.acc = r.acc;
        s.gyr = r.gyr;
        s.mag = r.mag;
        const vec m = raw.mag;
        s.magFile = {m.x - opt_.magOffset.x, m.y - opt_.magOffset.y, m.z - opt_.magOffset.z};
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
        r->findings.push_back({"refused-rows", "warning", refused,
                               "look at the rows named; the library leaves them out"});
    if (g.fedRows() > static_cast<long>(g.samples().size()))
        r->findings.push_back({"sampled", "info",
                               "the estimates are drawn from the first " + std::to_string(g.samples().size()) +
                                   " of " + std::to_string(g.fedRows()) +
                                   " rows the library would take (a bound on the memory); the counts cover every row",
                               "check a later part of the recording on its own to judge it too"});
}

}  // namespace

int RunCheck(const replay::Options& opt) {
    const replay::Survey survey = replay::SurveyRecording(opt);
    replay::OutputFile out(opt.output, opt.input);
    SampleGatherer gather(opt, survey.firstGap);
    replay::InputFile in(opt.input);
    replay::RowReader reader(in.stream(), opt.input);
    replay::Row raw;
    while (reader.Next(raw)) {
        replay::Row fed = raw;
        replay::ApplyUnits(fed, opt, survey.magDivisor);
        gather.Add(raw, fed);
    }
    replay::RequireAcceptedRows(gather.counts());
    CheckResult result = CheckRecording(gather.counts().rows, gather.samples(), opt, survey.magDivisor);
    result.accepted = gather.counts().accepted();
    AddCountFindings(gather, &result);
    const std::string report = opt.json ? JsonReport(result) : TextReport(replay::Printable(opt.input), result);
    std::fputs(report.c_str(), out.get());
    out.Commit();
    return result.ok() ? 0 : 3;
}

}  // namespace check
