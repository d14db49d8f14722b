// What a host may choose about the fusion step and the smoothing windows.
//
// The documented algorithm is one fixed choice of these. The exported
// globals' storage answers its settings with constants (DocumentedSettings),
// so that the plain entries' code and bits are those of an estimator without
// settings; an estimator object runs the same step with the values it holds
// (FusionSettings, in its EstimatorState).
#ifndef TOLVANE_FUSION_SETTINGS_H
#define TOLVANE_FUSION_SETTINGS_H

#include <cmath>
#include <type_traits>

#include "fusion/smoothing.h"

struct FusionSettings {
    // Degrees per unit of the time gap by which the step may turn toward the
    // references, in the blend and again in the correction; 0: no limit.
    double correctionLimit;
    // Whether the accelerometer's rating counts the deviation of its length
    // from gravity's.
    bool accLengthTerm;
    // Samples in each smoothing window: 1 .. ACC_WINDOW and 1 .. MAG_WINDOW.
    // A window of one sample passes the newest sample through unchanged.
    int accWindow;
    int magWindow;
};

// The documented algorithm as compile-time constants. The window sizes are
// types of their own, so that the smoothing picks its fixed-size form.
struct DocumentedSettings {
    static constexpr double correctionLimit = 0.0;
    static constexpr bool accLengthTerm = true;
    static constexpr std::integral_constant<int, ACC_WINDOW> accWindow{};
    static constexpr std::integral_constant<int, MAG_WINDOW> magWindow{};
};

constexpr FusionSettings DOCUMENTED_SETTINGS = {DocumentedSettings::correctionLimit,
                                                DocumentedSettings::accLengthTerm,
                                                DocumentedSettings::accWindow, DocumentedSettings::magWindow};

inline bool IsDocumented(const FusionSettings& s) {
    return s.correctionLimit == DOCUMENTED_SETTINGS.correctionLimit &&
           s.accLengthTerm == DOCUMENTED_SETTINGS.accLengthTerm &&
           s.accWindow == DOCUMENTED_SETTINGS.accWindow && s.magWindow == DOCUMENTED_SETTINGS.magWindow;
}

// The correction-rate limit of the tracking preset, in degrees per second.
constexpr double TRACKING_LIMIT_PER_SECOND = 5.7;

// The tracking preset: the correction limited to 5.7 degrees per second, the
// accelerometer's length left out of its rating, and a magnetometer window of
// one sample. The library does not know the unit of the time gap, so the
// host names it in ticks per second (1e6 for microseconds). False, and
// nothing written, when ticksPerSecond is not a finite positive number.
inline bool TrackingSettings(double ticksPerSecond, FusionSettings* out) {
    if (!(ticksPerSecond > 0.0) || !std::isfinite(ticksPerSecond)) return false;
    *out = {TRACKING_LIMIT_PER_SECOND / ticksPerSecond, false, ACC_WINDOW, 1};
    return true;
}

// Whether every field lies in its range: a limit that is 0 or a finite
// positive number, and window sizes the records hold.
inline bool SettingsAreValid(const FusionSettings& s) {
    return s.correctionLimit >= 0.0 && std::isfinite(s.correctionLimit) && s.accWindow >= 1 &&
           s.accWindow <= ACC_WINDOW && s.magWindow >= 1 && s.magWindow <= MAG_WINDOW;
}

#endif
