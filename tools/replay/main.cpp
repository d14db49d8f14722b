// tolvane-replay: feeds a CSV recording through the library, one call per row,
// and writes the orientation of every row as CSV. Uses the public interface
// only. See options.cpp for the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "check/check_command.hpp"
#include "csv_reader.hpp"
#include "gaps.hpp"
#include "gyro_bias.hpp"
#include "options.hpp"
#include "output.hpp"
#include "run.hpp"
#include "scoring.hpp"
#include "tool_error.hpp"

using namespace replay;

namespace {

void PrintRunSummary(const Options& opt, const Recording& rec, const RunResult& run) {
    const long rejected = run.rejectedGap + run.rejectedReading;
    const long accepted = static_cast<long>(rec.rows.size()) - rejected;
    std::fprintf(stderr,
                 "tolvane-replay: %s: %zu rows, %ld accepted, %ld rejected (%ld non-positive time gap, %ld "
                 "refused reading)\n",
                 opt.input.c_str(), rec.rows.size(), accepted, rejected, run.rejectedGap, run.rejectedReading);
    if (run.firstRejectedLine)
        std::fprintf(stderr, "tolvane-replay: first rejected row: line %d (%s)\n", run.firstRejectedLine,
                     run.firstRejectedWhy.c_str());
    if ((opt.identityRow || opt.haveIdentityTime || opt.recordsRow) && !run.calibrated)
        std::fprintf(stderr, "tolvane-replay: warning: the calibration point was never reached\n");
    const vec a = GetAccIdentity(), m = GetMagIdentity();
    std::fprintf(stderr,
                 "tolvane-replay: references after the replay: acc %.17g,%.17g,%.17g mag %.17g,%.17g,%.17g "
                 "(vertical %c)\n",
                 a.x, a.y, a.z, m.x, m.y, m.z, "xyz"[VerticalAxis(opt, a)]);
}

// Rounding gaps to whole units stops the replay when no gap unit was chosen
// (the timestamps have fractions of their unit) and warns otherwise.
void CheckGaps(const Options& opt, const Recording& rec) {
    const GapRounding g = CheckGapRounding(rec, opt);
    if (g.changed == 0) return;
    char first[160];
    std::snprintf(first, sizeof first, "first at line %d: %.6g becomes %lld", g.firstLine, g.firstExact,
                  static_cast<long long>(g.firstRounded));
    if (!opt.haveGapUnit)
        throw UsageError(opt.input + ": the timestamps have fractions of their unit, and gaps are whole units (" +
                         first + "); name their unit with --time-unit and a finer unit for the gaps with "
                                 "--gap-unit, e.g. --time-unit s --gap-unit us");
    std::fprintf(stderr,
                 "tolvane-replay: warning: rounding to whole gap units changes %ld gaps by more than 1 %% (%s); "
                 "a finer --gap-unit keeps them\n",
                 g.changed, first);
}

// A replay in which the library took no row has nothing to show.
void RequireAcceptedRows(const Recording& rec, const RunResult& run) {
    const long total = static_cast<long>(rec.rows.size());
    if (total > run.rejectedGap + run.rejectedReading) return;
    std::string why = "no data rows";
    if (total > 0 && run.rejectedGap == total)
        why = "every time gap is 0 or less; check --time-unit, --gap-unit and --first-gap";
    else if (total > 0)
        why = "every row was refused";
    throw ToolError(1, "tolvane-replay: no row was accepted: " + why);
}

void PrintScore(const Options& opt, const Recording& rec, const RunResult& run, const Score& s) {
    if (run.calibrated)
        std::fprintf(stderr, "tolvane-replay: note: after the calibration the estimate is measured against the "
                             "calibrated pose, which need not be the frame of the truth\n");
    if (s.n == 0) {
        std::fprintf(stderr, "tolvane-replay: no rows with truth to score\n");
        return;
    }
    std::fprintf(stderr,
                 "tolvane-replay: RMS error over %ld %srows (%s scored; %ld without truth skipped; vertical %c, truth "
                 "lag %ld): total %.3f deg, heading %.3f deg, inclination %.3f deg\n",
                 s.n, rec.movingColumn ? "moving " : "", opt.scoreSmoothed ? "qSmoothed" : "returned q", s.noTruth,
                 "xyz"[s.vertical], opt.truthLag, s.total, s.heading, s.inclination);
}

int Main(int argc, char** argv) {
    const Options opt = ParseOptions(argc, argv);
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (opt.check) return check::RunCheck(opt);
    Recording rec = ReadRecording(opt);
    const GyroBias bias = ChooseGyroBias(rec, opt);
    if (bias.automatic) std::fprintf(stderr, "tolvane-replay: %s\n", DescribeAutoBias(bias).c_str());
    ApplyUnits(rec, opt, bias.bias);
    CheckGaps(opt, rec);
    FILE* out = stdout;
    if (opt.output != "-") {
        out = std::fopen(opt.output.c_str(), "w");
        if (!out) throw Fatal(opt.output + ": cannot open for writing: " + std::strerror(errno));
    }
    const RunResult run = Run(rec, opt);
    if (!WriteOutput(out, rec, run, opt.useFloat) || (out != stdout && std::fclose(out) != 0))
        throw Fatal(opt.output + ": write error");
    PrintRunSummary(opt, rec, run);
    RequireAcceptedRows(rec, run);
    if (rec.truthColumns) PrintScore(opt, rec, run, ScoreRun(rec, run, opt, GetAccIdentity()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const ToolError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return e.status;
    }
}
