// tolvane-replay --check: reads the recording as a replay would, judges it
// and prints the report.
#ifndef TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP
#define TOLVANE_TOOLS_CHECK_CHECK_COMMAND_HPP

#include "replay/options.hpp"

namespace check {

// Prints the report (on standard output, or to -o); returns the exit status:
// 0 when no error was found, 3 otherwise. A recording of which the library
// would take no row fails as its replay does, with status 1.
int RunCheck(const replay::Options& opt);

}  // namespace check

#endif
