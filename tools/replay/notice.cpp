/*
 * Turns notices into text, either one line for the terminal or a JSON array for programs.
 */
#include "notice.hpp"

#include "text.hpp"

namespace replay {

std::string NoticeLine(const Notice& n) {
    return (n.severity == "info" ? std::string("note") : n.severity) + ": " + n.message +
           (n.fix.empty() ? "" : "; fix: " + n.fix);
}

std::string NoticesJson(const std::vector<Notice>& notices) {
    std::string o = "[";
    // A length above 1 means an object already follows the bracket, so a comma is due.
    for (const Notice& n : notices)
        o += std::string(o.size() > 1 ? ", " : "") + "{\"code\": " + JsonString(n.code) +
             ", \"severity\": " + JsonString(n.severity) + ", \"message\": " + JsonString(n.message) +
             ", \"fix\": " + JsonString(n.fix) + "}";
    return o + "]";
}

}  // namespace replay
