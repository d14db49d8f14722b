// A copy of the library's whole global state, and moving it in and out of the
// exported globals.
#ifndef TOLVANE_BINDINGS_ESTIMATOR_SAVED_STATE_H
#define TOLVANE_BINDINGS_ESTIMATOR_SAVED_STATE_H

#include "tolvane/tolvane.hpp"

// Every exported global by value; the two record pointers as indices into the
// ring, so that a copy stays valid wherever it is kept.
struct SavedState {
    State records[TOLVANE_HISTORY_SIZE];
    int64_t newest;        // state - States
    int64_t secondNewest;  // last - States
    int32_t statesNum;
    vec accOld, gyrOld, magOld;
    int64_t timeGapOld;
    FilterWindow<5> accfilter;
    FilterWindow<10> magfilter;
    vec accIdentity, magIdentity;
};

// The exported globals copied byte for byte: (global, field of SavedState).
#define TOLVANE_PLAIN_GLOBALS(X) \
    X(States, records)           \
    X(statesNum, statesNum)      \
    X(AccOld, accOld)            \
    X(GyrOld, gyrOld)            \
    X(MagOld, magOld)            \
    X(TimeGapOld, timeGapOld)    \
    X(accfilter, accfilter)      \
    X(magfilter, magfilter)      \
    X(AccIdentity, accIdentity)  \
    X(MagIdentity, magIdentity)
// The exported pointers into States, kept as indices.
#define TOLVANE_RING_POINTERS(X) \
    X(state, newest)             \
    X(last, secondNewest)

// The state of a freshly loaded library.
void SetLoadTimeState(SavedState& s);
void SaveLiveState(SavedState& s);
void RestoreLiveState(const SavedState& s);

// The names of the globals the two functions above move, and their count.
extern const char* const kSavedGlobalNames[];
extern const int kSavedGlobalCount;

#endif
