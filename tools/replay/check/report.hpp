// The check's output: a readable report, or one JSON object.
#ifndef TOLVANE_TOOLS_CHECK_REPORT_HPP
#define TOLVANE_TOOLS_CHECK_REPORT_HPP

#include <string>

#include "check/recording_check.hpp"

namespace check {

std::string TextReport(const std::string& input, const CheckResult& r);
std::string JsonReport(const CheckResult& r);

}  // namespace check

#endif
