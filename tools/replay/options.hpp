// The command line of tolvane-replay as a plain struct, every option parsed
// and checked here.
#ifndef TOLVANE_TOOLS_OPTIONS_HPP
#define TOLVANE_TOOLS_OPTIONS_HPP

#include <cstdint>
#include <string>

#include "axes.hpp"
#include "settings_options.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

enum class GyroUnit { kDegPerUnit, kDegPerSecond, kRadPerSecond, kRadPerUnit };

// The unit names the command line takes, in the order its help and its
// messages list them.
struct TimeUnitName {
    const char* name;
    double ticksPerSecond;
};
inline constexpr TimeUnitName kTimeUnits[] = {{"ns", 1e9}, {"us", 1e6}, {"ms", 1e3}, {"s", 1.0}};
struct GyroUnitName {
    const char* name;
    GyroUnit unit;
};
inline constexpr GyroUnitName kGyroUnits[] = {{"deg/unit", GyroUnit::kDegPerUnit},
                                              {"deg/s", GyroUnit::kDegPerSecond},
                                              {"rad/s", GyroUnit::kRadPerSecond},
                                              {"rad/unit", GyroUnit::kRadPerUnit}};

struct Options {
    bool help = false;  // -h: print UsageText() and do nothing else
    std::string input;
    std::string output = "-";
    bool check = false;             // --check: judge the recording instead of replaying it
    bool json = false;              // --json: the check's report as one JSON object
    double fileTicks = 1e3;         // timestamp ticks per second
    bool timeUnitGiven = false;     // --time-unit or --gap-unit given, or the column names the unit
    bool timeUnitOption = false;    // --time-unit given
    bool timeUnitResolved = false;  // ResolveTimeUnit has settled fileTicks
    double gapTicks = 0.0;          // gap ticks per second; ParseOptions sets it to fileTicks when not given
    bool haveGapUnit = false;
    bool haveFirstGap = false;
    int64_t firstGap = 0;
    GyroUnit gyro = GyroUnit::kDegPerUnit;
    vec gyroBias{0, 0, 0};      // file units and columns, subtracted before anything else
    bool gyroBiasAuto = false;  // --gyro-bias auto: measured over the first still period
    SignedAxes gyroAxes;        // applied to the file's gyroscope columns
    SignedAxes accAxes;         // ... accelerometer columns
    double accScale = 1.0;
    vec magOffset{0, 0, 0};  // file units, subtracted before any scaling
    SignedAxes magAxes;      // applied to the magnetometer columns after the offset
    double magScale = 1.0;
    bool magAuto = false;
    bool magNormalize = false;
    bool exchangeAccMag = false;  // --exchange acc-mag: each sensor read from the other's columns
    long identityRow = 0;         // 0: not given
    bool haveIdentityTime = false;
    double identityTime = 0.0;
    long recordsRow = 0;  // 0: not given
    bool haveAccRef = false, haveMagRef = false;
    vec accRef{}, magRef{};
    bool frameEnu = false;  // --frame enu: references of an east-north-up frame
    bool haveInclination = false, haveDeclination = false;
    double inclination = 0, declination = 0;  // degrees: down from the horizontal, east of north
    int calibrations = 0;                     // calibration options given
    long truthLag = 0;
    bool scoreSmoothed = false;
    int vertical = -1;          // 0, 1, 2 for x, y, z; -1: nearest to the accelerometer reference
    bool withReadings = false;  // --with-readings: the output repeats the rows as read
    bool useFloat = false;
    bool quiet = false;
    SettingsOptions settings;  // --settings and the single settings
};

// Throws UsageError naming the option at fault. The timestamps' unit may
// still change with the recording's header (ResolveTimeUnit).
Options ParseOptions(int argc, const char* const* argv);

// The options with option words appended, as a command line ending in them
// reads ("--mag-axes y,x,z --acc-scale 9.8": a later option wins); throws
// UsageError for words the command line refuses. The check tries its fixes so.
Options Amended(const Options& o, const std::string& words);

// The time unit a timestamp column's name gives: a name ending in _s, _ms,
// _us or _ns (t_ns), or one of those alone; 0 when it names none.
double TicksNamedBy(const std::string& columnName);

// Settles the timestamps' unit once the header is known: --time-unit, else
// the unit the column's name gives, else ms; the gaps' unit defaults to it.
// Returns a warning when --time-unit contradicts the name, else "".
std::string ResolveTimeUnit(Options& o, const std::string& columnName);

}  // namespace replay

#endif
