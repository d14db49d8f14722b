// The estimator library's entries: each object owns an EstimatorState, and
// every entry runs the core's function of the same name on that state under
// the object's own lock. No object call reads or writes any copy of the
// exported globals.
#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "bindings/estimator/object_table.h"
#include "fusion/storage.h"
#include "tolvane/tolvane_estimator.h"

namespace {

// What an entry returns for a handle that is not live: all bytes zero.
template <typename R>
R Refused() {
    R r;
    memset(&r, 0, sizeof r);
    return r;
}

// Runs f on the state of the object e names, under its lock.
template <typename R, typename F>
R OnObject(const TVE_Estimator* e, F f) {
    ObjectSlot* const slot = LockObject(e);
    if constexpr (std::is_void_v<R>) {
        if (slot == nullptr) return;
        f(ObjectStorage{slot->state});
        UnlockObject(slot);
    } else {
        if (slot == nullptr) return Refused<R>();
        const R r = f(ObjectStorage{slot->state});
        UnlockObject(slot);
        return r;
    }
}

// Runs update on the state of e under its lock: through the documented
// constants when e's settings are the documented ones.
template <typename R, typename F>
R UpdateObject(TVE_Estimator* e, F update) {
    return OnObject<R>(e, [&](ObjectStorage st) {
        return st.s->documentedSettings ? update(DocumentedObjectStorage{st}) : update(st);
    });
}

}  // namespace

TVE_Estimator* TVE_Create(void) {
    EstimatorState* const state = static_cast<EstimatorState*>(malloc(sizeof(EstimatorState)));
    if (state == nullptr) return nullptr;
    ResetEstimatorState(*state);
    TVE_Estimator* const e = AddObject(state);
    if (e == nullptr) free(state);
    return e;
}

void TVE_Destroy(TVE_Estimator* e) { free(RemoveObject(e)); }

void TVE_Reset(TVE_Estimator* e) {
    OnObject<void>(e, [](ObjectStorage st) {
        const FusionSettings kept = st.s->settings;
        ResetEstimatorState(*st.s);
        SetEstimatorSettings(*st.s, kept);
    });
}

int TVE_RecordCount(const TVE_Estimator* e) {
    ObjectSlot* const slot = LockObject(e);
    if (slot == nullptr) return -1;
    const int n = slot->state->recordCount;
    UnlockObject(slot);
    return n;
}

// BEGIN GENERATED estimator.definitions by bindings/glue/generate.py from the lists; edit those
// clang-format off
__attribute__((flatten)) quat TVE_Update(TVE_Estimator* e, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return UpdateObject<quat>(e, [&](auto st) { return Update(st, acc, gyr, mag, timeGap); });
}
State TVE_GetLastState(TVE_Estimator* e) {
    return OnObject<State>(e, [&](ObjectStorage st) { return GetLastState(st); });
}
State TVE_GetSecondLastState(TVE_Estimator* e) {
    return OnObject<State>(e, [&](ObjectStorage st) { return GetSecondLastState(st); });
}
vec TVE_GetAccOld(TVE_Estimator* e) {
    return OnObject<vec>(e, [&](ObjectStorage st) { return GetAccOld(st); });
}
vec TVE_GetGyrOld(TVE_Estimator* e) {
    return OnObject<vec>(e, [&](ObjectStorage st) { return GetGyrOld(st); });
}
vec TVE_GetMagOld(TVE_Estimator* e) {
    return OnObject<vec>(e, [&](ObjectStorage st) { return GetMagOld(st); });
}
__attribute__((flatten)) quatf TVE_Update_f(TVE_Estimator* e, vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return UpdateObject<quatf>(e, [&](auto st) { return Update_f(st, acc, gyr, mag, timeGap); });
}
Statef TVE_GetLastState_f(TVE_Estimator* e) {
    return OnObject<Statef>(e, [&](ObjectStorage st) { return GetLastState_f(st); });
}
Statef TVE_GetSecondLastState_f(TVE_Estimator* e) {
    return OnObject<Statef>(e, [&](ObjectStorage st) { return GetSecondLastState_f(st); });
}
vecf TVE_GetAccOld_f(TVE_Estimator* e) {
    return OnObject<vecf>(e, [&](ObjectStorage st) { return GetAccOld_f(st); });
}
vecf TVE_GetGyrOld_f(TVE_Estimator* e) {
    return OnObject<vecf>(e, [&](ObjectStorage st) { return GetGyrOld_f(st); });
}
vecf TVE_GetMagOld_f(TVE_Estimator* e) {
    return OnObject<vecf>(e, [&](ObjectStorage st) { return GetMagOld_f(st); });
}
void TVE_SetIdentity(TVE_Estimator* e) {
    OnObject<void>(e, [&](ObjectStorage st) { SetIdentity(st); });
}
void TVE_SetIdentityAccordingToRecords(TVE_Estimator* e) {
    OnObject<void>(e, [&](ObjectStorage st) { SetIdentityAccordingToRecords(st); });
}
vec TVE_GetAccIdentity(TVE_Estimator* e) {
    return OnObject<vec>(e, [&](ObjectStorage st) { return GetAccIdentity(st); });
}
vec TVE_GetMagIdentity(TVE_Estimator* e) {
    return OnObject<vec>(e, [&](ObjectStorage st) { return GetMagIdentity(st); });
}
void TVE_SetAccIdentity(TVE_Estimator* e, vec v) {
    OnObject<void>(e, [&](ObjectStorage st) { SetAccIdentity(st, v); });
}
void TVE_SetMagIdentity(TVE_Estimator* e, vec v) {
    OnObject<void>(e, [&](ObjectStorage st) { SetMagIdentity(st, v); });
}
vecf TVE_GetAccIdentity_f(TVE_Estimator* e) {
    return OnObject<vecf>(e, [&](ObjectStorage st) { return GetAccIdentity_f(st); });
}
vecf TVE_GetMagIdentity_f(TVE_Estimator* e) {
    return OnObject<vecf>(e, [&](ObjectStorage st) { return GetMagIdentity_f(st); });
}
void TVE_SetAccIdentity_f(TVE_Estimator* e, vecf v) {
    OnObject<void>(e, [&](ObjectStorage st) { SetAccIdentity_f(st, v); });
}
void TVE_SetMagIdentity_f(TVE_Estimator* e, vecf v) {
    OnObject<void>(e, [&](ObjectStorage st) { SetMagIdentity_f(st, v); });
}
// clang-format on
// END GENERATED estimator.definitions
