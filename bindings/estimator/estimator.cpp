// INTERIM: the object entries over the library's one global state, swapped
// in under one process-wide lock. Replaced by objects that own their state.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "bindings/estimator/saved_state.h"
#include "tolvane/tolvane_estimator.h"

struct TVE_Estimator {
    SavedState saved;
};

namespace {

#ifdef PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
#else
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER;
#endif

TVE_Estimator* active = nullptr;

void Activate(TVE_Estimator* e) {
    if (e == active) return;
    if (active != nullptr) SaveLiveState(active->saved);
    if (e != nullptr) RestoreLiveState(e->saved);
    active = e;
}

template <typename R>
R Zero() {
    R r;
    memset(&r, 0, sizeof r);
    return r;
}
template <>
void Zero<void>() {}

}  // namespace

TVE_Estimator* TVE_Create(void) {
    TVE_Estimator* e = static_cast<TVE_Estimator*>(malloc(sizeof(TVE_Estimator)));
    if (e != nullptr) SetLoadTimeState(e->saved);
    return e;
}

void TVE_Destroy(TVE_Estimator* e) {
    if (e == nullptr) return;
    pthread_mutex_lock(&lock);
    if (active == e) active = nullptr;
    pthread_mutex_unlock(&lock);
    free(e);
}

void TVE_Reset(TVE_Estimator* e) {
    if (e == nullptr) return;
    pthread_mutex_lock(&lock);
    SetLoadTimeState(e->saved);
    if (active == e) RestoreLiveState(e->saved);
    pthread_mutex_unlock(&lock);
}

int TVE_RecordCount(const TVE_Estimator* e) {
    if (e == nullptr) return -1;
    pthread_mutex_lock(&lock);
    Activate(const_cast<TVE_Estimator*>(e));
    const int n = statesNum;
    pthread_mutex_unlock(&lock);
    return n;
}

template <typename R, typename F>
static R Call(TVE_Estimator* e, F f) {
    if (e == nullptr) return Zero<R>();
    pthread_mutex_lock(&lock);
    Activate(e);
    struct Unlock {
        ~Unlock() { pthread_mutex_unlock(&lock); }
    } unlock;
    return f();
}

quat TVE_Update(TVE_Estimator* e, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return Call<quat>(e, [&] { return ::Update(acc, gyr, mag, timeGap); });
}
State TVE_GetLastState(TVE_Estimator* e) {
    return Call<State>(e, [&] { return ::GetLastState(); });
}
State TVE_GetSecondLastState(TVE_Estimator* e) {
    return Call<State>(e, [&] { return ::GetSecondLastState(); });
}
vec TVE_GetAccOld(TVE_Estimator* e) {
    return Call<vec>(e, [&] { return ::GetAccOld(); });
}
vec TVE_GetGyrOld(TVE_Estimator* e) {
    return Call<vec>(e, [&] { return ::GetGyrOld(); });
}
vec TVE_GetMagOld(TVE_Estimator* e) {
    return Call<vec>(e, [&] { return ::GetMagOld(); });
}
quatf TVE_Update_f(TVE_Estimator* e, vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return Call<quatf>(e, [&] { return ::Update_f(acc, gyr, mag, timeGap); });
}
Statef TVE_GetLastState_f(TVE_Estimator* e) {
    return Call<Statef>(e, [&] { return ::GetLastState_f(); });
}
Statef TVE_GetSecondLastState_f(TVE_Estimator* e) {
    return Call<Statef>(e, [&] { return ::GetSecondLastState_f(); });
}
vecf TVE_GetAccOld_f(TVE_Estimator* e) {
    return Call<vecf>(e, [&] { return ::GetAccOld_f(); });
}
vecf TVE_GetGyrOld_f(TVE_Estimator* e) {
    return Call<vecf>(e, [&] { return ::GetGyrOld_f(); });
}
vecf TVE_GetMagOld_f(TVE_Estimator* e) {
    return Call<vecf>(e, [&] { return ::GetMagOld_f(); });
}
void TVE_SetIdentity(TVE_Estimator* e) {
    return Call<void>(e, [&] { return ::SetIdentity(); });
}
void TVE_SetIdentityAccordingToRecords(TVE_Estimator* e) {
    return Call<void>(e, [&] { return ::SetIdentityAccordingToRecords(); });
}
vec TVE_GetAccIdentity(TVE_Estimator* e) {
    return Call<vec>(e, [&] { return ::GetAccIdentity(); });
}
vec TVE_GetMagIdentity(TVE_Estimator* e) {
    return Call<vec>(e, [&] { return ::GetMagIdentity(); });
}
void TVE_SetAccIdentity(TVE_Estimator* e, vec v) {
    return Call<void>(e, [&] { return ::SetAccIdentity(v); });
}
void TVE_SetMagIdentity(TVE_Estimator* e, vec v) {
    return Call<void>(e, [&] { return ::SetMagIdentity(v); });
}
vecf TVE_GetAccIdentity_f(TVE_Estimator* e) {
    return Call<vecf>(e, [&] { return ::GetAccIdentity_f(); });
}
vecf TVE_GetMagIdentity_f(TVE_Estimator* e) {
    return Call<vecf>(e, [&] { return ::GetMagIdentity_f(); });
}
void TVE_SetAccIdentity_f(TVE_Estimator* e, vecf v) {
    return Call<void>(e, [&] { return ::SetAccIdentity_f(v); });
}
void TVE_SetMagIdentity_f(TVE_Estimator* e, vecf v) {
    return Call<void>(e, [&] { return ::SetMagIdentity_f(v); });
}
