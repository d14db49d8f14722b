// An estimator object's storage put in the state of a freshly loaded library,
// and its settings changed.
#include "fusion/storage.h"

#include <cstring>

#include "fusion/smoothing.h"

// Clears a whole state to zeros before restoring its non-zero defaults, and on a settings change
// empties only a window whose size differs, leaving records, references and held samples alone.
void ResetEstimatorState(EstimatorState& s) {
    std::memset(&s, 0, sizeof s);
    // Advancing from the last slot wraps, so the first record lands in records[0].
    s.newest = &s.records[TOLVANE_HISTORY_SIZE - 1];
    s.secondNewest = &s.records[TOLVANE_HISTORY_SIZE - 2];
    s.accIdentity = LOAD_TIME_ACC_IDENTITY;
    s.magIdentity = LOAD_TIME_MAG_IDENTITY;
    s.settings = DOCUMENTED_SETTINGS;
    s.documentedSettings = true;
}

namespace {

template <int N>
void EmptyWindow(FilterWindow<N>& w, int n) {
    std::memset(&w, 0, sizeof w);
    FillWindowWeights(w.weights, n);
}

}  // namespace

bool SetEstimatorSettings(EstimatorState& s, const FusionSettings& f) {
    if (!SettingsAreValid(f)) return false;
    // The sizes must be compared before s.settings is overwritten below.
    if (f.accWindow != s.settings.accWindow) EmptyWindow(s.accWindow, f.accWindow);
    if (f.magWindow != s.settings.magWindow) EmptyWindow(s.magWindow, f.magWindow);
    s.settings = f;
    s.documentedSettings = IsDocumented(f);
    return true;
}
