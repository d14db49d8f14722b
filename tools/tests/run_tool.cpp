/*
 * Runs the replay program through the shell, with its input, output and standard error in
 * temporary files, and reads the results back as strings for the tests to split and compare.
 */
#include "run_tool.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace replay_test {
namespace {

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps tests running at the same time apart; calls within one process reuse
    // the same paths.
    return std::string(dir && *dir ? dir : "/tmp") + "/tolvane_replay_test_" + std::to_string(getpid()) +
           "_" + name;
}

}  // namespace

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Result Replay(const std::string& csv, const std::string& args, const std::string& name) {
    const std::string in = TempPath(name), out = TempPath("out.csv"), err = TempPath("err.txt");
    // The unnamed stream closes at the end of this statement, so the CSV is complete on disk
    // before the tool starts.
    std::ofstream(in) << csv;
    const std::string cmd = std::string(TOLVANE_REPLAY) + " " + args + " -o " + out + " " + in + " 2>" + err;
    const int st = std::system(cmd.c_str());
    Result r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, Slurp(out), Slurp(err)};
    // The tool writes a summary beside its output.
    for (const std::string& path : {in, out, out + ".json", err}) std::remove(path.c_str());
    return r;
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream ls(line);
        // An empty cell between commas is kept, but one after the last comma is not: "a,,b" gives
        // three cells, "a,b," two.
        std::string cell;
        while (std::getline(ls, cell, ',')) f.push_back(cell);
        rows.push_back(f);
    }
    return rows;
}

std::string Num(double v) {
    char b[64];
    // 17 significant digits let a double survive the trip through text unchanged.
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

}  // namespace replay_test
