// tolvane-replay: feeds a CSV recording through the library, one call per row,
// and writes the orientation of every row as CSV. Uses the public interface
// only. See option_table.cpp for the command line.
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "check/check_command.hpp"
#include "locale_guard.hpp"
#include "messages.hpp"
#include "option_table.hpp"
#include "options.hpp"
#include "output.hpp"
#include "output_file.hpp"
#include "pipeline.hpp"
#include "progress.hpp"
#include "summary.hpp"
#include "survey.hpp"
#include "temporaries.hpp"
#include "tolvane/estimator.hpp"
#include "tool_error.hpp"

using namespace replay;

namespace {

void PrintRunSummary(const Options& opt, const ReplayRun& run) {
    const RowCounts& c = run.counts;
    char line[300];
    std::snprintf(line, sizeof line,
                  ": %ld rows, %ld accepted, %ld rejected (%ld non-positive time gap, %ld refused reading)",
                  c.rows, c.accepted(), c.rejectedGap + c.rejectedReading, c.rejectedGap, c.rejectedReading);
    Say(opt.input + line);
    // Zero stands for no rejected row, as file lines count from 1.
    if (c.firstRejectedLine)
        Say("first rejected row: line " + std::to_string(c.firstRejectedLine) + " (" + c.firstRejectedWhy +
            ")");
    if (AnySettingGiven(opt.settings)) Say("settings: " + DescribeSettings(run.settings, opt.gapTicks));
    const vec a = run.finalAcc, m = run.finalMag;
    // 17 significant digits are enough to read back the same double. VerticalAxis gives an index
    // from 0 to 2, which picks the letter.
    std::snprintf(line, sizeof line,
                  "references after the replay: acc %.17g,%.17g,%.17g mag %.17g,%.17g,%.17g (vertical %c)",
                  a.x, a.y, a.z, m.x, m.y, m.z, "xyz"[VerticalAxis(opt, a)]);
    Say(line);
}

void PrintScore(const Options& opt, const Layout& layout, const ReplayRun& run) {
    const Score& s = run.score;
    if (run.calibrated)
        Say("note: after the calibration the estimate is measured against the calibrated pose, which need "
            "not be the frame of the truth");
    // Ends here because an RMS error over no rows has no meaning.
    if (s.n == 0) {
        Say("no rows with truth to score");
        return;
    }
    char line[300];
    std::snprintf(
        line, sizeof line,
        "RMS error over %ld %srows (%s scored; %ld without truth skipped; vertical %c, truth lag %ld): "
        "total %.3f deg, heading %.3f deg, inclination %.3f deg",
        s.n, layout.movingColumn ? "moving " : "", opt.scoreSmoothed ? "qSmoothed" : "returned q", s.noTruth,
        "xyz"[s.vertical], opt.truthLag, s.total, s.heading, s.inclination);
    Say(line);
}

// The sink of the output CSV, with the progress display.
class ToolSink : public CsvSink {
public:
    ToolSink(FILE* out, const OutputFormat& format, Progress& progress)
        : CsvSink(out, format), progress_(progress) {}
    // The row is counted after the base class has taken it, so a write that throws does not show
    // as progress.
    void Take(const Row& raw, const Row& fed, const RowResult& r, const LaggedTruth::Entry& t) override {
        CsvSink::Take(raw, fed, r, t);
        progress_.Update(++rows_);
    }

private:
    // Held by reference: the Progress has to outlive the sink, as in RunReplay, where it is
    // declared first.
    Progress& progress_;
    size_t rows_ = 0;
};

// Surveys the recording, replays it into outputs not yet in place, and puts them in place once the
// run has succeeded. Both passes read the same source object. An exception before the summary's
// commit leaves through main with neither target replaced.
int RunReplay(const Options& given) {
    // The first pass checks every row before anything is written.
    FileSource source(given.input);
    Survey survey = SurveyRecording(source, given);
    NoteGapRounding(survey, &survey.notices);
    // From here on the options held by the survey apply, not those given; the reference needs
    // survey to stay alive.
    const Options& opt = survey.opt;
    OutputFile out(opt.output, opt.input);
    // The summary goes beside a file, not beside a stream or a device.
    std::optional<OutputFile> summaryFile;
    if (out.regular()) summaryFile.emplace(opt.output + ".json", opt.input);

    tolvane::Estimator estimator;
    // An estimator that is not valid is reported as lack of memory, which main turns into exit
    // status 2.
    if (!estimator.valid()) throw std::bad_alloc();
    const OutputFormat format{opt.useFloat, opt.withReadings};
    WriteHeader(out.get(), survey.layout, format);
    Progress progress(!opt.quiet, static_cast<size_t>(survey.rows));
    ToolSink sink(out.get(), format, progress);
    const ReplayRun run = ReplayRows(source, survey, estimator.handle(), &sink);
    progress.Finish();
    // The notice about the automatic gyroscope bias is said bare, without the severity that
    // NoticeLine puts in front.
    for (const Notice& n : run.notices) Say(n.code == "gyro-bias-auto" ? n.message : NoticeLine(n));
    PrintRunSummary(opt, run);
    // A failed run changes no file: the outputs replace their targets only
    // now, the summary first.
    RequireAcceptedRows(run.counts);
    out.Finish();
    if (summaryFile) {
        std::fputs(SummaryJson(survey, run).c_str(), summaryFile->get());
        summaryFile->Commit();
    }
    // Comes after the summary's commit, so that a failure there leaves the CSV's target as it was.
    out.Publish();
    if (survey.layout.truthColumns) PrintScore(opt, survey.layout, run);
    return 0;
}

int Main(int argc, char** argv) {
    const Options opt = ParseOptions(argc, argv);
    if (opt.help) {
        WriteStandardOutput(UsageText());
        return 0;
    }
    // Set up before either mode starts, so that a signal during the work finds the handlers in
    // place.
    RemoveTemporariesOnSignals();
    if (opt.check) return check::RunCheck(opt);
    return RunReplay(opt);
}

}  // namespace

// The locale guard stands outside the try block, so it still holds while the handlers build their
// messages. A ToolError brings its own exit status and a complete text, hence SayRaw, which adds
// no prefix. std::bad_alloc derives from std::exception and has to be caught before it.
int main(int argc, char** argv) {
    const CLocale c;
    try {
        return Main(argc, argv);
    } catch (const ToolError& e) {
        SayRaw(e.what());
        return e.status;
    } catch (const std::bad_alloc&) {
        Say("out of memory");
        return 2;
    } catch (const std::exception& e) {
        Say(std::string("internal error: ") + e.what());
        return 2;
    }
}
