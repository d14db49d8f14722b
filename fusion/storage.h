// The state one estimator works on, and the two places it lives: the
// library's exported globals (the estimator of the plain entries) and an
// estimator object's own storage. Every function of the core that reads or
// writes the state is a template over the storage and reaches the state only
// through the accessors below, named for what they hold (the exported
// globals keep the interface's names: newest() is `state`, secondNewest()
// `last`, recordCount() `statesNum`, heldAcc() `AccOld`, and so on); so both
// estimators run the same source and the same arithmetic, and the globals'
// instantiation compiles to what the plain functions always were.
//
// The settings of the fusion step (fusion/settings.h) are read through one
// more accessor: GlobalStorage answers it with the documented constants, so
// the plain entries' code stays as it is, and an object with its own.
#ifndef TOLVANE_FUSION_STORAGE_H
#define TOLVANE_FUSION_STORAGE_H

#include <cstdint>

#include "fusion/reference_orientation.h"
#include "fusion/settings.h"
#include "tolvane/tolvane.hpp"

// The values the references hold before any calibration.
constexpr vec LOAD_TIME_ACC_IDENTITY = {0.0, -1.0, 0.0};
constexpr vec LOAD_TIME_MAG_IDENTITY = {-0.4472135955, 0.894427191, 0.0};

// The look rotations of the reference pair the last fusion step used, and
// the pair normalised (for the correction), keyed on every bit of that pair.
// References change only on calibration, so nearly every step finds them
// here. Derived data: not part of the exported state.
struct LookKey {
    vec accRef, magRef;
};
static_assert(sizeof(LookKey) == 6 * sizeof(double), "no padding: the key is compared as bytes");
struct CachedLooks {
    bool valid;
    LookKey key;
    ReferenceLooks looks;
    vec accUnit, magUnit;  // vnormalize of each reference
};

// The two storages are passed by value: the globals' is empty and costs no
// argument at all, an object's is one pointer.
//
// The exported globals. Stateless: every accessor names its global directly,
// so code over this storage addresses the globals as constants.
struct GlobalStorage {
    static State* records() { return ::States; }
    static State*& newest() { return ::state; }
    static State*& secondNewest() { return ::last; }
    static int32_t& recordCount() { return ::statesNum; }
    static vec& heldAcc() { return ::AccOld; }
    static vec& heldGyr() { return ::GyrOld; }
    static vec& heldMag() { return ::MagOld; }
    static int64_t& heldGap() { return ::TimeGapOld; }
    static FilterWindow<5>& accWindow() { return ::accfilter; }
    static FilterWindow<10>& magWindow() { return ::magfilter; }
    static vec& AccIdentity() { return ::AccIdentity; }
    static vec& MagIdentity() { return ::MagIdentity; }
    static CachedLooks& looks();  // the library's own, in fusion_step.cpp
    static constexpr DocumentedSettings settings() { return {}; }
};

// An estimator object's own state: the same data as the exported globals,
// with the two record pointers pointing into its own ring, and a look cache of
// its own. It is never copied or moved while in use.
struct EstimatorState {
    State records[TOLVANE_HISTORY_SIZE];
    State* newest;
    State* secondNewest;
    int32_t recordCount;
    vec accOld, gyrOld, magOld;
    int64_t timeGapOld;
    FilterWindow<5> accWindow;
    FilterWindow<10> magWindow;
    vec accIdentity, magIdentity;
    CachedLooks cache;
    FusionSettings settings;
    bool documentedSettings;  // settings == DOCUMENTED_SETTINGS, kept by the two functions below
};

// An object's state, reached through its pointer.
struct ObjectStorage {
    EstimatorState* s;

    State* records() const { return s->records; }
    State*& newest() const { return s->newest; }
    State*& secondNewest() const { return s->secondNewest; }
    int32_t& recordCount() const { return s->recordCount; }
    vec& heldAcc() const { return s->accOld; }
    vec& heldGyr() const { return s->gyrOld; }
    vec& heldMag() const { return s->magOld; }
    int64_t& heldGap() const { return s->timeGapOld; }
    FilterWindow<5>& accWindow() const { return s->accWindow; }
    FilterWindow<10>& magWindow() const { return s->magWindow; }
    vec& AccIdentity() const { return s->accIdentity; }
    vec& MagIdentity() const { return s->magIdentity; }
    CachedLooks& looks() const { return s->cache; }
    const FusionSettings& settings() const { return s->settings; }
};

// An object's state with the documented settings as constants: an object
// whose settings are the documented ones updates through it, and so runs the
// plain entries' code (their bits and their cost) on its own state.
struct DocumentedObjectStorage : ObjectStorage {
    static constexpr DocumentedSettings settings() { return {}; }
};

// Puts s in the state of a freshly loaded library (an empty look cache),
// with the documented settings.
void ResetEstimatorState(EstimatorState& s);

// Gives s the settings f when they are valid (SettingsAreValid), and says
// whether it did. A window whose size changes is emptied: its samples and
// counter start again from zero, with the weights of the new size, so that
// it passes samples through until it holds that many.
bool SetEstimatorSettings(EstimatorState& s, const FusionSettings& f);

// Calls X(storage) for each storage the core is instantiated for. A library
// drops the instantiations it does not use at link time.
#define TOLVANE_FOR_EACH_STORAGE(X) X(GlobalStorage) X(ObjectStorage) X(DocumentedObjectStorage)

// The core's functions over a storage; each exported function of the same
// name (interface/exports.def) is its instantiation for GlobalStorage.
template <class Store>
quat o0Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap);
template <class Store>
quat Update(Store st, vec acc, vec gyr, vec mag, int64_t timeGap);
template <class Store>
State GetLastState(Store st);
template <class Store>
State GetSecondLastState(Store st);
template <class Store>
vec GetAccOld(Store st);
template <class Store>
vec GetGyrOld(Store st);
template <class Store>
vec GetMagOld(Store st);

template <class Store>
quatf Update_f(Store st, vecf acc, vecf gyr, vecf mag, int64_t timeGap);
template <class Store>
Statef GetLastState_f(Store st);
template <class Store>
Statef GetSecondLastState_f(Store st);
template <class Store>
vecf GetAccOld_f(Store st);
template <class Store>
vecf GetGyrOld_f(Store st);
template <class Store>
vecf GetMagOld_f(Store st);

template <class Store>
void SetIdentity(Store st);
template <class Store>
void SetIdentityAccordingToRecords(Store st);
template <class Store>
vec GetAccIdentity(Store st);
template <class Store>
vec GetMagIdentity(Store st);
template <class Store>
void SetAccIdentity(Store st, vec v);
template <class Store>
void SetMagIdentity(Store st, vec v);
template <class Store>
vecf GetAccIdentity_f(Store st);
template <class Store>
vecf GetMagIdentity_f(Store st);
template <class Store>
void SetAccIdentity_f(Store st, vecf v);
template <class Store>
void SetMagIdentity_f(Store st, vecf v);

#endif
