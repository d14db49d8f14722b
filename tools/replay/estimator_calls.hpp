// The library calls of a replay: on the plain entries' estimator, or, when the
// command line names settings, on an estimator object of its own that holds
// them (libtolvane_estimator.so).
#ifndef TOLVANE_TOOLS_ESTIMATOR_CALLS_HPP
#define TOLVANE_TOOLS_ESTIMATOR_CALLS_HPP

#include <cstdint>

#include "options.hpp"
#include "tolvane/tolvane.hpp"
#include "tolvane/tolvane_estimator.h"

namespace replay {

class EstimatorCalls {
public:
    // Throws ToolError when the object cannot be made or refuses the settings.
    explicit EstimatorCalls(const Options& opt);
    ~EstimatorCalls();
    EstimatorCalls(const EstimatorCalls&) = delete;
    EstimatorCalls& operator=(const EstimatorCalls&) = delete;

    // Whether the calls go to an estimator object (else the plain entries).
    bool object() const { return e_ != nullptr; }
    quat Update(vec acc, vec gyr, vec mag, int64_t gap);
    quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t gap);
    vec GetAccOld();
    vec GetGyrOld();
    vec GetMagOld();
    vecf GetAccOld_f();
    vecf GetGyrOld_f();
    vecf GetMagOld_f();
    State GetLastState();
    Statef GetLastState_f();
    void SetIdentity();
    void SetIdentityAccordingToRecords();
    void SetAccIdentity(vec v);
    void SetMagIdentity(vec v);
    vec GetAccIdentity();
    vec GetMagIdentity();
    // The settings the estimator runs with.
    TVE_Settings settings() const { return settings_; }

private:
    TVE_Estimator* e_ = nullptr;  // null: the plain entries
    TVE_Settings settings_{};
};

}  // namespace replay

#endif
