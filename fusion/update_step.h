// The body of the update step, as a template over the settings it runs with:
// the plain entries instantiate it with the documented constants (in
// intake.cpp), estimator objects with the values they hold (in
// with_settings.cpp, so that the documented instantiation is compiled as if
// the other did not exist).
#ifndef TOLVANE_FUSION_UPDATE_STEP_H
#define TOLVANE_FUSION_UPDATE_STEP_H

#include "fusion/fusion_step.h"
#include "fusion/settings.h"
#include "fusion/smoothing.h"
#include "math/vector_math.h"

namespace update_step {

inline State* NextRecord(State* record) {
    ++record;
    return record == &States[TOLVANE_HISTORY_SIZE] ? &States[0] : record;
}

// What a refused call returns: there is no fused orientation before the
// second record, and afterwards the newest record may be the one in doubt.
inline quat RefusedResult() { return statesNum < 2 ? QUAT_IDENTITY : last->q; }

// The weight fill of the first calls, for the windows the settings choose.
inline void FillWeights(DocumentedSettings) { FillFilterWeights(); }
inline void FillWeights(const FusionSettings& s) {
    FillWindowWeights(accfilter.weights, s.accWindow);
    FillWindowWeights(magfilter.weights, s.magWindow);
}

// The smoothing of the two samples, in windows of the sizes the settings choose.
inline vec SmoothedAcc(DocumentedSettings, vec v) { return WindowUpdate(accfilter, v); }
inline vec SmoothedMag(DocumentedSettings, vec v) { return WindowUpdate(magfilter, v); }
inline vec SmoothedAcc(const FusionSettings& s, vec v) { return WindowUpdate(accfilter, s.accWindow, v); }
inline vec SmoothedMag(const FusionSettings& s, vec v) { return WindowUpdate(magfilter, s.magWindow, v); }

template <class Settings>
TOLVANE_ALWAYS_INLINE quat UpdateStep(vec acc, vec gyr, vec mag, int64_t timeGap, const Settings& settings) {
    // A non-finite or absurdly large reading would poison every later record
    // through the filters and the chained orientation: refuse the whole call.
    if (!vinrange(acc) || !vinrange(gyr) || !vinrange(mag)) return RefusedResult();

    if (statesNum == 0) FillWeights(settings);

    // The pipeline runs one sample behind: this call's samples are held until
    // the next call takes them into a record.
    const vec heldAcc = AccOld;
    const vec heldGyr = GyrOld;
    const vec heldMag = MagOld;
    const int64_t heldGap = TimeGapOld;
    AccOld = acc;
    GyrOld = gyr;
    MagOld = mag;
    TimeGapOld = timeGap;

    if (timeGap <= 0) return RefusedResult();

    // The new record is filled in its slot, which is neither the newest nor
    // the second-newest record, and the ring moves on to it only once it is
    // complete: the newest record is never seen half-filled (the reserved
    // words of the slot are kept). This narrows the window of a reader on
    // another thread; it does not close it, which takes a lock in the host.
    State* const previous = NextRecord(last);
    State& S = *NextRecord(state);
    S.acc = heldAcc;
    S.accFiltered = SmoothedAcc(settings, heldAcc);
    S.gyr = vscl(vadd(gyr, heldGyr), 0.5);  // fixed arithmetic: the sum halved, not the halves added
    S.mag = heldMag;
    S.magFiltered = SmoothedMag(settings, heldMag);
    if (statesNum == 0) {
        // The first record has no predecessor to fuse with.
        S.q = QUAT_IDENTITY;
        S.qSmoothed = QUAT_IDENTITY;
        S.variance = 1.0;
    } else {
        RunFusionStep(S, *previous, heldGap, settings);
    }

    last = previous;
    state = &S;
    if (statesNum < TOLVANE_HISTORY_SIZE) ++statesNum;
    return S.q;
}

}  // namespace update_step

#endif
