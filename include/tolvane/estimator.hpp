// Tolvane estimators in C++: an object that owns one estimator state and
// makes every call on it under the process-wide lock. Objects may be used
// from any thread; each call swaps the object's state in only when another
// estimator used the library last. Link with -ltolvane_estimator -lTolvane.
#ifndef TOLVANE_ESTIMATOR_HPP
#define TOLVANE_ESTIMATOR_HPP

#include "tolvane/tolvane.hpp"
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

    // Runs f() with this estimator's state live, under the lock, and returns
    // its result: for several library calls that belong together.
    template <typename F>
    auto Call(F&& f) {
        const Active active(e_);
        return f();
    }

    quat Update(vec acc, vec gyr, vec mag, int64_t timeGap) {
        return Call([&] { return ::Update(acc, gyr, mag, timeGap); });
    }
    quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
        return Call([&] { return ::Update_f(acc, gyr, mag, timeGap); });
    }
    void SetIdentity() { Call(::SetIdentity); }
    void SetIdentityAccordingToRecords() { Call(::SetIdentityAccordingToRecords); }
    void SetAccIdentity(vec v) {
        Call([&] { ::SetAccIdentity(v); });
    }
    void SetMagIdentity(vec v) {
        Call([&] { ::SetMagIdentity(v); });
    }
    vec GetAccIdentity() { return Call(::GetAccIdentity); }
    vec GetMagIdentity() { return Call(::GetMagIdentity); }
    State GetLastState() { return Call(::GetLastState); }
    State GetSecondLastState() { return Call(::GetSecondLastState); }
    Statef GetLastState_f() { return Call(::GetLastState_f); }
    Statef GetSecondLastState_f() { return Call(::GetSecondLastState_f); }
    vec GetAccOld() { return Call(::GetAccOld); }
    vec GetGyrOld() { return Call(::GetGyrOld); }
    vec GetMagOld() { return Call(::GetMagOld); }
    // Back to the state of a freshly loaded library.
    void Reset() { TVE_Reset(e_); }

private:
    struct Active {
        explicit Active(TVE_Estimator* e) {
            TVE_Lock();
            TVE_Activate(e);
        }
        ~Active() { TVE_Unlock(); }
        Active(const Active&) = delete;
        Active& operator=(const Active&) = delete;
    };

    TVE_Estimator* e_;
};

}  // namespace tolvane

#endif
