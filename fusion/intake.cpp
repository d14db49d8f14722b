// Sample intake: the held samples of the most recent call, the ring of 200
// history records, and the update step that fills it.
#include <cstring>

#include "fusion/fusion_step.h"
#include "fusion/instruction_set.h"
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
    State* const ring = st.records();
    ++record;
    return record == &ring[TOLVANE_HISTORY_SIZE] ? &ring[0] : record;
}

// What a refused call returns: there is no fused orientation before the
// second record, and afterwards the newest record may be the one in doubt.
template <class Store>
quat RefusedResult(Store st) {
    return st.recordCount() < 2 ? QUAT_IDENTITY : st.secondNewest()->q;
}

}  // namespace

// The update step's body, flattened (fusion/instruction_set.h: on x86-64 it
// is inlined into a flattened function for each instruction set), and
// compiled in one unit with the smoothing filter (CMakeLists.txt): the steps
// it runs are inlined into it, FilterUpdate for its two window sizes; the
// fusion step keeps its own unit and stays a call, kFusionStep.
template <class Store, void (*kFusionStep)(Store, State&, const State&, int64_t) = RunFusionStep<Store>>
TOLVANE_STEP_BODY quat UpdateStep(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    // A non-finite or absurdly large reading would poison every later record
    // through the filters and the chained orientation: refuse the whole call.
    if (!vinrange(acc) || !vinrange(gyr) || !vinrange(mag)) return RefusedResult(st);

    if (st.recordCount() == 0) FillFilterWeights(st);

    // The pipeline runs one sample behind: this call's samples are held until
    // the next call takes them into a record.
    const vec heldAcc = st.heldAcc();
    const vec heldGyr = st.heldGyr();
    const vec heldMag = st.heldMag();
    const int64_t heldGap = st.heldGap();
    st.heldAcc() = acc;
    st.heldGyr() = gyr;
    st.heldMag() = mag;
    st.heldGap() = timeGap;

    if (timeGap <= 0) return RefusedResult(st);

    // The new record is filled in its slot, which is neither the newest nor
    // the second-newest record, and the ring moves on to it only once it is
    // complete: the newest record is never seen half-filled (the reserved
    // words of the slot are kept). This narrows the window of a reader on
    // another thread; it does not close it, which takes a lock in the host.
    State* const previous = NextRecord(st, st.secondNewest());
    State& S = *NextRecord(st, st.newest());
    S.acc = heldAcc;
    // Each window has the size of the storage's settings: a constant for the
    // plain entries. A window of one sample passes the sample through unchanged
    // (the weighted form would round its length and direction); it is still
    // stored and counted.
    FilterWindow<ACC_WINDOW>& accWindow = st.accWindow();
    const int accSize = st.settings().accWindow;
    const vec accSmoothed =
        FilterUpdate(accWindow.samples, accWindow.weights, &accWindow.count, accSize, heldAcc);
    S.accFiltered = accSize == 1 ? heldAcc : accSmoothed;
    S.gyr = vscl(vadd(gyr, heldGyr), 0.5);  // fixed arithmetic: the sum halved, not the halves added
    S.mag = heldMag;
    FilterWindow<MAG_WINDOW>& magWindow = st.magWindow();
    const int magSize = st.settings().magWindow;
    const vec magSmoothed =
        FilterUpdate(magWindow.samples, magWindow.weights, &magWindow.count, magSize, heldMag);
    S.magFiltered = magSize == 1 ? heldMag : magSmoothed;
    if (st.recordCount() == 0) {
        // The first record has no predecessor to fuse with.
        S.q = QUAT_IDENTITY;
        S.qSmoothed = QUAT_IDENTITY;
        S.variance = 1.0;
    } else {
        kFusionStep(st, S, *previous, heldGap);
    }

    st.secondNewest() = previous;
    st.newest() = &S;
    if (st.recordCount() < TOLVANE_HISTORY_SIZE) ++st.recordCount();
    return S.q;
}

// The update step. o0Update is its exported name: hosts bind it, and Update
// and Update_f forward to it. The "o0" means nothing in this code; the name
// stays because the symbol is part of the interface (interface/exports.def).
#if TOLVANE_AVX_VARIANT
template <class Store>
TOLVANE_BASELINE_CODE quat UpdateStepWithBaseline(Store st, const vec& acc, const vec& gyr, const vec& mag,
                                                  int64_t timeGap) {
    return UpdateStep<Store, FusionStepWithBaseline<Store>>(st, acc, gyr, mag, timeGap);
}
template <class Store>
TOLVANE_AVX_CODE quat UpdateStepWithAvx(Store st, const vec& acc, const vec& gyr, const vec& mag,
                                        int64_t timeGap) {
    return UpdateStep<Store, FusionStepWithAvx<Store>>(st, acc, gyr, mag, timeGap);
}
template <class Store>
TOLVANE_ALWAYS_INLINE quat o0Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return UseAvxCode() ? UpdateStepWithAvx(st, acc, gyr, mag, timeGap)
                        : UpdateStepWithBaseline(st, acc, gyr, mag, timeGap);
}
#else
template <class Store>
__attribute__((flatten)) quat o0Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return UpdateStep(st, acc, gyr, mag, timeGap);
}
#endif

template <class Store>
quat Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return o0Update(st, acc, gyr, mag, timeGap);
}

template <class Store>
State GetLastState(Store st) {
    State copy;
    std::memcpy(&copy, st.newest(), sizeof copy);
    return copy;
}

template <class Store>
State GetSecondLastState(Store st) {
    State copy;
    std::memcpy(&copy, st.secondNewest(), sizeof copy);
    return copy;
}

template <class Store>
vec GetAccOld(Store st) {
    return st.heldAcc();
}
template <class Store>
vec GetGyrOld(Store st) {
    return st.heldGyr();
}
template <class Store>
vec GetMagOld(Store st) {
    return st.heldMag();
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
