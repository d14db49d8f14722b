// Sample intake: the held samples of the most recent call, the ring of 200
// history records, and the update step that fills it.
#include <cstring>

#include "fusion/update_step.h"

State States[TOLVANE_HISTORY_SIZE] = {};
State* state = &States[TOLVANE_HISTORY_SIZE - 1];
State* last = &States[TOLVANE_HISTORY_SIZE - 2];
int32_t statesNum = 0;
vec AccOld = {};
vec GyrOld = {};
vec MagOld = {};
int64_t TimeGapOld = 0;

quat o0Update(vec acc, vec gyr, vec mag, int64_t timeGap) {
    return update_step::UpdateStep(acc, gyr, mag, timeGap, DocumentedSettings{});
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
