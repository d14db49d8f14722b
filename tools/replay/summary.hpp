// The summary written beside the output CSV (OUTPUT.json): what the plot and
// the viewer page need to show the replay as the tool ran it, so that they
// read no command line and no log text.
#ifndef TOLVANE_TOOLS_SUMMARY_HPP
#define TOLVANE_TOOLS_SUMMARY_HPP

#include <string>

#include "csv_reader.hpp"
#include "options.hpp"
#include "run.hpp"
#include "scoring.hpp"

namespace replay {

struct RunSummary {
    const Options& opt;
    const Layout& layout;
    const Replay& replay;
    vec accReference, magReference;  // before the first row
    vec finalAcc, finalMag;          // after the last
    const Score* score;              // null without truth columns
};

// One JSON object; see the README of the tool for its fields.
std::string SummaryJson(const RunSummary& s);

}  // namespace replay

#endif
