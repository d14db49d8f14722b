// Fuzz target of the replay tool's input handling: the command line, the CSV
// reader, the unit options, the gaps, the check and the replay, all in memory,
// by the pipeline the tool runs.
//
// Input: the lines before the first empty line are command-line arguments,
// one per line (the input file's name is added); the rest is the recording.
//
// Besides the sanitizers' findings, a run fails when the check and the replay
// count the rows differently, when the library does otherwise with a row than
// the rule the counts follow, or when the summary, the report or the
// warnings are not valid UTF-8 JSON. Errors the tool reports (ToolError) are
// expected outcomes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/tool/json_check.h"
#include "replay/check/report.hpp"
#include "replay/locale_guard.hpp"
#include "replay/options.hpp"
#include "replay/pipeline.hpp"
#include "replay/readings.hpp"
#include "replay/row_source.hpp"
#include "replay/summary.hpp"
#include "replay/survey.hpp"
#include "replay/text.hpp"
#include "replay/tool_error.hpp"
#include "tolvane/estimator.hpp"

namespace {

// Bounds that keep one input quick: the reader's own limits are far above.
constexpr size_t kMaxArguments = 16;
constexpr long kMaxRows = 4000;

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

void RequireJson(const char* what, const std::string& text) {
    if (json_check::IsJson(text)) return;
    std::fprintf(stderr, "tool fuzz: the %s is not valid UTF-8 JSON:\n%s\n", what, text.c_str());
    std::abort();
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares what the library did with each row with what the counts say it
// did: it holds the readings it takes, and makes a record of them with a gap
// above 0 (seen while the history is not yet full).
class LibraryWatch : public replay::RowSink {
public:
    LibraryWatch(TVE_Estimator* e, bool single) : e_(e), single_(single) {}
    void Take(const replay::Row&, const replay::Row& fed, const replay::RowResult& r,
              const replay::LaggedTruth::Entry&) override {
        const bool held = single_ ? SameBits(TVE_GetAccOld_f(e_), tofvec(fed.acc)) &&
                                        SameBits(TVE_GetGyrOld_f(e_), tofvec(fed.gyr)) &&
                                        SameBits(TVE_GetMagOld_f(e_), tofvec(fed.mag))
                                  : SameBits(TVE_GetAccOld(e_), fed.acc) &&
                                        SameBits(TVE_GetGyrOld(e_), fed.gyr) &&
                                        SameBits(TVE_GetMagOld(e_), fed.mag);
        const int records = TVE_RecordCount(e_);
        if (held != taken(fed)) Fail("held readings against the rule", held, taken(fed));
        if (records_ < TOLVANE_HISTORY_SIZE && (records > records_) != r.accepted)
            Fail("a record made against the rule", records > records_, r.accepted);
        records_ = records;
    }

private:
    bool taken(const replay::Row& fed) const;
    TVE_Estimator* e_;
    bool single_;
    int records_ = 0;
};

bool LibraryWatch::taken(const replay::Row& fed) const {
    return replay::ReadingsTaken(fed.acc, fed.gyr, fed.mag, single_);
}

void RunInput(const std::string& text) {
    size_t csvStart = 0;
    std::vector<std::string> args = Arguments(text, &csvStart);
    args.insert(args.begin(), "tolvane-replay");
    args.push_back("in.csv");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const replay::Options given = replay::ParseOptions(static_cast<int>(argv.size()), argv.data());
    (void)replay::Printable(text, true);
    replay::TextSource source(text.substr(csvStart), "in.csv");

    const replay::Survey survey = replay::SurveyRecording(source, given, kMaxRows + 1);
    if (survey.rows > kMaxRows) return;
    replay::RowCounts checked;
    const check::CheckResult judged = replay::CheckSource(source, survey, &checked);
    RequireJson("report", check::JsonReport(judged));
    (void)check::TextReport("in.csv", judged);

    tolvane::Estimator estimator;
    LibraryWatch watch(estimator.handle(), survey.opt.useFloat);
    const replay::ReplayRun run = replay::ReplayRows(source, survey, estimator.handle(), &watch);
    RequireJson("summary", replay::SummaryJson(survey, run));
    RequireJson("warnings", replay::NoticesJson(replay::MergedNotices(run.notices, judged)));

    const replay::RowCounts& r = run.counts;
    if (checked.rows != survey.rows || r.rows != survey.rows) Fail("rows", checked.rows, r.rows);
    if (checked.rejectedReading != r.rejectedReading)
        Fail("refused readings", checked.rejectedReading, r.rejectedReading);
    if (checked.rejectedGap != r.rejectedGap) Fail("refused gaps", checked.rejectedGap, r.rejectedGap);
    if (judged.accepted != r.accepted()) Fail("accepted", judged.accepted, r.accepted());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const replay::CLocale c;
    try {
        RunInput(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const replay::ToolError&) {
    }
    return 0;
}
