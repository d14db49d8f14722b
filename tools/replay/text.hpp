// Strict number parsing and comma splitting shared by the command line and
// the CSV reader.
#ifndef TOLVANE_TOOLS_TEXT_HPP
#define TOLVANE_TOOLS_TEXT_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// The whole string must be the number; no value is written on failure.
bool ParseDouble(const std::string& s, double* out);
bool ParseInt64(const std::string& s, int64_t* out);

std::string Trim(const std::string& s);  // spaces, tabs and carriage returns
std::vector<std::string> SplitFields(const std::string& line);  // trimmed fields

}  // namespace replay

#endif
