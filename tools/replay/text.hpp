// Strict number parsing and comma splitting shared by the command line and
// the CSV reader, and the escaping of echoed text. Parsing and printing
// assume the C locale (locale_guard.hpp sets it around every entry).
#ifndef TOLVANE_TOOLS_TEXT_HPP
#define TOLVANE_TOOLS_TEXT_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// The whole text must be the number, with no space around it; no value is
// written on failure. Decimal and hexadecimal floats, inf and nan are
// numbers, read to the nearest double.
bool ParseDouble(std::string_view s, double* out);
bool ParseInt64(std::string_view s, int64_t* out);

std::string_view TrimView(std::string_view s);  // spaces, tabs and carriage returns
std::string Trim(const std::string& s);
std::vector<std::string> SplitFields(const std::string& line);  // trimmed fields

// s with every byte outside printable ASCII, and the backslash, written as
// \xNN (\\ for the backslash), so that text from a file or a command line
// cannot drive a terminal; line breaks are kept when keepNewlines is set.
std::string Printable(const std::string& s, bool keepNewlines = false);

// s as a JSON string, quotes included, always valid UTF-8: characters of s
// that are UTF-8 pass, control characters are \u-escaped, and each byte that
// is not part of a valid UTF-8 sequence becomes \udcNN (the lone surrogate
// that Python's surrogateescape reads back to the same byte).
std::string JsonString(const std::string& s);

}  // namespace replay

#endif
