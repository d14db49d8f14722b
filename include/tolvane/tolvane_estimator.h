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

// BEGIN GENERATED estimator.declarations by bindings/glue/generate.py from the lists; edit those
// clang-format off

/* A new estimator holding the state of a freshly loaded library; NULL when
 * out of memory. */
TOLVANE_API TVE_Estimator* TVE_Create(void);

/* Frees e. NULL, a destroyed or an unknown handle is ignored. */
TOLVANE_API void TVE_Destroy(TVE_Estimator* e);

/* Puts the estimator back to the state of a freshly loaded library. */
TOLVANE_API void TVE_Reset(TVE_Estimator* e);

/* The number of history records (0 to 200): an update that was accepted
 * raises it until the ring is full, so comparing it before and after an
 * update tells whether the library took the sample. The C entry gives -1 for
 * a handle that is not live. */
TOLVANE_API int TVE_RecordCount(const TVE_Estimator* e);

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
