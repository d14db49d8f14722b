// Whether text is one JSON value in valid UTF-8 (RFC 8259 grammar; a \u
// escape of a lone surrogate, which encodes a byte that is not UTF-8, is
// allowed). For the fuzz targets' assertions on what the tool writes.
#ifndef TOLVANE_FUZZ_TOOL_JSON_CHECK_H
#define TOLVANE_FUZZ_TOOL_JSON_CHECK_H

#include <cctype>
#include <cstddef>
#include <string>

namespace json_check {

// Walks the text once, left to right, by recursive descent, building no values and only answering
// yes or no. The parsing methods share one cursor, i_: a method that succeeds leaves it just past
// what it read, and one that fails may leave it anywhere, since a failed parse is abandoned, not
// retried. Value picks the method from the first character, and Members and Elements call back
// into it for what they contain. IsJson makes a new Parser for each text, as Document never
// rewinds the cursor.
class Parser {
public:
    explicit Parser(const std::string& t) : t_(t) {}
    bool Document() {
        Space();
        if (!Value(0)) return false;
        Space();
        // Anything left over after the value fails the text, which is how "1 2" or "truex" is
        // refused.
        return i_ == t_.size();
    }

private:
    bool Value(int depth) {
        // The depth limit bounds the recursion, so deeply nested input is refused before it can
        // exhaust the stack.
        if (depth > 64 || i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '{') return Members(depth);
        if (c == '[') return Elements(depth);
        if (c == '"') return String();
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        return Word("true") || Word("false") || Word("null");
    }
    bool Members(int depth) {
        ++i_;
        Space();
        if (Take('}')) return true;
        for (;;) {
            Space();
            // The quote is tested here because String skips its first character unchecked.
            if (i_ >= t_.size() || t_[i_] != '"' || !String()) return false;
            Space();
            if (!Take(':')) return false;
            Space();
            if (!Value(depth + 1)) return false;
            Space();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }
    bool Elements(int depth) {
        ++i_;
        Space();
        if (Take(']')) return true;
        for (;;) {
            Space();
            if (!Value(depth + 1)) return false;
            Space();
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }
    bool String() {
        ++i_;
        while (i_ < t_.size()) {
            const unsigned char c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') return ++i_, true;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++i_ >= t_.size()) return false;
                const char e = t_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[i_])))
                            return false;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
                // The escape is already consumed, so the loop resumes at the character after it.
                continue;
            }
            if (!Utf8()) return false;
        }
        return false;
    }
    bool Utf8() {
        const unsigned char c = static_cast<unsigned char>(t_[i_]);
        size_t n;
        unsigned cp, min;
        if (c < 0x80) return ++i_, true;
        // Lead bytes 0xc0 and 0xc1 could only start overlong forms, and 0x80 to 0xbf are
        // continuation bytes; both fall through to the refusal.
        if (c >= 0xc2 && c <= 0xdf)
            n = 2, cp = c & 0x1f, min = 0x80;
        else if (c >= 0xe0 && c <= 0xef)
            n = 3, cp = c & 0x0f, min = 0x800;
        else if (c >= 0xf0 && c <= 0xf4)
            n = 4, cp = c & 0x07, min = 0x10000;
        else
            return false;
        if (i_ + n > t_.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(t_[i_ + k]);
            if ((b & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3f);
        }
        // Refuses overlong forms, surrogates and values past Unicode's end: e0 80 af decodes to
        // 0x2f, below the three-byte minimum 0x800.
        if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i_ += n;
        return true;
    }
    bool Number() {
        Take('-');
        // A leading zero ends the integer part: in "01" the 1 stays unread and the caller refuses
        // it.
        if (Take('0')) {
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        return true;
    }
    bool Digits() {
        const size_t start = i_;
        while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        return i_ > start;
    }
    bool Word(const char* w) {
        const std::string s = w;
        // Near the end compare sees only the remaining characters, so a cut-off word is unequal.
        if (t_.compare(i_, s.size(), s) != 0) return false;
        i_ += s.size();
        return true;
    }
    bool Take(char c) {
        if (i_ < t_.size() && t_[i_] == c) return ++i_, true;
        return false;
    }
    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t' || t_[i_] == '\r')) ++i_;
    }

    // Held by reference, so the text must outlive the parser.
    const std::string& t_;
    size_t i_ = 0;
};

inline bool IsJson(const std::string& text) { return Parser(text).Document(); }

}  // namespace json_check

#endif
