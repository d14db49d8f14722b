// Runs tolvane-replay as a process on CSV text, for the tests.
#ifndef TOLVANE_TOOLS_TESTS_RUN_TOOL_HPP
#define TOLVANE_TOOLS_TESTS_RUN_TOOL_HPP

#include <string>
#include <vector>

namespace replay_test {

struct Result {
    int status;
    std::string out, err;  // the output CSV and standard error
};

// Writes csv to a temporary file named after name and replays it with args.
Result Replay(const std::string& csv, const std::string& args, const std::string& name = "in.csv");

std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

std::string Num(double v);  // %.17g

std::string Slurp(const std::string& path);  // the whole file; empty when it cannot be read

}  // namespace replay_test

#endif
