/*
 * Parses the settings options into a record and later lays them over a preset to give the
 * estimator one complete set. Parsing notes only what was given; the defaults mark what was not.
 * ApplySettings puts the values together, which is why the order of different options does not
 * matter.
 */
#include "settings_options.hpp"

#include <cmath>
#include <cstdio>

#include "options.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

int Window(const std::string& opt, const std::string& s, int most) {
    int64_t n;
    // The range is checked before the cast, so narrowing to int loses nothing. As 0 is refused, it
    // can stand for "not given" in the window fields.
    if (!ParseInt64(s, &n) || n < 1 || n > most)
        throw UsageError(opt + ": expected a window of 1 to " + std::to_string(most) + " samples, got '" + s +
                         "'");
    return static_cast<int>(n);
}

}  // namespace

void SetSettingsOption(const std::string& name, const std::string& s, SettingsOptions* out) {
    if (name == "--settings") {
        if (s != "tracking" && s != "documented")
            throw UsageError("--settings: expected documented or tracking, got '" + s + "'");
        out->preset = true;
        out->tracking = s == "tracking";
    } else if (name == "--correction-limit") {
        // The negated comparison also refuses NaN, which a plain "< 0" would let through.
        // haveLimit is set only after the value has passed.
        if (!ParseDouble(s, &out->limitPerSecond) || !(out->limitPerSecond >= 0) ||
            !std::isfinite(out->limitPerSecond))
            throw UsageError("--correction-limit: expected degrees per second >= 0 (0: no limit), got '" + s +
                             "'");
        out->haveLimit = true;
    } else if (name == "--acc-length-term") {
        if (s != "on" && s != "off")
            throw UsageError("--acc-length-term: expected on or off, got '" + s + "'");
        out->accLengthTerm = s == "on";
    } else if (name == "--acc-window") {
        out->accWindow = Window(name, s, 5);
    } else if (name == "--mag-window") {
        out->magWindow = Window(name, s, 10);
    }
}

bool AnySettingGiven(const SettingsOptions& s) {
    // A limit of 0 still counts through haveLimit, and "off" through 0 >= 0.
    return s.preset || s.haveLimit || s.accLengthTerm >= 0 || s.accWindow || s.magWindow;
}

void ApplySettings(const Options& opt, TVE_Estimator* e) {
    const SettingsOptions& s = opt.settings;
    // A limit given by itself decides here: tracking with --correction-limit 0 does not demand a
    // named unit.
    const bool limited = s.haveLimit ? s.limitPerSecond > 0 : s.tracking;
    if (limited && !opt.timeUnitGiven)
        throw UsageError(std::string(s.haveLimit ? "--correction-limit" : "--settings tracking") +
                         " is in degrees per second: name the unit of the time gap with --time-unit or "
                         "--gap-unit (or a timestamp column such as t_us)");
    TVE_Settings r{};
    r.size = TVE_SETTINGS_SIZE;
    if (s.tracking ? TVE_TrackingSettings(&r, opt.gapTicks) != TVE_OK : TVE_DocumentedSettings(&r) != TVE_OK)
        throw UsageError("--settings tracking: the gap unit has no finite number of ticks per second");
    // Degrees per second over gap units per second: 5 deg/s with microsecond gaps (1e6 per second)
    // becomes 5e-6 per unit. A limit of 0 stays 0.
    if (s.haveLimit) r.correctionLimit = s.limitPerSecond / opt.gapTicks;
    if (s.accLengthTerm >= 0) r.accLengthTerm = s.accLengthTerm;
    if (s.accWindow) r.accWindow = s.accWindow;
    if (s.magWindow) r.magWindow = s.magWindow;
    if (TVE_SetSettings(e, &r) != TVE_OK)
        throw UsageError("the estimator refused the settings: " + DescribeSettings(r, opt.gapTicks));
}

std::string DescribeSettings(const TVE_Settings& s, double gapTicksPerSecond) {
    char b[200];
    // Multiplying undoes the division in ApplySettings, so 5e-6 at 1e6 units per second prints as
    // 5.
    std::snprintf(b, sizeof b, "correction limit %.6g deg/s, accelerometer length term %s, windows %d and %d",
                  s.correctionLimit * gapTicksPerSecond, s.accLengthTerm ? "on" : "off", s.accWindow,
                  s.magWindow);
    return b;
}

}  // namespace replay
