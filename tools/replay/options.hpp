// The command line of tolvane-replay as a plain struct, every option parsed
// and checked here.
#ifndef TOLVANE_TOOLS_OPTIONS_HPP
#define TOLVANE_TOOLS_OPTIONS_HPP

#include <cstdint>
#include <string>

#include "tolvane/tolvane.hpp"

namespace replay {

enum class GyroUnit { kDegPerUnit, kDegPerSecond, kRadPerSecond, kRadPerUnit };

struct Options {
    bool help = false;  // -h: print UsageText() and do nothing else
    std::string input;
    std::string output = "-";
    double fileTicks = 1e3;  // timestamp ticks per second
    double gapTicks = 0.0;   // gap ticks per second; ParseOptions sets it to fileTicks when not given
    bool haveGapUnit = false;
    bool haveFirstGap = false;
    int64_t firstGap = 0;
    GyroUnit gyro = GyroUnit::kDegPerUnit;
    double magScale = 1.0;
    bool magAuto = false;
    bool magNormalize = false;
    long identityRow = 0;  // 0: not given
    bool haveIdentityTime = false;
    double identityTime = 0.0;
    long recordsRow = 0;  // 0: not given
    bool haveAccRef = false, haveMagRef = false;
    vec accRef{}, magRef{};
    long truthLag = 0;
    bool scoreSmoothed = false;
    int vertical = -1;  // 0, 1, 2 for x, y, z; -1: nearest to the accelerometer reference
    bool useFloat = false;
    bool quiet = false;
};

// Throws UsageError naming the option at fault.
Options ParseOptions(int argc, const char* const* argv);

const char* UsageText();

}  // namespace replay

#endif
