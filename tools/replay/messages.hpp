// Messages on standard error, with every byte outside printable ASCII shown
// escaped: file names and field text are echoed, and must not drive the
// terminal.
#ifndef TOLVANE_TOOLS_MESSAGES_HPP
#define TOLVANE_TOOLS_MESSAGES_HPP

#include <cstdio>
#include <string>

#include "text.hpp"

namespace replay {

// A complete message, its lines already prefixed.
inline void SayRaw(const std::string& message) {
    std::fprintf(stderr, "%s\n", Printable(message, true).c_str());
}

// One line, prefixed with the tool's name.
inline void Say(const std::string& line) { SayRaw("tolvane-replay: " + line); }

}  // namespace replay

#endif
