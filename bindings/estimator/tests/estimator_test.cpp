// Estimator objects over the library's one global state: a fresh object is a
// freshly loaded library, activation saves and restores every global byte
// for byte, and reset and destruction leave nothing behind.
#include "tolvane/estimator.hpp"

#include <gtest/gtest.h>

#include <string>

#include "bindings/estimator/tests/streams.h"
#include "tests/harness/library_state.h"

namespace {

// Captured before main runs, before any test touches the library.
const LibraryState atProcessStart = CaptureLibraryState();

void Feed(tolvane::Estimator& e, int stream, int steps) {
    for (int i = 0; i < steps; ++i) StreamStep(e, stream, i);
}

LibraryState StateOf(tolvane::Estimator& e) {
    return e.Call([] { return CaptureLibraryState(); });
}

void ExpectSame(const LibraryState& expected, const LibraryState& actual) {
    const char* differs = FirstDifference(expected, actual);
    EXPECT_EQ(differs, nullptr) << "differs in " << differs;
}

TEST(Estimator, FreshObjectHoldsTheStateOfAFreshProcess) {
    ExpectSame(atProcessStart, LoadTimeLibraryState());
    tolvane::Estimator used;
    Feed(used, 0, 250);
    tolvane::Estimator fresh;
    ExpectSame(atProcessStart, StateOf(fresh));
}

TEST(Estimator, ActivationRestoresEveryGlobalByteForByte) {
    tolvane::Estimator a, b;
    Feed(a, 1, 231);  // wrapped ring, both pointers off their load-time slots
    const LibraryState saved = StateOf(a);
    Feed(b, 2, 120);
    ExpectSame(saved, StateOf(a));
    // Every global took part: a check over unchanged globals proves nothing.
    VisitLibraryState(
        [](const char* name, const auto& now, const auto& loaded) {
            EXPECT_NE(FieldBytes(now), FieldBytes(loaded)) << name << " kept its load-time value";
        },
        saved, LoadTimeLibraryState());
}

TEST(Estimator, ActivatingTheActiveEstimatorCopiesNothing) {
    tolvane::Estimator a;
    Feed(a, 0, 10);
    a.Call([] { AccIdentity = {1.0, 2.0, 3.0}; });  // a host writing a global directly
    EXPECT_EQ(a.GetAccIdentity().y, 2.0);
}

TEST(Estimator, ResetGivesTheLoadTimeStateWhetherActiveOrNot) {
    tolvane::Estimator a, b;
    Feed(a, 1, 60);
    a.Reset();  // active
    ExpectSame(LoadTimeLibraryState(), StateOf(a));
    Feed(a, 1, 60);
    Feed(b, 2, 5);
    a.Reset();  // saved
    ExpectSame(LoadTimeLibraryState(), StateOf(a));
}

TEST(Estimator, DestroyingTheActiveEstimatorLeavesNoneActive) {
    tolvane::Estimator kept;
    Feed(kept, 2, 30);
    const LibraryState expected = StateOf(kept);
    {
        tolvane::Estimator gone;
        Feed(gone, 3, 30);
    }
    // Activating kept must not save into the freed object (the sanitizer
    // build catches that) and must bring back kept's own state.
    ExpectSame(expected, StateOf(kept));
    TVE_Destroy(nullptr);
}

TEST(Estimator, MovedObjectKeepsItsState) {
    tolvane::Estimator a;
    Feed(a, 1, 20);
    const LibraryState expected = StateOf(a);
    tolvane::Estimator b = std::move(a);
    EXPECT_FALSE(a.valid());
    ExpectSame(expected, StateOf(b));
}

}  // namespace
