/* Tolvane estimator objects: independent estimators in one process.
 *
 * Each object owns its whole estimator state (history, held samples,
 * smoothing windows, references); the plain TV_ entries of libTolvane.so are
 * a separate default estimator that no object call ever touches, and this
 * library does not use libTolvane.so at all. Every entry takes the object
 * first and otherwise the parameters and result of the library entry of the
 * same name without TVE_ (TVE_Update_f and TV_Update_f / Update_f,
 * TVE_GetLastState_f and GetLastState_f, ...), and gives the same bits.
 *
 *     TVE_Estimator* e = TVE_Create();
 *     quatf q = TVE_Update_f(e, acc, gyr, mag, gap);
 *     TVE_Destroy(e);
 *
 * Threads: an object may be used from any thread; calls on one object are
 * serialised by that object's own lock (priority-inheriting on Linux, a plain
 * mutex on Android), and calls on different objects run in parallel. A fork()
 * waits for calls in progress, and the child can use every object.
 *
 * Handles: an entry given a destroyed or unknown handle (or NULL) changes
 * nothing; it returns all-zero values (the zero quaternion, a record of zeros)
 * and TVE_RecordCount returns -1. Destroying twice is harmless.
 *
 * Link with -ltolvane_estimator.
 */
#ifndef TOLVANE_TOLVANE_ESTIMATOR_H
#define TOLVANE_TOLVANE_ESTIMATOR_H

#include "tolvane/tolvane.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVE_Estimator TVE_Estimator;

/* Settings of an object's fusion step. A new object runs the documented
 * algorithm, bit for bit as the plain entries; these settings change it.
 *
 * The caller sets size to sizeof(TVE_Settings) (TVE_SETTINGS_SIZE). The
 * entries that fill a TVE_Settings write the fields this version knows and set
 * size to TVE_SETTINGS_SIZE; TVE_SetSettings takes only that size. Settings
 * may be changed between updates; TVE_Reset keeps them. */
typedef struct TVE_Settings {
    uint32_t size; /* sizeof(TVE_Settings) */
    /* 1: the accelerometer's length is rated (documented); 0: left out. */
    int32_t accLengthTerm;
    /* Degrees per unit of the time gap by which a step may turn toward the
     * references, in the blend and again in the correction; 0: no limit
     * (documented). A finite number >= 0. */
    double correctionLimit;
    /* Samples in each smoothing window: 1..5 for the accelerometer
     * (documented 5), 1..10 for the magnetometer (documented 10). A window of
     * one sample passes the newest sample through unchanged. Changing a size
     * empties that window: it passes samples through until it holds that
     * many again. */
    int32_t accWindow;
    int32_t magWindow;
} TVE_Settings;
#define TVE_SETTINGS_SIZE 24u
/* Checked where the language has static assertions: C99's stand-in names its
 * checks by line, and those of tolvane.h take the same names. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
TOLVANE_STATIC_ASSERT(sizeof(TVE_Settings) == TVE_SETTINGS_SIZE, "TVE_Settings is 24 bytes");
TOLVANE_STATIC_ASSERT(offsetof(TVE_Settings, accLengthTerm) == 4, "TVE_Settings.accLengthTerm");
TOLVANE_STATIC_ASSERT(offsetof(TVE_Settings, correctionLimit) == 8, "TVE_Settings.correctionLimit");
TOLVANE_STATIC_ASSERT(offsetof(TVE_Settings, accWindow) == 16, "TVE_Settings.accWindow");
TOLVANE_STATIC_ASSERT(offsetof(TVE_Settings, magWindow) == 20, "TVE_Settings.magWindow");
#endif

/* Results of the settings entries. */
#define TVE_OK 0
#define TVE_ERROR_HANDLE (-1) /* not a live handle: nothing changed */
#define TVE_ERROR_SIZE (-2)   /* NULL settings or a size this version does not take */
#define TVE_ERROR_VALUE (-3)  /* a field out of its range: nothing changed */

// BEGIN GENERATED estimator.declarations by bindings/glue/generate.py from the lists; edit those
// clang-format off

/* A new estimator holding the state of a freshly loaded library; NULL when
 * out of memory. */
TOLVANE_API TVE_Estimator* TVE_Create(void);

/* Frees e. NULL, a destroyed or an unknown handle is ignored. */
TOLVANE_API void TVE_Destroy(TVE_Estimator* e);

/* Puts e back to the state of a freshly loaded library; its settings stay. */
TOLVANE_API void TVE_Reset(TVE_Estimator* e);

/* The number of history records (0 to 200): an update that was accepted
 * raises it until the ring is full, so comparing it before and after an
 * update tells whether the library took the sample. The C entry gives -1 for
 * a handle that is not live. */
TOLVANE_API int TVE_RecordCount(const TVE_Estimator* e);

/* Gives e the settings s. */
TOLVANE_API int TVE_SetSettings(TVE_Estimator* e, const TVE_Settings* s);

/* Writes e's settings into out. */
TOLVANE_API int TVE_GetSettings(TVE_Estimator* e, TVE_Settings* out);

/* Writes the documented settings into out. */
TOLVANE_API int TVE_DocumentedSettings(TVE_Settings* out);

/* Writes the "tracking" preset into out: the correction limited to 5.7
 * degrees per second, the accelerometer's length left out of its rating and a
 * magnetometer window of one sample. The library does not know the unit of
 * the time gap: ticksPerSecond is the host's (1e6 for microseconds; a finite
 * number > 0, else TVE_ERROR_VALUE). */
TOLVANE_API int TVE_TrackingSettings(TVE_Settings* out, double ticksPerSecond);

/* The object forms of the library's entries, in the order of their list. */
TOLVANE_API quat TVE_Update(TVE_Estimator* e, vec acc, vec gyr, vec mag, int64_t timeGap);
TOLVANE_API State TVE_GetLastState(TVE_Estimator* e);
TOLVANE_API State TVE_GetSecondLastState(TVE_Estimator* e);
TOLVANE_API vec TVE_GetAccOld(TVE_Estimator* e);
TOLVANE_API vec TVE_GetGyrOld(TVE_Estimator* e);
TOLVANE_API vec TVE_GetMagOld(TVE_Estimator* e);
TOLVANE_API quatf TVE_Update_f(TVE_Estimator* e, vecf acc, vecf gyr, vecf mag, int64_t timeGap);
TOLVANE_API Statef TVE_GetLastState_f(TVE_Estimator* e);
TOLVANE_API Statef TVE_GetSecondLastState_f(TVE_Estimator* e);
TOLVANE_API vecf TVE_GetAccOld_f(TVE_Estimator* e);
TOLVANE_API vecf TVE_GetGyrOld_f(TVE_Estimator* e);
TOLVANE_API vecf TVE_GetMagOld_f(TVE_Estimator* e);
TOLVANE_API void TVE_SetIdentity(TVE_Estimator* e);
TOLVANE_API void TVE_SetIdentityAccordingToRecords(TVE_Estimator* e);
TOLVANE_API vec TVE_GetAccIdentity(TVE_Estimator* e);
TOLVANE_API vec TVE_GetMagIdentity(TVE_Estimator* e);
TOLVANE_API void TVE_SetAccIdentity(TVE_Estimator* e, vec v);
TOLVANE_API void TVE_SetMagIdentity(TVE_Estimator* e, vec v);
TOLVANE_API vecf TVE_GetAccIdentity_f(TVE_Estimator* e);
TOLVANE_API vecf TVE_GetMagIdentity_f(TVE_Estimator* e);
TOLVANE_API void TVE_SetAccIdentity_f(TVE_Estimator* e, vecf v);
TOLVANE_API void TVE_SetMagIdentity_f(TVE_Estimator* e, vecf v);
// clang-format on
// END GENERATED estimator.declarations

#ifdef __cplusplus
}
#endif

#endif
