// tolvane-replay: feeds a CSV recording through the library, one call per row,
// and writes the orientation of every row as CSV. Uses the public interface
// only. See options.cpp for the command line.
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "check/check_command.hpp"
#include "csv_reader.hpp"
#include "gyro_bias.hpp"
#include "messages.hpp"
#include "options.hpp"
#include "output.hpp"
#include "output_file.hpp"
#include "progress.hpp"
#include "run.hpp"
#include "scoring.hpp"
#include "summary.hpp"
#include "survey.hpp"
#include "tool_error.hpp"

using namespace replay;

namespace {

void PrintRunSummary(const Options& opt, Replay& replay) {
    const RowCounts& c = replay.counts();
    char line[300];
    std::snprintf(line, sizeof line,
                  ": %ld rows, %ld accepted, %ld rejected (%ld non-positive time gap, %ld refused reading)",
                  c.rows, c.accepted(), c.rejectedGap + c.rejectedReading, c.rejectedGap, c.rejectedReading);
    Say(opt.input + line);
    if (c.firstRejectedLine)
        Say("first rejected row: line " + std::to_string(c.firstRejectedLine) + " (" + c.firstRejectedWhy +
            ")");
    const std::string refused = RefusedShare(c);
    if (!refused.empty()) Say("warning: " + refused);
    if ((opt.identityRow || opt.haveIdentityTime || opt.recordsRow) && !replay.calibrated())
        Say("warning: the calibration point was never reached");
    if (replay.library().object())
        Say("settings: " + DescribeSettings(replay.library().settings(), opt.gapTicks));
    const vec a = replay.library().GetAccIdentity(), m = replay.library().GetMagIdentity();
    std::snprintf(line, sizeof line,
                  "references after the replay: acc %.17g,%.17g,%.17g mag %.17g,%.17g,%.17g (vertical %c)",
                  a.x, a.y, a.z, m.x, m.y, m.z, "xyz"[VerticalAxis(opt, a)]);
    Say(line);
}

// Rounding gaps to whole units stops the replay when no gap unit was chosen
// (the timestamps have fractions of their unit) and warns otherwise.
void CheckGaps(const Options& opt, const GapRounding& g) {
    if (g.changed == 0) return;
    char first[160];
    std::snprintf(first, sizeof first, "first at line %d: %.6g becomes %lld", g.firstLine, g.firstExact,
                  static_cast<long long>(g.firstRounded));
    if (!opt.haveGapUnit)
        throw UsageError(opt.input +
                         ": the timestamps have fractions of their unit, and gaps are whole units (" + first +
                         "); name their unit with --time-unit and a finer unit for the gaps with "
                         "--gap-unit, e.g. --time-unit s --gap-unit us");
    Say("warning: rounding to whole gap units changes " + std::to_string(g.changed) +
        " gaps by more than 1 % (" + first + "); a finer --gap-unit keeps them");
}

void PrintScore(const Options& opt, const Layout& layout, const Replay& replay, const Score& s) {
    if (replay.calibrated())
        Say("note: after the calibration the estimate is measured against the calibrated pose, which need "
            "not be the frame of the truth");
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

int RunReplay(const Options& opt) {
    // The first pass checks every row before anything is written.
    const Survey survey = SurveyRecording(opt);
    if (survey.gyroBias.automatic) Say(DescribeAutoBias(survey.gyroBias));
    CheckGaps(opt, survey.rounding);
    OutputFile out(opt.output, opt.input);
    // The summary goes beside a file, not beside a stream or a device.
    std::optional<OutputFile> summaryFile;
    if (out.regular()) summaryFile.emplace(opt.output + ".json", opt.input);

    replay::Replay replay(opt, survey.firstGap);
    const vec accReference = replay.library().GetAccIdentity(),
              magReference = replay.library().GetMagIdentity();
    LaggedTruth truth(opt.truthLag);
    Scorer scorer(opt);
    const OutputFormat format{opt.useFloat, opt.withReadings};
    WriteHeader(out.get(), survey.layout, format);
    InputFile in(opt.input);
    RowReader reader(in.stream(), opt.input);
    Progress progress(!opt.quiet, static_cast<size_t>(survey.rows));
    Row raw;
    long index = 0;
    while (reader.Next(raw)) {
        Row fed = raw;
        ApplyUnits(fed, opt, survey.magDivisor, survey.gyroBias.bias);
        const RowResult r = replay.Feed(fed);
        const LaggedTruth::Entry t = truth.Push(raw);
        scorer.Add(index, raw.moving, t, r);
        WriteRow(out.get(), raw, r, t, format);
        progress.Update(static_cast<size_t>(++index));
    }
    progress.Finish();
    out.Commit();

    const vec finalAcc = replay.library().GetAccIdentity(), finalMag = replay.library().GetMagIdentity();
    const Score score = scorer.Finish(finalAcc);
    if (summaryFile) {
        const RunSummary s{
            opt,          survey.layout, replay,   accReference,
            magReference, finalAcc,      finalMag, survey.layout.truthColumns ? &score : nullptr};
        std::fputs(SummaryJson(s).c_str(), summaryFile->get());
        summaryFile->Commit();
    }
    PrintRunSummary(opt, replay);
    RequireAcceptedRows(replay.counts());
    if (survey.layout.truthColumns) PrintScore(opt, survey.layout, replay, score);
    return 0;
}

int Main(int argc, char** argv) {
    const Options opt = ParseOptions(argc, argv);
    if (opt.help) {
        WriteStandardOutput(UsageText());
        return 0;
    }
    if (opt.check) return check::RunCheck(opt);
    return RunReplay(opt);
}

}  // namespace

int main(int argc, char** argv) {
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
