// The estimator library's settings entries: an object's settings, set and
// read under its lock, and the documented and tracking presets.
#include "bindings/estimator/object_table.h"
#include "fusion/storage.h"
#include "tolvane/tolvane_estimator.h"

namespace {

FusionSettings FromC(const TVE_Settings& s) {
    return {s.correctionLimit, s.accLengthTerm != 0, s.accWindow, s.magWindow};
}

void ToC(const FusionSettings& f, TVE_Settings* out) {
    out->size = TVE_SETTINGS_SIZE;
    out->accLengthTerm = f.accLengthTerm ? 1 : 0;
    out->correctionLimit = f.correctionLimit;
    out->accWindow = f.accWindow;
    out->magWindow = f.magWindow;
}

// Whether out may take this version's fields: a later version's larger
// struct may, a smaller one may not.
bool Fillable(const TVE_Settings* out) { return out != nullptr && out->size >= TVE_SETTINGS_SIZE; }

}  // namespace

int TVE_SetSettings(TVE_Estimator* e, const TVE_Settings* s) {
    if (s == nullptr || s->size != TVE_SETTINGS_SIZE) return TVE_ERROR_SIZE;
    // Only 0 and 1 are meaningful, so that a later meaning of other values
    // cannot be taken for one of these.
    if (s->accLengthTerm != 0 && s->accLengthTerm != 1) return TVE_ERROR_VALUE;
    const FusionSettings f = FromC(*s);
    ObjectSlot* const slot = LockObject(e);
    if (slot == nullptr) return TVE_ERROR_HANDLE;
    const bool taken = SetEstimatorSettings(*slot->state, f);
    UnlockObject(slot);
    return taken ? TVE_OK : TVE_ERROR_VALUE;
}

int TVE_GetSettings(TVE_Estimator* e, TVE_Settings* out) {
    if (!Fillable(out)) return TVE_ERROR_SIZE;
    ObjectSlot* const slot = LockObject(e);
    if (slot == nullptr) return TVE_ERROR_HANDLE;
    const FusionSettings f = slot->state->settings;
    UnlockObject(slot);
    ToC(f, out);
    return TVE_OK;
}

int TVE_DocumentedSettings(TVE_Settings* out) {
    if (!Fillable(out)) return TVE_ERROR_SIZE;
    ToC(DOCUMENTED_SETTINGS, out);
    return TVE_OK;
}

int TVE_TrackingSettings(TVE_Settings* out, double ticksPerSecond) {
    if (!Fillable(out)) return TVE_ERROR_SIZE;
    FusionSettings f;
    if (!TrackingSettings(ticksPerSecond, &f)) return TVE_ERROR_VALUE;
    ToC(f, out);
    return TVE_OK;
}
