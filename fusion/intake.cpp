// Sample intake: the held samples of the most recent call, the ring of 200
// history records, and the update step that fills it.
#include <cstring>

#include "fusion/fusion_step.h"
#include "fusion/smoothing.h"
#include "fusion/storage.h"
#include "math/vector_math.h"

State States[TOLVANE_HISTORY_SIZE] = {};
State* state = &States[TOLVANE_HISTORY_SIZE - 1];
State* last = &States[TOLVANE_HISTORY_SIZE - 2];
int32_t statesNum = 0;
vec AccOld = {};
vec GyrOld = {};
vec MagOld = {};
int64_t TimeGapOld = 0;

namespace {

template <class Store>
State* NextRecord(Store st, State* record) {
    State* const ring = st.States();
    ++record;
    return record == &ring[TOLVANE_HISTORY_SIZE] ? &ring[0] : record;
}

// What a refused call returns: there is no fused orientation before the
// second record, and afterwards the newest record may be the one in doubt.
template <class Store>
quat RefusedResult(Store st) {
    return st.statesNum() < 2 ? QUAT_IDENTITY : st.last()->q;
}

}  // namespace

// Flattened: with both storages' instantiations in this file, the inliner's
// budget would otherwise leave some of the small operations as calls.
template <class Store>
__attribute__((flatten)) quat o0Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    // A non-finite or absurdly large reading would poison every later record
    // through the filters and the chained orientation: refuse the whole call.
    if (!vinrange(acc) || !vinrange(gyr) || !vinrange(mag)) return RefusedResult(st);

    if (st.statesNum() == 0) FillFilterWeights(st);

    // The pipeline runs one sample behind: this call's samples are held until
    // the next call takes them into a record.
    const vec heldAcc = st.AccOld();
    const vec heldGyr = st.GyrOld();
    const vec heldMag = st.MagOld();
    const int64_t heldGap = st.TimeGapOld();
    st.AccOld() = acc;
    st.GyrOld() = gyr;
    st.MagOld() = mag;
    st.TimeGapOld() = timeGap;

    if (timeGap <= 0) return RefusedResult(st);

    // The new record is filled in its slot, which is neither the newest nor
    // the second-newest record, and the ring moves on to it only once it is
    // complete: the newest record is never seen half-filled (the reserved
    // words of the slot are kept). This narrows the window of a reader on
    // another thread; it does not close it, which takes a lock in the host.
    State* const previous = NextRecord(st, st.last());
    State& S = *NextRecord(st, st.state());
    S.acc = heldAcc;
    S.accFiltered = WindowUpdate(st.accfilter(), st.settings().accWindow, heldAcc);
    S.gyr = vscl(vadd(gyr, heldGyr), 0.5);  // fixed arithmetic: the sum halved, not the halves added
    S.mag = heldMag;
    S.magFiltered = WindowUpdate(st.magfilter(), st.settings().magWindow, heldMag);
    if (st.statesNum() == 0) {
        // The first record has no predecessor to fuse with.
        S.q = QUAT_IDENTITY;
        S.qSmoothed = QUAT_IDENTITY;
        S.variance = 1.0;
    } else {
        RunFusionStep(st, S, *previous, heldGap);
    }

    st.last() = previous;
    st.state() = &S;
    if (st.statesNum() < TOLVANE_HISTORY_SIZE) ++st.statesNum();
    return S.q;
}

template <class Store>
quat Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return o0Update(st, acc, gyr, mag, timeGap);
}

template <class Store>
State GetLastState(Store st) {
    State copy;
    std::memcpy(&copy, st.state(), sizeof copy);
    return copy;
}

template <class Store>
State GetSecondLastState(Store st) {
    State copy;
    std::memcpy(&copy, st.last(), sizeof copy);
    return copy;
}

template <class Store>
vec GetAccOld(Store st) {
    return st.AccOld();
}
template <class Store>
vec GetGyrOld(Store st) {
    return st.GyrOld();
}
template <class Store>
vec GetMagOld(Store st) {
    return st.MagOld();
}

#define TOLVANE_INSTANTIATE(Store)                         \
    template quat o0Update(Store, vec, vec, vec, int64_t); \
    template quat Update(Store, vec, vec, vec, int64_t);   \
    template State GetLastState(Store);                    \
    template State GetSecondLastState(Store);              \
    template vec GetAccOld(Store);                         \
    template vec GetGyrOld(Store);                         \
    template vec GetMagOld(Store);
TOLVANE_FOR_EACH_STORAGE(TOLVANE_INSTANTIATE)
#undef TOLVANE_INSTANTIATE

// The plain entries: the estimator of the exported globals.
quat o0Update(vec acc, vec gyr, vec mag, int64_t timeGap) {
    return o0Update(GlobalStorage{}, acc, gyr, mag, timeGap);
}
quat Update(vec acc, vec gyr, vec mag, int64_t timeGap) {
    return Update(GlobalStorage{}, acc, gyr, mag, timeGap);
}
State GetLastState() { return GetLastState(GlobalStorage{}); }
State GetSecondLastState() { return GetSecondLastState(GlobalStorage{}); }
vec GetAccOld() { return GetAccOld(GlobalStorage{}); }
vec GetGyrOld() { return GetGyrOld(GlobalStorage{}); }
vec GetMagOld() { return GetMagOld(GlobalStorage{}); }
