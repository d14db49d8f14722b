// An estimator object's state for the unit tests: fresh, with settings.
#ifndef TOLVANE_TESTS_ESTIMATOR_OBJECT_H
#define TOLVANE_TESTS_ESTIMATOR_OBJECT_H

#include <gtest/gtest.h>

#include <memory>

#include "fusion/settings.h"
#include "fusion/storage.h"

struct Object {
    std::unique_ptr<EstimatorState> state{new EstimatorState};
    explicit Object(const FusionSettings& s) {
        ResetEstimatorState(*state);
        EXPECT_TRUE(SetEstimatorSettings(*state, s));
    }
    ObjectStorage storage() const { return {state.get()}; }
};

#endif
