// The estimator's settings on the command line: a preset and the single
// settings, which override the preset's values whatever their order.
#ifndef TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP
#define TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP

#include <functional>
#include <string>

#include "fusion/settings.h"

namespace replay {

struct SettingsOptions {
    bool tracking = false;        // --settings tracking (else documented)
    bool haveLimit = false;       // --correction-limit DEG_PER_S
    double limitPerSecond = 0.0;  //   0: no limit
    int accLengthTerm = -1;       // --acc-length-term: -1 not given, 0 off, 1 on
    int accWindow = 0;            // --acc-window N: 0 not given
    int magWindow = 0;            // --mag-window N: 0 not given
};

// Takes the option `name` when it is one of these, reading its value with
// value(); false for any other option. Throws UsageError for a bad value.
bool ParseSettingsOption(const std::string& name, const std::function<std::string()>& value,
                         SettingsOptions* out);

// Whether s is the documented algorithm.
bool IsDocumented(const FusionSettings& s);

// The settings the replay runs with, the limit in degrees per gap unit
// (gapTicksPerSecond of them in a second). A limit needs the gap's unit
// given on the command line (unitGiven), or it throws UsageError.
FusionSettings ResolveSettings(const SettingsOptions& s, double gapTicksPerSecond, bool unitGiven);

// The settings in words, the limit in degrees per second.
std::string DescribeSettings(const FusionSettings& s, double gapTicksPerSecond);

}  // namespace replay

#endif
