/*
 * Reads numbers and fields out of text, and escapes text for messages and JSON. The parsers return
 * false and leave the output alone on failure, and SplitFields passes each piece through Trim.
 */
#include "text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace replay {

bool ParseDouble(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use: for 0.1x that is the x, short of the end,
    // so the text is refused.
    if (end != s.c_str() + s.size()) return false;
    *out = v;
    return true;
}

bool ParseInt64(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    *out = v;
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t comma = line.find(',', pos);
        // An empty piece still counts as a field: a,,b gives three, and a trailing comma adds an
        // empty last one.
        out.push_back(Trim(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

std::string Printable(const std::string& s, bool keepNewlines) {
    std::string out;
    out.reserve(s.size());
    // As unsigned values, bytes from 0x80 up stay positive and print as two hex digits.
    for (const unsigned char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if ((c >= 0x20 && c < 0x7f) || (keepNewlines && c == '\n')) {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

std::string JsonString(const std::string& s) {
    std::string o = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else {
            // Bytes from 0x80 up pass unchanged, so UTF-8 text stays intact.
            o += static_cast<char>(c);
        }
    }
    return o + "\"";
}

}  // namespace replay
