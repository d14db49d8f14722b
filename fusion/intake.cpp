// Sample intake: the held samples of the most recent call, the ring of 200
// history records, and the update step that fills it.
#include <cstring>

#include "fusion/fusion_step.h"
#include "fusion/smoothing.h"
#include "math/vector_math.h"

State States[TOLVANE_HISTORY_SIZE] = {};
State* state = &States[TOLVANE_HISTORY_SIZE - 1];
State* last = &States[TOLVANE_HISTORY_SIZE - 2];
int32_t statesNum = 0;
vec AccOld = {};
vec GyrOld = {};
vec MagOld = {};
int64_t TimeGapOld = 0;

static State* NextRecord(State* record) {
    ++record;
    return record == &States[TOLVANE_HISTORY_SIZE] ? &States[0] : record;
}

// What a refused call returns: there is no fused orientation before the
// second record, and afterwards the newest record may be the one in doubt.
static quat RefusedResult() { return statesNum < 2 ? QUAT_IDENTITY : last->q; }

quat o0Update(vec acc, vec gyr, vec mag, int64_t timeGap) {
    // A non-finite or absurdly large reading would poison every later record
    // through the filters and the chained orientation: refuse the whole call.
    if (!vinrange(acc) || !vinrange(gyr) || !vinrange(mag)) return RefusedResult();

    if (statesNum == 0) FillFilterWeights();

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
    S.accFiltered = WindowUpdate(accfilter, heldAcc);
    S.gyr = vscl(vadd(gyr, heldGyr), 0.5);  // fixed arithmetic: the sum halved, not the halves added
    S.mag = heldMag;
    S.magFiltered = WindowUpdate(magfilter, heldMag);
    if (statesNum == 0) {
        // The first record has no predecessor to fuse with.
        S.q = QUAT_IDENTITY;
        S.qSmoothed = QUAT_IDENTITY;
        S.variance = 1.0;
    } else {
        RunFusionStep(S, *previous, heldGap);
    }

    last = previous;
    state = &S;
    if (statesNum < TOLVANE_HISTORY_SIZE) ++statesNum;
    return S.q;
}

quat Update(vec acc, vec gyr, vec mag, int64_t timeGap) { return o0Update(acc, gyr, mag, timeGap); }

State GetLastState() {
    State copy;
    std::memcpy(&copy, state, sizeof copy);
    return copy;
}

State GetSecondLastState() {
    State copy;
    std::memcpy(&copy, last, sizeof copy);
    return copy;
}

vec GetAccOld() { return AccOld; }
vec GetGyrOld() { return GyrOld; }
vec GetMagOld() { return MagOld; }
