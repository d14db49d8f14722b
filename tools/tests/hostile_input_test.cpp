// The tool run as a process on careless and hostile input: small fixture
// files, each with the exit status, the message and the state of the output
// file it must leave; the check counting exactly the rows its replay counts;
// and the memory of a long recording bounded under ulimit -v.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_tool.hpp"

namespace {

using replay_test::Slurp;

const std::string kHeader = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n";

std::string Row(const std::string& t, const std::string& ax = "0.1", const std::string& mz = "0.6") {
    return t + "," + ax + ",-9.8,0.2,0.001,0,0,0.05,-0.8," + mz + "\n";
}

std::string Rows(int n, int refusedFrom = -1) {
    std::string csv = kHeader;
    for (int i = 0; i < n; ++i)
        csv += Row(std::to_string(10 * i), "0.1", i >= refusedFrom && refusedFrom >= 0 ? "1e200" : "0.6");
    return csv;
}

// A directory of its own for one run, removed afterwards.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvane_hostile_XXXXXX";
        dir_ = mkdtemp(&pattern[0]);
    }
    ~Scratch() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Names in the directory besides the given ones.
    std::vector<std::string> Others(const std::vector<std::string>& known) const {
        std::vector<std::string> out;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            bool listed = false;
            for (const std::string& k : known) listed = listed || k == n;
            if (!listed) out.push_back(n);
        }
        closedir(d);
        return out;
    }

private:
    std::string dir_;
};

struct Outcome {
    int status;
    std::string err;  // standard error, then standard output
};

// Runs a shell command in which {tool}, {in} and {out} stand for the tool
// and the files in.csv and out.csv of the scratch directory.
Outcome Shell(const Scratch& s, std::string command) {
    const std::pair<std::string, std::string> names[] = {
        {"{tool}", TOLVANE_REPLAY}, {"{in}", s.Path("in.csv")}, {"{out}", s.Path("out.csv")}};
    for (const auto& n : names)
        for (size_t at; (at = command.find(n.first)) != std::string::npos;)
            command.replace(at, n.first.size(), n.second);
    const std::string err = s.Path("err.txt"), out = s.Path("stdout.txt");
    const int st = std::system(("(" + command + ") >" + out + " 2>" + err).c_str());
    Outcome r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, Slurp(err) + Slurp(out)};
    std::remove(err.c_str());
    std::remove(out.c_str());
    return r;
}

enum class Output { kAbsent, kKept, kWritten };

TEST(HostileInput, EachCaseExitsWithItsStatusMessageAndOutputState) {
    const std::string good = Rows(3);
    const std::string kept = "the previous output\n";
    const struct {
        const char* what;
        std::string input, command;
        int status;
        std::string message;
        Output output;             // out.csv, which held `kept` before the run
        std::string written = "";  // in the output when written
    } cases[] = {
        {"header only, check", kHeader, "{tool} --check {in}", 1, "no row was accepted: no data rows",
         Output::kKept},
        {"every row refused, check", kHeader + Row("0", "1e31") + Row("10", "nan"),
         "{tool} --check --json -o {out} {in}", 1, "no row was accepted: every row was refused",
         Output::kKept},
        {"every row refused, replay", kHeader + Row("0", "1e31"), "{tool} -o {out} {in}", 1,
         "every row was refused", Output::kKept},
        {"output is the input", good, "{tool} -o {in} {in}", 2, "is the input", Output::kKept},
        {"output a link to the input", good, "ln {in} {out}.link && {tool} -o {out}.link {in}", 2,
         "is the input", Output::kKept},
        {"standard output appended to the input", good, "{tool} {in} >>{in}", 2,
         "standard output: is the input", Output::kKept},
        {"check report to a file", good, "{tool} --check --json -o {out} {in}", 0, "", Output::kWritten,
         "{\"ok\": true, \"rows\": 3, \"accepted\": 3"},
        {"check to a full device", good, "{tool} --check {in} >/dev/full", 2, "standard output: write error",
         Output::kKept},
        {"check to a closed standard output", good, "{tool} --check {in} >&-", 2,
         "standard output: write error", Output::kKept},
        {"replay to a closed standard output", good, "{tool} {in} >&-", 2, "standard output: write error",
         Output::kKept},
        {"replay to a device, no summary beside it", good,
         "{tool} -o /dev/null {in} && test ! -e /dev/null.json", 0, "3 rows, 3 accepted", Output::kKept},
        {"replay to a full device", good, "{tool} -o /dev/full {in}", 2, "/dev/full: write error",
         Output::kKept},
        {"malformed row keeps the old output", good + Row("30", "0.1x"), "{tool} -o {out} {in}", 1,
         "in.csv:5: column ax: not a number: '0.1x'", Output::kKept},
        {"a line without end", kHeader + std::string(size_t{2} << 20, ','), "{tool} -o {out} {in}", 1,
         "in.csv:2: line longer than 1048576 bytes", Output::kKept},
        {"timestamps wrap the 64-bit range",
         kHeader + Row("9223372036854775790") + Row("9223372036854775800") + Row("-9223372036854775806") +
             Row("-9223372036854775796"),
         "{tool} -o {out} {in}", 0,
         "first rejected row: line 4 (non-positive time gap: the timestamp steps back beyond the 64-bit "
         "range)",
         Output::kWritten},
        {"timestamps wrap, check",
         kHeader + Row("9223372036854775790") + Row("9223372036854775800") + Row("-9223372036854775806"),
         "{tool} --check {in}", 3, "", Output::kKept},
        {"a column named twice", "t,ax,ay,az,gx,gy,gz,mx,my,mz,gx\n" + Row("0") + "", "{tool} -o {out} {in}",
         2, "the header names column gx twice (fields 5 and 11)", Output::kKept},
        {"terminal escapes in a field", kHeader + Row("0", "\x1b[2J\x1b]0;owned\x07"), "{tool} -o {out} {in}",
         1, "column ax: not a number: '\\x1b[2J\\x1b]0;owned\\x07'", Output::kKept},
        {"help with a bad option", good, "{tool} --help --bogus", 2, "unknown option --bogus", Output::kKept},
        {"most rows refused", Rows(300, 1), "{tool} -o {out} {in}", 0,
         "warning: 299 of 300 rows (99.7 %) were refused, at lines 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 and 289 "
         "more",
         Output::kWritten},
        {"most rows refused, check", Rows(300, 1), "{tool} --check {in}", 0,
         "warning refused-rows: 299 of 300 rows (99.7 %) were refused", Output::kKept},
        {"a stream for input", good, "cat {in} | {tool} -o {out} /dev/stdin", 2,
         "/dev/stdin: not a regular file", Output::kKept},
        {"a reference the library ignores", good, "{tool} --acc-ref 0,1e31,0 -o {out} {in}", 2,
         "--acc-ref: components beyond 1e30", Output::kKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Scratch s;
        s.Write("in.csv", c.input);
        s.Write("out.csv", kept);
        const Outcome r = Shell(s, c.command);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "raw escape byte in the messages";
        EXPECT_EQ(Slurp(s.Path("in.csv")), c.input) << "the input changed";
        const std::string out = Slurp(s.Path("out.csv"));
        if (c.output == Output::kKept) {
            EXPECT_EQ(out, kept);
        }
        if (c.output == Output::kWritten) {
            EXPECT_NE(out, kept);
            EXPECT_NE(out.find(c.written), std::string::npos) << out;
        }
        // No temporary file is left behind, whatever the outcome.
        for (const std::string& n : s.Others({"in.csv", "out.csv", "out.csv.json", "out.csv.link"}))
            ADD_FAILURE() << "left behind: " << n;
    }
}

// The summary beside the output holds what the plot and the page need.
TEST(HostileInput, SummaryBesideTheOutput) {
    const Scratch s;
    s.Write("in.csv",
            "t_us,ax,ay,az,gx,gy,gz,mx,my,mz,qx,qy,qz,qw\n0,0,0,9.8,0,0,0,1,0,0,0,0,0,1\n"
            "10,0,0,9.8,0,0,0,1,0,0,0,0,0,1\n20,0,0,1e31,0,0,0,1,0,0,0,0,0,1\n");
    const Outcome r = Shell(
        s, "{tool} --time-unit us --score smoothed --acc-ref 0,0,9.8 --identity-at-row 1 -o {out} {in}");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string j = Slurp(s.Path("out.csv.json"));
    for (const char* want :
         {"\"time_column\": \"t_us\"", "\"ticks_per_second\": 1000000", "\"time_unit_given\": true",
          "\"rows\": 3", "\"accepted\": 2", "\"rejected_reading\": 1", "\"scored\": \"smoothed\"",
          "\"references\": {\"acc\": [0, 0, 9.8000000000000007]", "\"final_references\": {\"acc\": [0, -9.8",
          "\"vertical\": \"y\"", "\"calibrated_from_row\": 1", "\"score\": {\"rows\": 3",
          "\"settings\": {\"correction_limit_deg_per_s\": 0, \"acc_length_term\": true, \"acc_window\": 5, "
          "\"mag_window\": 10}"})
        EXPECT_NE(j.find(want), std::string::npos) << want << "\n" << j;
    EXPECT_NE(r.err.find("qSmoothed scored"), std::string::npos) << r.err;
}

struct Counts {
    long rows = -1, accepted = -1;
};

// The rows and accepted rows at the first place in text that a scanf format
// with those two numbers matches.
Counts Find(const std::string& text, const char* format) {
    Counts c;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::sscanf(text.c_str() + i, format, &c.rows, &c.accepted) == 2) return c;
    return Counts{};
}

// The check judges the rows the library takes: its counts equal those of the
// replay, which reads them from the library, on either entry.
TEST(HostileInput, CheckCountsEqualTheReplays) {
    const std::string cases[] = {
        Rows(6) + Row("60", "1e200") + Row("70", "1e30") + Row("80", "-1.0000000000000001e30") +
            Row("90", "nan") + Row("100", "-inf") + Row("100") + Row("110"),
        // 1e30 narrowed to float is above 1e30; 3.5e38 becomes infinite
        kHeader + Row("0") + Row("10", "1e30") + Row("20", "-1e30") + Row("30", "9.9999999e29") +
            Row("40", "3.5e38"),
        kHeader + Row("9223372036854775790") + Row("9223372036854775800") + Row("-9223372036854775806") +
            Row("-9223372036854775796"),
        Rows(300, 1),
    };
    for (const std::string& input : cases)
        for (const char* entry : {"", "--float"}) {
            const Scratch s;
            s.Write("in.csv", input);
            const Outcome replay = Shell(s, std::string("{tool} ") + entry + " -o {out} {in}");
            const Outcome check =
                Shell(s, std::string("{tool} --check --json ") + entry + " -o {out}.check {in}");
            const Counts a = Find(replay.err, ": %ld rows, %ld accepted"),
                         b = Find(Slurp(s.Path("out.csv.check")), "\"rows\": %ld, \"accepted\": %ld");
            EXPECT_GT(a.rows, 0) << replay.err;
            EXPECT_EQ(a.rows, b.rows) << input << entry;
            EXPECT_EQ(a.accepted, b.accepted) << input << entry << "\n" << replay.err;
        }
}

// 300 000 rows take about 90 MB when held in memory; streamed, the replay
// runs in 30 MB of address space, and a 16 MiB line of commas stops at the
// line limit within it.
TEST(HostileInput, MemoryStaysBoundedUnderUlimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit";
#endif
    const Scratch s;
    {
        std::ofstream f(s.Path("in.csv"));
        f << kHeader;
        for (int i = 0; i < 300000; ++i) f << 10 * i << ",0.1,-9.8,0.2,0.001,0,0,0.05,-0.8,0.6\n";
    }
    const Outcome run = Shell(s, "ulimit -v 30000; {tool} -q -o {out} {in}");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("300000 rows, 300000 accepted"), std::string::npos) << run.err;
    // Short of memory the tool says so and exits with 2, not with an abort:
    // the check keeps up to half a million rows for its estimates.
    const Outcome starved = Shell(s, "ulimit -v 30000; {tool} --check {in}");
    EXPECT_EQ(starved.status, 2) << starved.err;
    EXPECT_NE(starved.err.find("tolvane-replay: out of memory"), std::string::npos) << starved.err;
    {
        std::ofstream f(s.Path("in.csv"));
        f << kHeader << std::string(size_t{16} << 20, ',');
    }
    const Outcome commas = Shell(s, "ulimit -v 30000; {tool} -q -o {out} {in}");
    EXPECT_EQ(commas.status, 1) << commas.err;
    EXPECT_NE(commas.err.find("line longer than"), std::string::npos) << commas.err;
    // The check of 2 000 000 rows, with the exact median of --mag-scale auto
    // over every one of them and --gyro-bias auto, fits in 256 MiB.
    const Outcome big =
        Shell(s,
              "awk 'BEGIN { print \"t,ax,ay,az,gx,gy,gz,mx,my,mz\"; for (i = 0; i < 2000000; i++) "
              "printf \"%d,0.1,-9.8,0.2,0.001,0,0,0.05,-0.8,%.4f\\n\", 10 * i, 0.6 + (i % 97) / 1e4 }' "
              ">{in} && ulimit -v 262144 && {tool} --check --mag-scale auto --gyro-bias auto {in}");
    EXPECT_EQ(big.status, 0) << big.err;
    EXPECT_NE(big.err.find("2000000 rows, 2000000 accepted"), std::string::npos) << big.err;
}

}  // namespace

namespace {

// The reading and writing rules every run follows, each shown on a small
// recording: the unit a timestamp column names, a recording without a
// compass, an implausible rate, the east-north-up references, and outputs
// that a failed or interrupted run leaves as they were. Each command ends in
// shell tests of what it left; {dir} is the scratch directory.
TEST(PipelineRules, EachCaseSaysAndLeavesWhatItShould) {
    std::string noCompass = "t_ms,ax,ay,az,gx,gy,gz\n";
    for (int i = 0; i < 60; ++i) noCompass += std::to_string(10 * i) + ",0.1,-9.8,0.2,0.001,0,0\n";
    std::string named = "t_us" + Rows(60).substr(1);
    std::string slow = kHeader;
    for (int i = 0; i < 60; ++i) slow += Row(std::to_string(10000 * i));
    const struct {
        const char* what;
        std::string input;
        std::string command;
        int status;
        const char* message;
    } cases[] = {
        {"the column names the unit", named,
         "{tool} -q -o {out} {in} && grep -q '\"ticks_per_second\": 1000000,' {out}.json", 0, "60 accepted"},
        {"--time-unit against the name warns, and wins", named,
         "{tool} -q --time-unit ms -o {out} {in} && grep -q '\"ticks_per_second\": 1000,' {out}.json", 0,
         "warning: the timestamp column 't_us' names another unit than --time-unit"},
        {"no magnetometer columns: no compass", noCompass,
         "{tool} -q -o {out} {in} && grep -q '\"mag_columns\": false' {out}.json", 0,
         "note: the recording has no magnetometer columns"},
        {"no magnetometer columns, check", noCompass, "{tool} --check {in}", 0, "info no-field"},
        {"an implausible rate is warned of", slow, "{tool} -q -o {out} {in}", 0,
         "warning: the timestamps step by 10000 (median); read as ms (the default) that is a sample rate of "
         "0.1 Hz"},
        {"east-north-up references", Rows(60),
         "{tool} -q --frame enu --inclination 60 --declination 90 -o {out} {in} && "
         "grep -q '\"references\": {\"acc\": \\[0, 0, 9.80*[0-9]*\\], \"mag\": \\[0.50000000000000011, "
         "3.0616169978683836e-17, -0.8660254037844386\\]}' {out}.json",
         0, "60 accepted"},
        {"a sidecar that cannot be written leaves the output as it was", Rows(60),
         "echo kept >{out}; mkdir {out}.json; ! {tool} -q -o {out} {in}; [ \"$(cat {out})\" = kept ]", 0,
         "out.csv.json: cannot open for writing"},
        {"a symbolic link is written through", Rows(60),
         "echo kept >{dir}/target.csv; ln -s target.csv {out}; {tool} -q -o {out} {in} && [ -L {out} ] && "
         "grep -q '^t,qx' {dir}/target.csv && rm {dir}/target.csv",
         0, "60 accepted"},
        {"a link to nothing is refused", Rows(60),
         "ln -s nowhere.csv {out}; {tool} -q -o {out} {in}; s=$?; rm {out}; exit $s", 2,
         "a symbolic link to nothing"},
        {"an interrupted run leaves no temporary", Rows(300000),
         "echo kept >{out}; {tool} -q -o {out} {in} & sleep 0.4; kill -TERM $!; wait $!; s=$?; "
         "[ \"$(cat {out})\" = kept ] && [ $s -ne 0 ] && echo interrupted",
         0, "interrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Scratch s;
        s.Write("in.csv", c.input);
        std::string command = c.command;
        for (size_t at; (at = command.find("{dir}")) != std::string::npos;)
            command.replace(at, 5, s.Path(""));
        const Outcome r = Shell(s, command);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (const std::string& n : s.Others({"in.csv", "out.csv", "out.csv.json"}))
            ADD_FAILURE() << "left behind: " << n;
    }
}

}  // namespace
