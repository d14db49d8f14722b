/* Tolvane estimators: several independent estimator states in one process,
 * and the one lock that serialises every use of the library.
 *
 * libTolvane.so holds one estimator in its global data. An estimator object
 * keeps a whole copy of that state; activating it swaps its copy in, and
 * swaps out the copy of the estimator that was active. One call through an
 * estimator, from any thread:
 *
 *     TVE_Lock();
 *     TVE_Activate(e);
 *     q = TV_Update_f(acc, gyr, mag, gap);   (or any other library call)
 *     TVE_Unlock();
 *
 * Every binding in the process (C, C++, Python, C#, Java) takes the same
 * lock, so they may share the library. Link with -ltolvane_estimator
 * -lTolvane.
 */
#ifndef TOLVANE_TOLVANE_ESTIMATOR_H
#define TOLVANE_TOLVANE_ESTIMATOR_H

#include "tolvane/tolvane.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVE_Estimator TVE_Estimator;

/* A new estimator holding the state of a freshly loaded library; NULL when
 * out of memory. */
TOLVANE_API TVE_Estimator* TVE_Create(void);
/* Frees e; NULL is allowed. Destroying the active estimator leaves none
 * active (the library's globals keep its last state until the next
 * activation overwrites them). */
TOLVANE_API void TVE_Destroy(TVE_Estimator* e);
/* Makes e's state the library's live state: the live state is saved into the
 * estimator that was active, and e's is restored. Nothing is copied when e is
 * active already. Call it with the lock held. TVE_Activate(NULL) saves the
 * live state into the active estimator and leaves none active. */
TOLVANE_API void TVE_Activate(TVE_Estimator* e);
/* Puts e back to the state of a freshly loaded library (the live state too,
 * when e is active). */
TOLVANE_API void TVE_Reset(TVE_Estimator* e);
/* The process-wide lock, recursive: held around an activation and the library
 * calls that follow it. */
TOLVANE_API void TVE_Lock(void);
TOLVANE_API void TVE_Unlock(void);

#ifdef __cplusplus
}
#endif

#endif
