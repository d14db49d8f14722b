// The host interface: single-precision wrappers, C-linkage entry points and the
// diagnostic class.
#include "test_support.h"

namespace {

using HostInterface = LibraryTest;

// A gap of 0 adds no record: the call returns the identity and statesNum stays 0, yet the three
// readings are still kept as the old ones.
TEST_F(HostInterface, FreshLibrary) {
    const Statef zero = {};
    EXPECT_TRUE(SameBytes(TV_GetLastState_f(), zero));
    const quatf q = TV_Update_f({0, -9.8f, 0}, {1, 2, 3}, {0, 1, 0}, 0);
    EXPECT_TRUE(SameBytes(q, quatf{0, 0, 0, 1}));
    // The expected value is the float -9.8f widened, about -9.80000019, which is not the double
    // -9.8.
    EXPECT_TRUE(SameBytes(GetAccOld(), vec{0, -9.8f, 0}));
    EXPECT_TRUE(SameBytes(TV_GetGyrOld_f(), vecf{1, 2, 3}));
    EXPECT_TRUE(SameBytes(GetMagOld_f(), vecf{0, 1, 0}));
    EXPECT_EQ(statesNum, 0);
}

TEST_F(HostInterface, SinglePrecisionUpdateWidensForwardsAndNarrows) {
    auto stream = [](int i, vecf* acc, vecf* gyr, vecf* mag) {
        const float a = i * 0.04f;
        *acc = {std::sin(a), -9.8f, 0.3f * std::cos(a)};
        *gyr = {2 * std::cos(a), 0.1f, -0.5f};
        *mag = {0.6f * std::cos(a), 0.8f, 0.2f * std::sin(a)};
    };
    // Each string collects every returned quaternion and then the globals, so a single differing
    // bit in any step or in the final state fails the comparison.
    std::string viaDouble, viaFloat;
    for (int i = 0; i < 250; ++i) {
        vecf acc, gyr, mag;
        stream(i, &acc, &gyr, &mag);
        AppendBytes(viaDouble, tofquat(o0Update(ftovec(acc), ftovec(gyr), ftovec(mag), 10)));
    }
    viaDouble += GlobalsSnapshot();
    // Filters and history carry over between calls, so the float run has to start again from the
    // load-time state to be comparable.
    ResetLibrary();
    for (int i = 0; i < 250; ++i) {
        vecf acc, gyr, mag;
        stream(i, &acc, &gyr, &mag);
        // Odd steps use one entry and even steps the other; both must therefore advance the same
        // state in the same way.
        AppendBytes(viaFloat, i % 2 ? Update_f(acc, gyr, mag, 10) : TV_Update_f(acc, gyr, mag, 10));
    }
    viaFloat += GlobalsSnapshot();
    EXPECT_EQ(viaDouble, viaFloat);

    // A float reading beyond the limit once widened is refused like a double one.
    const std::string before = GlobalsSnapshot();
    // 1e31 is still finite as a float, so it is the size of the value and not an infinity that
    // gets this call refused.
    TV_Update_f({1e31f, 0, 0}, {0, 0, 0}, {0, 1, 0}, 10);
    Update_f({0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}, 10);
    EXPECT_EQ(GlobalsSnapshot(), before);
}

TEST_F(HostInterface, RecordsAreNarrowedFieldByField) {
    // The last two calls pass 3.0 and 3.3 as the accelerometer's z, so swapping the newest and
    // second newest records would show.
    for (int i = 0; i < 12; ++i) o0Update({0.1, -9.7, 0.3 * i}, {0.01 * i, 0, 1}, {0.6, 0.8, 0.1}, 10);
    struct Pair {
        State wide;
        Statef narrow;
    } const pairs[] = {{GetLastState(), GetLastState_f()}, {GetSecondLastState(), GetSecondLastState_f()}};
    for (const auto& p : pairs) {
        EXPECT_EQ(p.narrow.reserved0, p.wide.reserved0);
        EXPECT_EQ(p.narrow.reserved1, 0.0f);
        EXPECT_TRUE(SameBytes(p.narrow.acc, tofvec(p.wide.acc)));
        EXPECT_TRUE(SameBytes(p.narrow.accFiltered, tofvec(p.wide.accFiltered)));
        EXPECT_TRUE(SameBytes(p.narrow.gyr, tofvec(p.wide.gyr)));
        EXPECT_TRUE(SameBytes(p.narrow.mag, tofvec(p.wide.mag)));
        EXPECT_TRUE(SameBytes(p.narrow.magFiltered, tofvec(p.wide.magFiltered)));
        EXPECT_TRUE(SameBytes(p.narrow.q, tofquat(p.wide.q)));
        EXPECT_TRUE(SameBytes(p.narrow.qSmoothed, tofquat(p.wide.qSmoothed)));
        EXPECT_EQ(p.narrow.variance, static_cast<float>(p.wide.variance));
    }
    EXPECT_TRUE(SameBytes(TV_GetLastState_f(), GetLastState_f()));
    EXPECT_TRUE(SameBytes(GetAccOld_f(), tofvec(AccOld)));
}

TEST_F(HostInterface, ReferenceEntriesTakeDoublesAndReturnFloats) {
    TV_SetAccIdentity({1, 2, 3});
    EXPECT_TRUE(SameBytes(TV_GetAccIdentity_f(), vecf{1, 2, 3}));
    // 1e-50 lies below the smallest float: the double getter must return it intact, which shows
    // that the setter does not pass through single precision, while the float getter gives 0.
    TV_SetMagIdentity({0.1, -0.2, 1e-50});
    EXPECT_TRUE(SameBytes(GetMagIdentity(), vec{0.1, -0.2, 1e-50}));
    EXPECT_TRUE(SameBytes(TV_GetMagIdentity_f(), vecf{0.1f, -0.2f, 0.0f}));
}

TEST_F(HostInterface, PlatformAbiIsLoggedAndReported) {
#if defined(__aarch64__)
    // The expected name follows the target this test is compiled for, so test and library must be
    // built for the same architecture.
    const std::string abi = "arm64-v8a";
#elif defined(__x86_64__)
    const std::string abi = "x86_64";
#else
    const std::string abi = "unknown";
#endif
    // The class keyword makes the name mean the class even where a function of the same name is in
    // scope.
    class Tolvane diagnostics;
    ::testing::internal::CaptureStderr();
    // The returned sentence and the logged line are worded differently, and only the log ends in a
    // newline, so each is checked against its own text.
    const std::string sentence = diagnostics.getPlatformABI();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sentence, "This native library is compiled with ABI: " + abi + ".");
    EXPECT_EQ(logged, "I/Tolvane: This dynamic shared library is compiled with ABI: " + abi + "\n");

    // Evaluating Tolvane() must leave the library's state as it was.
    const std::string before = GlobalsSnapshot();
    Tolvane();
    EXPECT_EQ(GlobalsSnapshot(), before);
}

}  // namespace
