/* Tolvane: nine-axis orientation estimation, C interface.
 *
 * The C-linkage entry points a host binds by name (Unity P/Invoke, an NDK
 * app, plain C), the single-precision records they exchange, and the
 * double-precision quaternion and history record. Every call
 * must come from one thread at a time; the library holds one estimator in
 * global data and needs no initialisation.
 *
 * Units: accelerometer with gravity of magnitude 9.8, magnetometer of
 * magnitude 1, angular rate in degrees per unit of the time gap, time gap a
 * signed 64-bit count in the host's unit. Quaternions are x, y, z, w.
 */
#ifndef TOLVANE_TOLVANE_H
#define TOLVANE_TOLVANE_H

#include <stddef.h>
#include <stdint.h>

/* The library's Android build compiles its own definitions protected: still
 * exported, and bound inside the library as its -Bsymbolic link binds them
 * anyway; its code then reaches the exported globals and functions directly
 * instead of through the GOT. Hosts see default visibility. */
#ifdef TOLVANE_PROTECTED_EXPORTS
#define TOLVANE_API __attribute__((visibility("protected")))
#else
#define TOLVANE_API __attribute__((visibility("default")))
#endif

/* Layout checks. C99 has no _Static_assert: there an array type of size -1
 * stops the build instead (one typedef name per line). */
#if defined(__cplusplus)
#define TOLVANE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TOLVANE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
#define TOLVANE_STATIC_ASSERT_NAME(line) tolvane_layout_check_##line
#define TOLVANE_STATIC_ASSERT_AT(line) TOLVANE_STATIC_ASSERT_NAME(line)
#define TOLVANE_STATIC_ASSERT(cond, msg) typedef char TOLVANE_STATIC_ASSERT_AT(__LINE__)[(cond) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vec {
    double x, y, z;
} vec;

typedef struct vecf {
    float x, y, z;
} vecf;

typedef struct quatf {
    float x, y, z, w; /* w is the scalar part */
} quatf;

typedef struct quat {
    double x, y, z, w; /* w is the scalar part; the identity is (0, 0, 0, 1) */
} quat;

/* One history record. The pipeline runs one sample behind the host: the
 * record built by a call holds the previous call's accelerometer and
 * magnetometer samples and the mean of the previous and current angular rate. */
typedef struct State {
    int64_t reserved0;
    vec acc;         /* raw accelerometer sample */
    vec accFiltered; /* smoothed accelerometer vector */
    double reserved1;
    vec gyr;         /* mean angular rate over the step */
    vec mag;         /* raw magnetometer sample */
    vec magFiltered; /* smoothed magnetometer vector */
    quat q;          /* fused orientation: sensor frame to reference frame */
    quat qSmoothed;  /* smoothed orientation */
    double variance; /* uncertainty of q */
} State;

/* Single-precision copy of one history record. Bytes 108..111 are padding. */
typedef struct Statef {
    int64_t reserved0;
    vecf acc;         /* raw accelerometer sample */
    vecf accFiltered; /* smoothed accelerometer vector */
    float reserved1;
    vecf gyr;         /* mean angular rate over the step */
    vecf mag;         /* raw magnetometer sample */
    vecf magFiltered; /* smoothed magnetometer vector */
    quatf q;          /* fused orientation: sensor frame to reference frame */
    quatf qSmoothed;  /* smoothed orientation */
    float variance;   /* uncertainty of q */
} Statef;

TOLVANE_STATIC_ASSERT(sizeof(vec) == 24, "vec is three doubles");
TOLVANE_STATIC_ASSERT(sizeof(vecf) == 12, "vecf is three floats");
TOLVANE_STATIC_ASSERT(sizeof(quatf) == 16, "quatf is four floats");
TOLVANE_STATIC_ASSERT(sizeof(quat) == 32, "quat is four doubles");
TOLVANE_STATIC_ASSERT(sizeof(State) == 208, "State is 26 eight-byte words");
TOLVANE_STATIC_ASSERT(offsetof(State, acc) == 8, "State.acc");
TOLVANE_STATIC_ASSERT(offsetof(State, accFiltered) == 32, "State.accFiltered");
TOLVANE_STATIC_ASSERT(offsetof(State, reserved1) == 56, "State.reserved1");
TOLVANE_STATIC_ASSERT(offsetof(State, gyr) == 64, "State.gyr");
TOLVANE_STATIC_ASSERT(offsetof(State, mag) == 88, "State.mag");
TOLVANE_STATIC_ASSERT(offsetof(State, magFiltered) == 112, "State.magFiltered");
TOLVANE_STATIC_ASSERT(offsetof(State, q) == 136, "State.q");
TOLVANE_STATIC_ASSERT(offsetof(State, qSmoothed) == 168, "State.qSmoothed");
TOLVANE_STATIC_ASSERT(offsetof(State, variance) == 200, "State.variance");
TOLVANE_STATIC_ASSERT(sizeof(Statef) == 112, "Statef is 108 bytes of members plus padding");
TOLVANE_STATIC_ASSERT(offsetof(Statef, acc) == 8, "Statef.acc");
TOLVANE_STATIC_ASSERT(offsetof(Statef, accFiltered) == 20, "Statef.accFiltered");
TOLVANE_STATIC_ASSERT(offsetof(Statef, reserved1) == 32, "Statef.reserved1");
TOLVANE_STATIC_ASSERT(offsetof(Statef, gyr) == 36, "Statef.gyr");
TOLVANE_STATIC_ASSERT(offsetof(Statef, mag) == 48, "Statef.mag");
TOLVANE_STATIC_ASSERT(offsetof(Statef, magFiltered) == 60, "Statef.magFiltered");
TOLVANE_STATIC_ASSERT(offsetof(Statef, q) == 72, "Statef.q");
TOLVANE_STATIC_ASSERT(offsetof(Statef, qSmoothed) == 88, "Statef.qSmoothed");
TOLVANE_STATIC_ASSERT(offsetof(Statef, variance) == 104, "Statef.variance");

/* Feed one sample; returns the fused orientation. A time gap of 0 or less,
 * or a reading that is not finite or beyond 1e30 in magnitude, is refused. */
TOLVANE_API quatf TV_Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap);
/* Capture the reference pose from the latest readings. With a zero
 * magnetometer reading it re-centres and keeps the field reference. */
TOLVANE_API void TV_SetIdentity(void);
TOLVANE_API vecf TV_GetGyrOld_f(void);
TOLVANE_API Statef TV_GetLastState_f(void);
TOLVANE_API vecf TV_GetAccIdentity_f(void);
TOLVANE_API vecf TV_GetMagIdentity_f(void);
TOLVANE_API void TV_SetAccIdentity(vec v);
TOLVANE_API void TV_SetMagIdentity(vec v);

#ifdef __cplusplus
}
#endif

#endif
