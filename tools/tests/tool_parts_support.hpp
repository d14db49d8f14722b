// Helpers of the tests that link the tool's pieces directly: a command line
// parsed into Options, and the check that a call fails with a ToolError.
#ifndef TOLVANE_TOOLS_TESTS_TOOL_PARTS_SUPPORT_HPP
#define TOLVANE_TOOLS_TESTS_TOOL_PARTS_SUPPORT_HPP

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/row_source.hpp"
#include "replay/survey.hpp"
#include "replay/tool_error.hpp"

namespace tool_parts {

// The arguments after the program name.
inline replay::Options Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tolvane-replay");
    return replay::ParseOptions(static_cast<int>(args.size()), args.data());
}

inline replay::Recording FromText(const std::string& csv) { return replay::ParseRecording(csv, "rec.csv"); }

// The first pass over rows in memory.
inline replay::Survey SurveyOf(const replay::Recording& rec, const replay::Options& opt) {
    replay::RecordingSource source(rec, opt.input);
    return replay::SurveyRecording(source, opt);
}

// The rows with the units applied, as the replay feeds them.
inline void ApplyUnits(replay::Recording& rec, const replay::Options& opt) {
    const replay::Survey s = SurveyOf(rec, opt);
    for (replay::Row& r : rec.rows) replay::ApplyUnits(r, s.opt, s.magDivisor, s.gyroBias.bias);
}

// f must throw a ToolError with the status and a message containing the text.
template <class F>
void ExpectToolError(F f, int status, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no error; wanted: " << text;
    } catch (const replay::ToolError& e) {
        EXPECT_EQ(e.status, status);
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
}

}  // namespace tool_parts

#endif
