// The estimator's settings on the command line: a preset and the single
// settings, which override the preset's values whatever their order.
#ifndef TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP
#define TOLVANE_TOOLS_SETTINGS_OPTIONS_HPP

#include <string>

#include "tolvane/tolvane_estimator.h"

namespace replay {

struct Options;

struct SettingsOptions {
    bool preset = false;          // --settings given
    bool tracking = false;        // --settings tracking (else documented)
    bool haveLimit = false;       // --correction-limit DEG_PER_S
    double limitPerSecond = 0.0;  //   0: no limit
    int accLengthTerm = -1;       // --acc-length-term: -1 not given, 0 off, 1 on
    int accWindow = 0;            // --acc-window N: 0 not given
    int magWindow = 0;            // --mag-window N: 0 not given
};

// Stores the value of the option `name` (one of these); throws UsageError
// for a bad value.
void SetSettingsOption(const std::string& name, const std::string& value, SettingsOptions* out);

// Whether any of these options was given; without any a replay leaves the
// estimator's settings as they are.
bool AnySettingGiven(const SettingsOptions& s);

// Gives e the settings of the options: the preset with the single settings
// over it, the limit converted from degrees per second to degrees per gap
// unit. A limit needs the gap's unit to be known (named by an option or by
// the timestamp column); throws UsageError when it is not, or when the
// estimator refuses the settings.
void ApplySettings(const Options& opt, TVE_Estimator* e);

// The settings in words, the limit in degrees per second.
std::string DescribeSettings(const TVE_Settings& s, double gapTicksPerSecond);

}  // namespace replay

#endif
