// Tolvane: nine-axis orientation estimation, C++ interface.
//
// The smoothing window's type, the exported functions with ordinary C++
// linkage (global scope: the mangled names are what a host binds) and the
// exported globals. Includes the C interface as well.
#ifndef TOLVANE_TOLVANE_HPP
#define TOLVANE_TOLVANE_HPP

#include <cstddef>
#include <cstdint>

#include "tolvane/tolvane.h"

// Smoothing window of N slots: fixed per-slot weights, the last sample written
// to each slot, and the running sample counter.
template <int N>
struct FilterWindow {
    double weights[N];
    vec samples[N];
    int32_t count;
};

static_assert(sizeof(FilterWindow<5>) == 168, "accelerometer window");
static_assert(offsetof(FilterWindow<5>, samples) == 40, "accelerometer window samples");
static_assert(offsetof(FilterWindow<5>, count) == 160, "accelerometer window count");
static_assert(sizeof(FilterWindow<10>) == 328, "magnetometer window");
static_assert(offsetof(FilterWindow<10>, samples) == 80, "magnetometer window samples");
static_assert(offsetof(FilterWindow<10>, count) == 320, "magnetometer window count");

// --- Precision conversions ---------------------------------------------------
TOLVANE_API vec ftovec(vecf v);
TOLVANE_API vecf tofvec(vec v);
TOLVANE_API quat ftoquat(quatf q);
TOLVANE_API quatf tofquat(quat q);

// --- Update step and history --------------------------------------------------
TOLVANE_API quat o0Update(vec acc, vec gyr, vec mag, int64_t timeGap);
TOLVANE_API quat Update(vec acc, vec gyr, vec mag, int64_t timeGap);
TOLVANE_API State GetLastState();
TOLVANE_API State GetSecondLastState();
TOLVANE_API vec GetAccOld();
TOLVANE_API vec GetGyrOld();
TOLVANE_API vec GetMagOld();

// --- Single-precision forms ---------------------------------------------------
TOLVANE_API quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap);
TOLVANE_API Statef GetLastState_f();
TOLVANE_API Statef GetSecondLastState_f();
TOLVANE_API vecf GetAccOld_f();
TOLVANE_API vecf GetGyrOld_f();
TOLVANE_API vecf GetMagOld_f();

// --- Smoothing filter ---------------------------------------------------------
TOLVANE_API double QuarterCircleIntegration(double x);
TOLVANE_API void InitIntegration(double* weights, int n);
TOLVANE_API vec FilterUpdate(vec* samples, double* weights, int* count, int n, vec v);

// --- Reference orientation ----------------------------------------------------
TOLVANE_API quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t);
TOLVANE_API quat FormQuaternion_q(quat q, vec ref, vec meas, double weight);

// --- Reference calibration ----------------------------------------------------
TOLVANE_API void SetIdentity();
TOLVANE_API void SetIdentityAccordingToRecords();
TOLVANE_API vec GetAccIdentity();
TOLVANE_API vec GetMagIdentity();
TOLVANE_API void SetAccIdentity(vec v);
TOLVANE_API void SetMagIdentity(vec v);
TOLVANE_API vecf GetAccIdentity_f();
TOLVANE_API vecf GetMagIdentity_f();
TOLVANE_API void SetAccIdentity_f(vecf v);
TOLVANE_API void SetMagIdentity_f(vecf v);

// --- Diagnostics --------------------------------------------------------------
class TOLVANE_API Tolvane {
public:
    Tolvane();
    ~Tolvane();
    // Logs and returns the processor ABI the library was built for.
    const char* getPlatformABI();
};
// Does nothing. It shares the class's name, so declare an object with
// `class Tolvane diagnostics;`. Both names are part of the interface; the
// warning that the function hides the constructor is silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
extern "C" TOLVANE_API void Tolvane();
#pragma GCC diagnostic pop

// --- Exported globals (one estimator, alive while the library is loaded) ------
constexpr int TOLVANE_HISTORY_SIZE = 200;

extern TOLVANE_API State States[TOLVANE_HISTORY_SIZE];  // the history ring
extern TOLVANE_API State* state;                        // newest record
extern TOLVANE_API State* last;                         // second-newest record
extern TOLVANE_API int32_t statesNum;                   // records taken, 0..200
extern TOLVANE_API vec AccOld;                          // samples of the most recent call
extern TOLVANE_API vec GyrOld;
extern TOLVANE_API vec MagOld;
extern TOLVANE_API int64_t TimeGapOld;
extern TOLVANE_API FilterWindow<5> accfilter;
extern TOLVANE_API FilterWindow<10> magfilter;
extern TOLVANE_API vec AccIdentity;  // reference pose: accelerometer
extern TOLVANE_API vec MagIdentity;  // reference pose: magnetometer

#endif
