/*
 * Reads numbers and comma-separated fields strictly, and escapes arbitrary bytes for a terminal or
 * for JSON. The parsers report success by their return value and write the result only once the
 * whole text has been consumed. Field splitting trims views into the line and copies each into its
 * own string. The JSON writer steps through its input by the sequence length the UTF-8 check
 * returns, with 0 marking a byte to escape alone. Nothing here keeps state between calls.
 */
#include "text.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace replay {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t n;
    unsigned min;
    unsigned cp;
    if (c < 0x80) return 1;
    if (c >= 0xc2 && c <= 0xdf)
        n = 2, min = 0x80, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef)
        n = 3, min = 0x800, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4)
        n = 4, min = 0x10000, cp = c & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the string is invalid; checking first keeps the loop below
    // within bounds.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // The shortest-form minimum rejects overlong encodings: e0 80 80 decodes to 0, below 0x800.
    // Surrogates are refused too, such as ed a0 80, which decodes to 0xd800.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

}  // namespace

bool ParseDouble(std::string_view s, double* out) {
    // strtod would skip leading space, and on empty text it stops where the text ends, which would
    // pass the check below.
    if (s.empty() || IsSpace(s.front())) return false;
    double v;
    const char* end = s.data() + s.size();
    // Decimal numbers take the fast, correctly rounded path; what it does not
    // read (a sign '+', hexadecimal, out of range) goes through strtod, which
    // rounds the same way.
    const std::from_chars_result r = std::from_chars(s.data(), end, v);
    if (r.ec == std::errc() && r.ptr == end) {
        *out = v;
        return true;
    }
    // strtod needs a terminating null, which a view does not guarantee.
    const std::string copy(s);
    char* stop = nullptr;
    v = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return false;
    *out = v;
    return true;
}

bool ParseInt64(std::string_view s, int64_t* out) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this, "+-5" would lose its plus and be read as -5.
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    int64_t v;
    const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *out = v;
    return true;
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t comma = line.find(',', pos);
        const std::string_view field =
            std::string_view(line).substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Empty fields are kept: "a,,b," gives four fields, the last one empty, and an empty line
        // gives one.
        out.emplace_back(TrimView(field));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

std::string Printable(const std::string& s, bool keepNewlines) {
    std::string out;
    out.reserve(s.size());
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
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = Utf8Length(s, i);
        char b[8];
        if (n == 0) {
            std::snprintf(b, sizeof b, "\\udc%02x", c);
            o += b;
            ++i;
        } else if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
            ++i;
        } else {
            o.append(s, i, n);
            i += n;
        }
    }
    return o + "\"";
}

}  // namespace replay
