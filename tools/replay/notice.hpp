// What a run tells its user besides its results: warnings and notes, each
// with a code, a severity, the message and the fix (options, advice, or
// empty). The tool prints them; the recording library returns them as JSON.
#ifndef TOLVANE_TOOLS_NOTICE_HPP
#define TOLVANE_TOOLS_NOTICE_HPP

#include <string>
#include <vector>

namespace replay {

struct Notice {
    std::string code, severity, message, fix;
};

// One line: "warning: MESSAGE; fix: FIX" (info is said as "note").
std::string NoticeLine(const Notice& n);

// A JSON array of objects {"code", "severity", "message", "fix"}.
std::string NoticesJson(const std::vector<Notice>& notices);

}  // namespace replay

#endif
