// The summary written beside the output CSV (OUTPUT.json): what the plot and
// the viewer page need to show the replay as the tool ran it, so that they
// read no command line and no log text.
#ifndef TOLVANE_TOOLS_SUMMARY_HPP
#define TOLVANE_TOOLS_SUMMARY_HPP

#include <string>

#include "pipeline.hpp"
#include "survey.hpp"

namespace replay {

// One JSON object; see docs/replay_tool_input.md for its fields.
std::string SummaryJson(const Survey& survey, const ReplayRun& run);

}  // namespace replay

#endif
