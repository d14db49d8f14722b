// Reference calibration: capture from the latest readings, averaging over the
// history, and the reference accessors.
#include "test_support.h"

namespace {

using Calibration = LibraryTest;

// Everything except the newest record's q and variance, which calibration rewrites.
std::string AllButNewestOrientation() {
    const State saved = *state;
    state->q = {};
    state->variance = 0;
    std::string s = GlobalsSnapshot();
    *state = saved;
    const size_t referencesAt = s.size() - 2 * sizeof(vec);
    return s.substr(0, referencesAt);
}

TEST_F(Calibration, InitialReferences) {
    EXPECT_TRUE(SameBytes(GetAccIdentity(), vec{0, -1, 0}));
    EXPECT_TRUE(SameBytes(GetMagIdentity(), vec{-0.4472135955, 0.894427191, 0}));
}

TEST_F(Calibration, SetIdentityLevelsTheLatestReadings) {
    o0Update({0, 0, -9.8}, {0, 0, 0}, {0.3, 0.5, 0.1}, 10);
    const std::string untouched = AllButNewestOrientation();
    SetIdentity();
    EXPECT_TRUE(Near(GetAccIdentity(), vec{0, -9.8, 0}, 1e-12));
    const State s = GetLastState();
    EXPECT_TRUE(Near(qvrot(s.q, {0, 0, -1}), vec{0, -1, 0}, ROUNDING));
    EXPECT_TRUE(Near(GetMagIdentity(), qvrot(s.q, {0.3, 0.5, 0.1}), ROUNDING));
    EXPECT_EQ(s.variance, 1e-7);
    EXPECT_EQ(AllButNewestOrientation(), untouched);

    // Readings already along -Y: the levelling turn is the identity.
    o0Update({0, -9.8, 0}, {0, 0, 0}, {0.3, 0.5, 0.1}, 10);
    SetIdentity();
    EXPECT_TRUE(Near(GetLastState().q, QUAT_IDENTITY, ROUNDING));
    EXPECT_TRUE(Near(GetAccIdentity(), vec{0, -9.8, 0}, ROUNDING));
    EXPECT_TRUE(Near(GetMagIdentity(), vec{0.3, 0.5, 0.1}, ROUNDING));
}

// Without gravity, or when the levelling turn is no rotation, there is no
// pose to calibrate to: nothing changes.
TEST_F(Calibration, SetIdentityWithoutAUsableReadingChangesNothing) {
    const struct {
        vec acc, mag;
    } unusable[] = {
        {{0, 0, 0}, {0.3, 0.5, 0.1}},
        {{1e-15, 0, 0}, {0.3, 0.5, 0.1}},
        {{0, 9.8, 1e-14}, {0.3, 0.5, 0.1}},  // opposite up to rounding
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : unusable) {
        ResetLibrary();
        o0Update(c.acc, {0, 0, 0}, c.mag, 10);
        const std::string before = GlobalsSnapshot();
        SetIdentity();
        TV_SetIdentity();
        EXPECT_EQ(GlobalsSnapshot(), before) << c.acc.z << " " << c.mag.x;
    }
}

TEST_F(Calibration, RecordsAverageTheRawSamplesOfEveryWrittenSlot) {
    // Three records: the first holds the zero samples of the fresh library.
    o0Update({3, 6, 12}, {0, 0, 0}, {1.5, 0, 3}, 10);
    o0Update({0, 0, 0}, {0, 0, 0}, {1.5, 0, 3}, 10);
    o0Update({1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 10);
    ASSERT_EQ(statesNum, 3);
    const std::string untouched = AllButNewestOrientation();
    SetIdentityAccordingToRecords();
    EXPECT_TRUE(SameBytes(GetAccIdentity(), vec{1, 2, 4}));
    EXPECT_TRUE(SameBytes(GetMagIdentity(), vec{1, 0, 2}));
    EXPECT_TRUE(SameBytes(GetLastState().q, QUAT_IDENTITY));
    EXPECT_EQ(GetLastState().variance, 1e-7);
    EXPECT_EQ(AllButNewestOrientation(), untouched);
}

TEST_F(Calibration, RecordsAverageAllTwoHundredSlotsAfterTheRingWrapped) {
    for (int i = 0; i < 260; ++i) o0Update({double(i), -9.8, 0}, {0, 0, 0}, {0, 1, 0}, 10);
    SetIdentityAccordingToRecords();
    // Slots hold the samples of calls 59 .. 258 (one behind): mean 158.5.
    EXPECT_NEAR(GetAccIdentity().x, 158.5, 1e-12);
    EXPECT_NEAR(GetAccIdentity().y, -9.8, 1e-12);
}

TEST_F(Calibration, RecordsWithoutAUsableMeanChangeNothing) {
    std::string before = GlobalsSnapshot();
    SetIdentityAccordingToRecords();  // no records
    EXPECT_EQ(GlobalsSnapshot(), before);
    o0Update({0, -9.8, 0}, {0, 0, 0}, {0, 1, 0}, 10);  // one record, holding zero samples
    before = GlobalsSnapshot();
    SetIdentityAccordingToRecords();
    EXPECT_EQ(GlobalsSnapshot(), before);

    // Records whose accelerometer never delivered: the mean gravity is zero.
    ResetLibrary();
    for (int i = 0; i < 4; ++i) o0Update({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 10);
    before = GlobalsSnapshot();
    SetIdentityAccordingToRecords();
    EXPECT_EQ(GlobalsSnapshot(), before);
}

// Only a zero-length field counts as none: one that is NaN (written into the
// exported state by a host) is taken and averaged like any other.
TEST_F(Calibration, ANaNFieldIsTakenNotKept) {
    o0Update({0, 0, -9.8}, {0, 0, 0}, {0.3, 0.5, 0.1}, 10);
    MagOld = {NAN, 0, 0};
    SetIdentity();
    EXPECT_TRUE(std::isnan(GetMagIdentity().x));

    ResetLibrary();
    for (int i = 0; i < 3; ++i) o0Update({0, 0, -9.8}, {0, 0, 0}, {0.3, 0.5, 0.1}, 10);
    States[1].mag.y = NAN;
    SetIdentityAccordingToRecords();
    EXPECT_TRUE(std::isnan(GetMagIdentity().y));
}

TEST_F(Calibration, SettersStoreUnchangedAndIgnoreBadVectors) {
    SetAccIdentity({1, 2, 3});
    SetMagIdentity({-4, 5, 1e30});
    EXPECT_TRUE(SameBytes(GetAccIdentity(), vec{1, 2, 3}));
    EXPECT_TRUE(SameBytes(GetMagIdentity(), vec{-4, 5, 1e30}));
    SetAccIdentity_f({0.1f, 0.2f, 0.3f});
    EXPECT_TRUE(SameBytes(GetAccIdentity(), vec{0.1f, 0.2f, 0.3f}));
    SetMagIdentity_f({1, 0, 0});
    EXPECT_TRUE(SameBytes(GetMagIdentity_f(), vecf{1, 0, 0}));
    EXPECT_TRUE(SameBytes(GetAccIdentity_f(), vecf{0.1f, 0.2f, 0.3f}));

    const double bad[] = {NAN, INFINITY, -1e31};
    for (double b : bad) {
        const std::string before = GlobalsSnapshot();
        SetAccIdentity({b, 0, 0});
        SetMagIdentity({0, b, 0});
        SetAccIdentity_f({0, 0, static_cast<float>(b)});
        SetMagIdentity_f({static_cast<float>(b), 0, 0});
        TV_SetAccIdentity({0, b, 0});
        TV_SetMagIdentity({0, 0, b});
        EXPECT_EQ(GlobalsSnapshot(), before) << b;
    }
}

}  // namespace
