// The C entry points of the estimator library: estimator objects over the
// library's one global state, and the process-wide lock.
#include <pthread.h>
#include <stdlib.h>

#include "bindings/estimator/saved_state.h"
#include "tolvane/tolvane_estimator.h"

struct TVE_Estimator {
    SavedState saved;
};

namespace {

// Statically initialised, so no code runs at load time.
#ifdef PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
#else
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER;
#endif

// The estimator whose state the globals hold; guarded by the lock.
TVE_Estimator* active = nullptr;

}  // namespace

TVE_Estimator* TVE_Create(void) {
    TVE_Estimator* e = static_cast<TVE_Estimator*>(malloc(sizeof(TVE_Estimator)));
    if (e != nullptr) SetLoadTimeState(e->saved);
    return e;
}

void TVE_Destroy(TVE_Estimator* e) {
    if (e == nullptr) return;
    TVE_Lock();
    if (active == e) active = nullptr;
    TVE_Unlock();
    free(e);
}

void TVE_Activate(TVE_Estimator* e) {
    if (e == active) return;
    if (active != nullptr) SaveLiveState(active->saved);
    if (e != nullptr) RestoreLiveState(e->saved);
    active = e;
}

void TVE_Reset(TVE_Estimator* e) {
    if (e == nullptr) return;
    TVE_Lock();
    SetLoadTimeState(e->saved);
    if (active == e) RestoreLiveState(e->saved);
    TVE_Unlock();
}

void TVE_Lock(void) { pthread_mutex_lock(&lock); }

void TVE_Unlock(void) { pthread_mutex_unlock(&lock); }
