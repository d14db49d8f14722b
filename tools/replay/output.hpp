// The output CSV: one line per row of the recording.
#ifndef TOLVANE_TOOLS_OUTPUT_HPP
#define TOLVANE_TOOLS_OUTPUT_HPP

#include <cstdio>

#include "csv_reader.hpp"
#include "run.hpp"

namespace replay {

// Header and rows, the library's values printed so they read back exactly
// (singlePrecision: the replay went through the float entry); returns false
// on a write error.
bool WriteOutput(FILE* out, const Recording& rec, const RunResult& run, bool singlePrecision);

}  // namespace replay

#endif
