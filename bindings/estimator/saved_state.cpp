/*
 * Moves the library's state between its globals and a SavedState by expanding the two macro lists,
 * so a listed global is saved, restored and named together. Restoring overwrites the globals, so
 * the live state must be saved first if it is still wanted. Nothing here takes a lock.
 */
#include "bindings/estimator/saved_state.h"

#include <string.h>

// The library's look-rotation cache is not part of the state: it is keyed on
// every bit of the two references, so a swapped-in pair recomputes its looks.

void SetLoadTimeState(SavedState& s) {
    // Clears any padding too, which malloc leaves undefined and the record copies would carry
    // along.
    memset(&s, 0, sizeof s);
    s.newest = TOLVANE_HISTORY_SIZE - 1;
    s.secondNewest = TOLVANE_HISTORY_SIZE - 2;
    s.accIdentity = {0.0, -1.0, 0.0};
    // Unit length: the squares are 0.2 and 0.8.
    s.magIdentity = {-0.4472135955, 0.894427191, 0.0};
}

// The copies below take their length from the global, so a smaller field would be overrun.
#define TOLVANE_CHECK_SIZE(global, field) \
    static_assert(sizeof(global) == sizeof(SavedState::field), #global " and its copy differ in size");
TOLVANE_PLAIN_GLOBALS(TOLVANE_CHECK_SIZE)
#undef TOLVANE_CHECK_SIZE

void SaveLiveState(SavedState& s) {
#define TOLVANE_SAVE(global, field) memcpy(&s.field, &global, sizeof global);
    TOLVANE_PLAIN_GLOBALS(TOLVANE_SAVE)
#undef TOLVANE_SAVE
#define TOLVANE_SAVE_INDEX(global, field) s.field = global - States;
    TOLVANE_RING_POINTERS(TOLVANE_SAVE_INDEX)
#undef TOLVANE_SAVE_INDEX
}

void RestoreLiveState(const SavedState& s) {
#define TOLVANE_RESTORE(global, field) memcpy(&global, &s.field, sizeof global);
    TOLVANE_PLAIN_GLOBALS(TOLVANE_RESTORE)
#undef TOLVANE_RESTORE
#define TOLVANE_RESTORE_INDEX(global, field) global = &States[s.field];
    TOLVANE_RING_POINTERS(TOLVANE_RESTORE_INDEX)
#undef TOLVANE_RESTORE_INDEX
}

#define TOLVANE_NAME(global, field) #global,
const char* const kSavedGlobalNames[] = {TOLVANE_PLAIN_GLOBALS(TOLVANE_NAME)
                                             TOLVANE_RING_POINTERS(TOLVANE_NAME)};
#undef TOLVANE_NAME
const int kSavedGlobalCount = sizeof kSavedGlobalNames / sizeof kSavedGlobalNames[0];
