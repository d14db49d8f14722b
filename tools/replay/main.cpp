// tolvane-replay: feeds a CSV recording through the library, one call per row,
// and writes the orientation of every row as CSV. Uses the public interface
// only. See options.cpp for the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "csv_reader.hpp"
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
                 "non-finite reading)\n",
                 opt.input.c_str(), rec.rows.size(), accepted, rejected, run.rejectedGap, run.rejectedReading);
    if (run.firstRejectedLine)
        std::fprintf(stderr, "tolvane-replay: first rejected row: line %d (%s)\n", run.firstRejectedLine,
                     run.firstRejectedWhy.c_str());
    if ((opt.identityRow || opt.haveIdentityTime || opt.recordsRow) && !run.calibrated)
        std::fprintf(stderr, "tolvane-replay: warning: the calibration point was never reached\n");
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
                 "tolvane-replay: RMS error over %ld %srows (%ld without truth skipped; vertical %c, truth lag %ld):"
                 " total %.3f deg, heading %.3f deg, inclination %.3f deg\n",
                 s.n, rec.movingColumn ? "moving " : "", s.noTruth, "xyz"[s.vertical], opt.truthLag, s.total, s.heading,
                 s.inclination);
}

int Main(int argc, char** argv) {
    const Options opt = ParseOptions(argc, argv);
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    const Recording rec = LoadRecording(opt);
    FILE* out = stdout;
    if (opt.output != "-") {
        out = std::fopen(opt.output.c_str(), "w");
        if (!out) throw Fatal(opt.output + ": cannot open for writing: " + std::strerror(errno));
    }
    const RunResult run = Run(rec, opt);
    if (!WriteOutput(out, rec, run) || (out != stdout && std::fclose(out) != 0))
        throw Fatal(opt.output + ": write error");
    PrintRunSummary(opt, rec, run);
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
