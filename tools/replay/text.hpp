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

std::string Trim(const std::string& s);                         // spaces, tabs and carriage returns
std::vector<std::string> SplitFields(const std::string& line);  // trimmed fields

// s with every byte outside printable ASCII, and the backslash, written as
// \xNN (\\ for the backslash), so that text from a file or a command line
// cannot drive a terminal; line breaks are kept when keepNewlines is set.
std::string Printable(const std::string& s, bool keepNewlines = false);

// s as a JSON string, quotes included.
std::string JsonString(const std::string& s);

}  // namespace replay

#endif
