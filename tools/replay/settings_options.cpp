#include "settings_options.hpp"

#include <cmath>
#include <cstdio>

#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

int ParseWindow(const std::string& opt, const std::string& s, int most) {
    int64_t n;
    if (!ParseInt64(s, &n) || n < 1 || n > most)
        throw UsageError(opt + ": expected a window of 1 to " + std::to_string(most) + " samples, got '" + s +
                         "'");
    return static_cast<int>(n);
}

}  // namespace

bool ParseSettingsOption(const std::string& name, const std::function<std::string()>& value,
                         SettingsOptions* out) {
    if (name == "--settings") {
        const std::string s = value();
        if (s != "tracking" && s != "documented")
            throw UsageError("--settings: expected documented or tracking, got '" + s + "'");
        out->preset = true;
        out->tracking = s == "tracking";
    } else if (name == "--correction-limit") {
        const std::string s = value();
        if (!ParseDouble(s, &out->limitPerSecond) || !(out->limitPerSecond >= 0) ||
            !std::isfinite(out->limitPerSecond))
            throw UsageError("--correction-limit: expected degrees per second >= 0 (0: no limit), got '" + s +
                             "'");
        out->haveLimit = true;
    } else if (name == "--acc-length-term") {
        const std::string s = value();
        if (s != "on" && s != "off")
            throw UsageError("--acc-length-term: expected on or off, got '" + s + "'");
        out->accLengthTerm = s == "on";
    } else if (name == "--acc-window") {
        out->accWindow = ParseWindow(name, value(), 5);
    } else if (name == "--mag-window") {
        out->magWindow = ParseWindow(name, value(), 10);
    } else {
        return false;
    }
    return true;
}

bool AnySettingGiven(const SettingsOptions& s) {
    return s.preset || s.haveLimit || s.accLengthTerm >= 0 || s.accWindow || s.magWindow;
}

void CheckSettingsUnit(const SettingsOptions& s, bool unitGiven) {
    const bool limited = s.haveLimit ? s.limitPerSecond > 0 : s.tracking;
    if (limited && !unitGiven)
        throw UsageError(std::string(s.haveLimit ? "--correction-limit" : "--settings tracking") +
                         " is in degrees per second: name the unit of the time gap with --time-unit or "
                         "--gap-unit");
}

std::string DescribeSettings(const TVE_Settings& s, double gapTicksPerSecond) {
    char b[200];
    std::snprintf(b, sizeof b, "correction limit %.6g deg/s, accelerometer length term %s, windows %d and %d",
                  s.correctionLimit * gapTicksPerSecond, s.accLengthTerm ? "on" : "off", s.accWindow,
                  s.magWindow);
    return b;
}

}  // namespace replay
