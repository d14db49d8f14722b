// An estimator object's storage put in the state of a freshly loaded library.
#include "fusion/storage.h"

#include <cstring>

void ResetEstimatorState(EstimatorState& s) {
    std::memset(&s, 0, sizeof s);
    s.newest = &s.records[TOLVANE_HISTORY_SIZE - 1];
    s.secondNewest = &s.records[TOLVANE_HISTORY_SIZE - 2];
    s.accIdentity = LOAD_TIME_ACC_IDENTITY;
    s.magIdentity = LOAD_TIME_MAG_IDENTITY;
}
