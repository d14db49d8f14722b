/*
 * Sends each library call of a replay either to an estimator object or to the library's plain
 * function. The constructor decides once: e_ stays null unless the options give a setting, and the
 * forwarding methods test that pointer, so one replay does not mix the two. The leading :: reaches
 * the library's function; without it a method would call itself.
 */
#include "estimator_calls.hpp"

#include <new>

#include "tool_error.hpp"

namespace replay {
namespace {

// The preset of the options with their single settings over it, the limit
// converted from degrees per second to degrees per gap unit.
TVE_Settings Resolve(const SettingsOptions& s, double gapTicksPerSecond) {
    // The preset must come before the single settings, which overwrite parts of it. Only the
    // tracking preset depends on the gap unit.
    TVE_Settings r{};
    r.size = TVE_SETTINGS_SIZE;
    if (s.tracking ? TVE_TrackingSettings(&r, gapTicksPerSecond) != TVE_OK
                   : TVE_DocumentedSettings(&r) != TVE_OK)
        throw UsageError("--settings tracking: the gap unit has no finite number of ticks per second");
    // A limit of 50 degrees per second at 1000 gap units per second becomes 0.05 per unit.
    if (s.haveLimit) r.correctionLimit = s.limitPerSecond / gapTicksPerSecond;
    // A negative value means not given, so 0 is a setting of its own; for the two windows below, 0
    // means not given.
    if (s.accLengthTerm >= 0) r.accLengthTerm = s.accLengthTerm;
    if (s.accWindow) r.accWindow = s.accWindow;
    if (s.magWindow) r.magWindow = s.magWindow;
    return r;
}

}  // namespace

EstimatorCalls::EstimatorCalls(const Options& opt) {
    // Resolved before the early return, so that settings() also answers when the plain functions
    // are used.
    settings_ = Resolve(opt.settings, opt.gapTicks);
    if (!AnySettingGiven(opt.settings)) return;
    e_ = TVE_Create();
    if (e_ == nullptr) throw std::bad_alloc();
    if (TVE_SetSettings(e_, &settings_) != TVE_OK)
        throw UsageError("the estimator refused the settings: " + DescribeSettings(settings_, opt.gapTicks));
}

EstimatorCalls::~EstimatorCalls() { TVE_Destroy(e_); }

quat EstimatorCalls::Update(vec acc, vec gyr, vec mag, int64_t gap) {
    return e_ ? TVE_Update(e_, acc, gyr, mag, gap) : ::Update(acc, gyr, mag, gap);
}
quatf EstimatorCalls::Update_f(vecf acc, vecf gyr, vecf mag, int64_t gap) {
    return e_ ? TVE_Update_f(e_, acc, gyr, mag, gap) : ::Update_f(acc, gyr, mag, gap);
}
vec EstimatorCalls::GetAccOld() { return e_ ? TVE_GetAccOld(e_) : ::GetAccOld(); }
vec EstimatorCalls::GetGyrOld() { return e_ ? TVE_GetGyrOld(e_) : ::GetGyrOld(); }
vec EstimatorCalls::GetMagOld() { return e_ ? TVE_GetMagOld(e_) : ::GetMagOld(); }
vecf EstimatorCalls::GetAccOld_f() { return e_ ? TVE_GetAccOld_f(e_) : ::GetAccOld_f(); }
vecf EstimatorCalls::GetGyrOld_f() { return e_ ? TVE_GetGyrOld_f(e_) : ::GetGyrOld_f(); }
vecf EstimatorCalls::GetMagOld_f() { return e_ ? TVE_GetMagOld_f(e_) : ::GetMagOld_f(); }
State EstimatorCalls::GetLastState() { return e_ ? TVE_GetLastState(e_) : ::GetLastState(); }
Statef EstimatorCalls::GetLastState_f() { return e_ ? TVE_GetLastState_f(e_) : ::GetLastState_f(); }
void EstimatorCalls::SetIdentity() { e_ ? TVE_SetIdentity(e_) : ::SetIdentity(); }
void EstimatorCalls::SetIdentityAccordingToRecords() {
    e_ ? TVE_SetIdentityAccordingToRecords(e_) : ::SetIdentityAccordingToRecords();
}
void EstimatorCalls::SetAccIdentity(vec v) { e_ ? TVE_SetAccIdentity(e_, v) : ::SetAccIdentity(v); }
void EstimatorCalls::SetMagIdentity(vec v) { e_ ? TVE_SetMagIdentity(e_, v) : ::SetMagIdentity(v); }
vec EstimatorCalls::GetAccIdentity() { return e_ ? TVE_GetAccIdentity(e_) : ::GetAccIdentity(); }
vec EstimatorCalls::GetMagIdentity() { return e_ ? TVE_GetMagIdentity(e_) : ::GetMagIdentity(); }

}  // namespace replay
