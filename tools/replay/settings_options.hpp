// The estimator's settings on the command line: a preset and the single
// settings, which override the preset's values whatever their order.
#ifndef TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP
#define TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP

#include <functional>
#include <string>

#include "tolvane/tolvane_estimator.h"

namespace replay {

struct SettingsOptions {
    bool preset = false;          // --settings given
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

// Whether any of these options was given: the replay then runs on an
// estimator object that holds the settings.
bool AnySettingGiven(const SettingsOptions& s);

// A limit in degrees per second needs the gap's unit named on the command
// line (unitGiven); throws UsageError when it is not.
void CheckSettingsUnit(const SettingsOptions& s, bool unitGiven);

// The settings in words, the limit in degrees per second.
std::string DescribeSettings(const TVE_Settings& s, double gapTicksPerSecond);

}  // namespace replay

#endif
