// The one way the tool's pieces report a failure: main prints the message and
// exits with the status.
#ifndef TOLVANE_TOOLS_TOOL_ERROR_HPP
#define TOLVANE_TOOLS_TOOL_ERROR_HPP

#include <stdexcept>
#include <string>

namespace replay {

struct ToolError : std::runtime_error {
    ToolError(int exitStatus, const std::string& message) : std::runtime_error(message), status(exitStatus) {}
    int status;
};

// A bad command line: exit status 2 and a pointer to --help.
inline ToolError UsageError(const std::string& msg) {
    return ToolError(2, "tolvane-replay: " + msg + "\n(see tolvane-replay --help)");
}

// A file that cannot be opened, read or written: exit status 2.
inline ToolError Fatal(const std::string& msg) { return ToolError(2, "tolvane-replay: " + msg); }

}  // namespace replay

#endif
