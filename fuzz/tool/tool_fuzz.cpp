// Fuzz target of the replay tool's input handling: the command line, the CSV
// reader, the unit options, the gaps, the check and the replay, all in memory.
//
// Input: the lines before the first empty line are command-line arguments,
// one per line (the input file's name is added); the rest is the recording.
//
// Besides the sanitizers' findings, a run fails when the check and the replay
// count the rows differently: the check must judge exactly the rows the
// library takes. Errors the tool reports (ToolError) are expected outcomes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "replay/check/check_command.hpp"
#include "replay/check/report.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/run.hpp"
#include "replay/scoring.hpp"
#include "replay/summary.hpp"
#include "replay/survey.hpp"
#include "replay/text.hpp"
#include "replay/tool_error.hpp"
#include "tests/harness/library_state.h"

namespace {

// Bounds that keep one input quick: the reader's own limits are far above.
constexpr size_t kMaxArguments = 16;
constexpr size_t kMaxRows = 4000;

std::vector<std::string> Arguments(const std::string& text, size_t* csvStart) {
    std::vector<std::string> args;
    *csvStart = text.size();  // no empty line: no recording
    for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
        if (end == pos) {
            *csvStart = pos + 1;
            break;
        }
        if (args.size() < kMaxArguments) args.push_back(text.substr(pos, end - pos));
    }
    return args;
}

void Fail(const char* what, long a, long b) {
    std::fprintf(stderr, "tool fuzz: %s: %ld against %ld\n", what, a, b);
    std::abort();
}

void RunInput(const std::string& text) {
    size_t csvStart = 0;
    std::vector<std::string> args = Arguments(text, &csvStart);
    args.insert(args.begin(), "tolvane-replay");
    args.push_back("in.csv");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const replay::Options opt = replay::ParseOptions(static_cast<int>(argv.size()), argv.data());
    (void)replay::Printable(text, true);
    const std::string csv = text.substr(csvStart);

    std::istringstream first(csv);
    const replay::Survey survey = replay::SurveyRows(first, opt);
    if (survey.rows > static_cast<long>(kMaxRows)) return;

    std::istringstream second(csv);
    const check::SampleGatherer gathered = check::GatherSamples(second, opt, survey);
    const check::CheckResult judged = check::Judge(gathered, opt, survey);
    (void)check::JsonReport(judged);
    (void)check::TextReport("in.csv", judged);

    std::istringstream third(csv);
    replay::RowReader reader(third, opt.input);
    replay::Replay run(opt, survey.firstGap);
    replay::LaggedTruth truth(opt.truthLag);
    replay::Scorer scorer(opt);
    replay::Row raw;
    long index = 0;
    while (reader.Next(raw)) {
        replay::Row fed = raw;
        replay::ApplyUnits(fed, opt, survey.magDivisor, survey.gyroBias.bias);
        const replay::RowResult r = run.Feed(fed);
        scorer.Add(index++, raw.moving, truth.Push(raw), r);
    }
    const replay::Score score = scorer.Finish(GetAccIdentity());
    const replay::RunSummary summary{
        opt,   survey.layout, run, GetAccIdentity(), GetMagIdentity(), GetAccIdentity(), GetMagIdentity(),
        &score};
    (void)replay::SummaryJson(summary);

    const replay::RowCounts &c = gathered.counts(), &r = run.counts();
    if (c.rows != survey.rows || r.rows != survey.rows) Fail("rows", c.rows, r.rows);
    if (c.rejectedReading != r.rejectedReading)
        Fail("refused readings", c.rejectedReading, r.rejectedReading);
    if (c.rejectedGap != r.rejectedGap) Fail("refused gaps", c.rejectedGap, r.rejectedGap);
    if (judged.accepted != r.accepted()) Fail("accepted", judged.accepted, r.accepted());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetLibrary();
    try {
        RunInput(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const replay::ToolError&) {
    }
    return 0;
}
