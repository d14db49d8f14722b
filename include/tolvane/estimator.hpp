// Tolvane estimators in C++: an object that owns one estimator state. Objects
// may be used from any thread. Link with -ltolvane_estimator.
#ifndef TOLVANE_ESTIMATOR_HPP
#define TOLVANE_ESTIMATOR_HPP

#include "tolvane/tolvane_estimator.h"

namespace tolvane {

class Estimator {
public:
    // A fresh state, as a newly loaded library holds. Check valid(): the
    // state cannot be allocated when memory runs out.
    Estimator() : e_(TVE_Create()) {}
    ~Estimator() { TVE_Destroy(e_); }
    Estimator(const Estimator&) = delete;
    Estimator& operator=(const Estimator&) = delete;
    Estimator(Estimator&& other) noexcept : e_(other.e_) { other.e_ = nullptr; }
    Estimator& operator=(Estimator&& other) noexcept {
        if (this != &other) {
            TVE_Destroy(e_);
            e_ = other.e_;
            other.e_ = nullptr;
        }
        return *this;
    }
    bool valid() const { return e_ != nullptr; }

    quat Update(vec acc, vec gyr, vec mag, int64_t timeGap) { return TVE_Update(e_, acc, gyr, mag, timeGap); }
    quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
        return TVE_Update_f(e_, acc, gyr, mag, timeGap);
    }
    void SetIdentity() { TVE_SetIdentity(e_); }
    void SetIdentityAccordingToRecords() { TVE_SetIdentityAccordingToRecords(e_); }
    void SetAccIdentity(vec v) { TVE_SetAccIdentity(e_, v); }
    void SetMagIdentity(vec v) { TVE_SetMagIdentity(e_, v); }
    vec GetAccIdentity() { return TVE_GetAccIdentity(e_); }
    vec GetMagIdentity() { return TVE_GetMagIdentity(e_); }
    State GetLastState() { return TVE_GetLastState(e_); }
    State GetSecondLastState() { return TVE_GetSecondLastState(e_); }
    Statef GetLastState_f() { return TVE_GetLastState_f(e_); }
    Statef GetSecondLastState_f() { return TVE_GetSecondLastState_f(e_); }
    vec GetAccOld() { return TVE_GetAccOld(e_); }
    vec GetGyrOld() { return TVE_GetGyrOld(e_); }
    vec GetMagOld() { return TVE_GetMagOld(e_); }
    int RecordCount() const { return TVE_RecordCount(e_); }
    // The settings of the object's fusion step (tolvane_estimator.h): TVE_OK,
    // or the TVE_ERROR_ result and nothing changed.
    int SetSettings(const TVE_Settings& s) { return TVE_SetSettings(e_, &s); }
    TVE_Settings GetSettings() const {
        TVE_Settings s = EmptySettings();
        TVE_GetSettings(e_, &s);
        return s;
    }
    // The tracking preset, for a host whose time gap counts ticksPerSecond
    // ticks in a second (1e6 for microseconds).
    int SetTracking(double ticksPerSecond) {
        TVE_Settings s = EmptySettings();
        const int r = TVE_TrackingSettings(&s, ticksPerSecond);
        return r == TVE_OK ? SetSettings(s) : r;
    }
    // The documented settings and the tracking preset as values (the
    // preset: the documented settings when ticksPerSecond is not a finite
    // number above 0).
    static TVE_Settings DocumentedSettings() {
        TVE_Settings s = EmptySettings();
        TVE_DocumentedSettings(&s);
        return s;
    }
    static TVE_Settings TrackingSettings(double ticksPerSecond) {
        TVE_Settings s = DocumentedSettings();
        TVE_TrackingSettings(&s, ticksPerSecond);
        return s;
    }
    // Back to the state of a freshly loaded library.
    void Reset() { TVE_Reset(e_); }
    TVE_Estimator* handle() const { return e_; }

private:
    static TVE_Settings EmptySettings() {
        TVE_Settings s = {};
        s.size = TVE_SETTINGS_SIZE;
        return s;
    }

    TVE_Estimator* e_;
};

}  // namespace tolvane

#endif
