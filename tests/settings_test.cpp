// The settings of the fusion step and the smoothing windows: each changes
// what it should and nothing else, and the documented values change nothing.
#include "fusion/settings.h"

#include <memory>
#include <vector>

#include "fusion/fusion_step.h"
#include "fusion/reference_orientation.h"
#include "fusion/storage.h"
#include "test_support.h"
#include "tests/estimator_object.h"

namespace {

using Settings = LibraryTest;

constexpr int64_t GAP = 10;
constexpr int SAMPLES = 240;

// A device turning about two axes with a gyroscope that drifts from the
// turns the references see, shaken for a while (the accelerometer's length
// off gravity's) and near a magnet for a while.
void Sample(int i, vec* acc, vec* gyr, vec* mag) {
    const double a = 0.05 * i;
    const double shake = i >= 60 && i < 100 ? 1.0 + 0.5 * std::sin(2.1 * i) : 1.0;
    const double magnet = i >= 140 && i < 180 ? 0.7 : 0.0;
    *acc = vscl({std::sin(a), -9.8 * std::cos(0.5 * a), 2.0 * std::cos(a)}, shake);
    *gyr = {0.02 * std::cos(a), 0.01, -0.015 * std::sin(0.7 * a)};
    *mag = {0.6 * std::cos(a) + magnet, 0.8 * std::sin(0.5 * a), 0.3 - magnet};
}

// Every returned orientation and the newest record after every call, from
// a fresh estimator.
struct Records {
    std::vector<quat> returned;
    std::vector<State> records;
};

template <class Store>
Records Replay(Store st) {
    Records r;
    for (int i = 0; i < SAMPLES; ++i) {
        vec acc, gyr, mag;
        Sample(i, &acc, &gyr, &mag);
        r.returned.push_back(o0Update(st, acc, gyr, mag, GAP));
        r.records.push_back(GetLastState(st));
    }
    return r;
}

// The plain entries' estimator, fresh.
Records Documented() {
    ResetLibrary();
    return Replay(GlobalStorage{});
}

Records With(const FusionSettings& s) { return Replay(Object(s).storage()); }

FusionSettings Changed(void (*change)(FusionSettings&)) {
    FusionSettings s = DOCUMENTED_SETTINGS;
    change(s);
    return s;
}

std::string RunBytes(const Records& r) {
    std::string b;
    for (const quat& q : r.returned) AppendBytes(b, q);
    for (const State& s : r.records) AppendBytes(b, s);
    return b;
}

TEST_F(Settings, DocumentedValuesAndAnUnreachedLimitGiveTheDocumentedBits) {
    const std::string documented = RunBytes(Documented());
    EXPECT_TRUE(RunBytes(With(DOCUMENTED_SETTINGS)) == documented);
    const FusionSettings unreached = Changed([](FusionSettings& s) { s.correctionLimit = 1e300; });
    EXPECT_TRUE(RunBytes(With(unreached)) == documented);
}

// Which smoothed vectors a setting leaves as documented, and which it makes
// the raw sample. Intake is never touched: raw samples and rates stay.
TEST_F(Settings, EachSettingChangesOnlyWhatItGoverns) {
    struct Case {
        const char* name;
        FusionSettings settings;
        bool accRaw, magRaw;  // the smoothed vector is the raw sample
        bool accAsDocumented, magAsDocumented;
    };
    FusionSettings tracking{};
    ASSERT_TRUE(TrackingSettings(1000, &tracking));  // the gap in milliseconds
    const Case cases[] = {
        {"limit", Changed([](FusionSettings& s) { s.correctionLimit = 0.002; }), false, false, true, true},
        {"no length term", Changed([](FusionSettings& s) { s.accLengthTerm = false; }), false, false, true,
         true},
        {"acc window 1", Changed([](FusionSettings& s) { s.accWindow = 1; }), true, false, false, true},
        {"mag window 1", Changed([](FusionSettings& s) { s.magWindow = 1; }), false, true, true, false},
        {"acc window 3", Changed([](FusionSettings& s) { s.accWindow = 3; }), false, false, false, true},
        {"tracking", tracking, false, true, true, false},
    };
    const Records documented = Documented();
    for (const Case& c : cases) {
        const Records run = With(c.settings);
        int orientationsChanged = 0;
        for (int i = 0; i < SAMPLES; ++i) {
            const State &s = run.records[i], &d = documented.records[i];
            ASSERT_TRUE(SameBytes(s.acc, d.acc) && SameBytes(s.mag, d.mag) && SameBytes(s.gyr, d.gyr))
                << c.name << " " << i;
            ASSERT_TRUE(!c.accRaw || SameBytes(s.accFiltered, s.acc)) << c.name << " " << i;
            ASSERT_TRUE(!c.magRaw || SameBytes(s.magFiltered, s.mag)) << c.name << " " << i;
            // Both windows pass their first samples through; once they are
            // full, a window of another size smooths differently.
            if (c.accAsDocumented || i > ACC_WINDOW) {
                ASSERT_EQ(SameBytes(s.accFiltered, d.accFiltered), c.accAsDocumented) << c.name << " " << i;
            }
            if (c.magAsDocumented || i > MAG_WINDOW) {
                ASSERT_EQ(SameBytes(s.magFiltered, d.magFiltered), c.magAsDocumented) << c.name << " " << i;
            }
            orientationsChanged += !SameBytes(s.q, d.q);
        }
        EXPECT_GT(orientationsChanged, SAMPLES / 2) << c.name;
    }
}

// A window of another size is the filter over that many slots with the
// profile's weights for it.
TEST_F(Settings, AWindowOfThreeIsTheFilterOverThreeSlots) {
    const Records run = With(Changed([](FusionSettings& s) { s.accWindow = 3; }));
    double weights[3];
    InitIntegration(weights, 3);
    vec samples[3] = {};
    int count = 0;
    for (int i = 0; i < SAMPLES; ++i) {
        const vec expected = FilterUpdate(samples, weights, &count, 3, run.records[i].acc);
        ASSERT_TRUE(SameBytes(run.records[i].accFiltered, expected)) << i;
    }
}

// Without the length term the accelerometer's error is the larger angle
// alone; the magnetometer's keeps its length term.
TEST_F(Settings, WithoutTheLengthTermTheAccelerometerIsRatedByItsAngleAlone) {
    const FusionSettings noTerm = Changed([](FusionSettings& s) { s.accLengthTerm = false; });
    const Records run = With(noTerm);
    int shaken = 0;
    for (int i = 2; i < SAMPLES; ++i) {
        const StepRating r = RateStep(run.records[i], run.records[i - 1], GAP, noTerm);
        const StepRating d = RateStep(run.records[i], run.records[i - 1], GAP);
        ASSERT_EQ(r.accError, std::fmax(r.turnAngle, r.accAngle)) << i;
        ASSERT_EQ(Bits(r.magError), Bits(d.magError)) << i;
        ASSERT_TRUE(SameBytes(r.predicted, d.predicted)) << i;
        shaken += d.accError > r.accError;
    }
    EXPECT_GT(shaken, 30);
}

// With a limit each step turns from the prediction by at most the limit
// twice over the gap: once in the blend, once in the correction. The
// documented step turns further on the same stream.
TEST_F(Settings, TheLimitBoundsEachStepsTurnTowardTheReferences) {
    constexpr double limit = 0.002;  // degrees per unit of the gap
    const FusionSettings limited = Changed([](FusionSettings& s) { s.correctionLimit = limit; });
    auto largestTurn = [](const Records& run, const FusionSettings& s) {
        double largest = 0;
        for (int i = 2; i < SAMPLES; ++i) {
            const quat predicted = RateStep(run.records[i], run.records[i - 1], GAP, s).predicted;
            largest = std::fmax(largest, TurnAngleDegrees(qnormalize(predicted), run.records[i].q));
        }
        return largest;
    };
    const double bound = 2 * limit * GAP;
    EXPECT_LE(largestTurn(With(limited), limited), bound * (1 + 1e-9));
    EXPECT_GT(largestTurn(Documented(), DOCUMENTED_SETTINGS), 10 * bound);
}

// Settings change between updates: a window whose size changes starts
// empty with the weights of its new size and passes samples through until it
// is full again; the other window, and every setting that is no size, leave
// the state alone. Invalid settings change nothing.
TEST_F(Settings, ChangingAWindowsSizeEmptiesThatWindowOnly) {
    Object object(DOCUMENTED_SETTINGS);
    EstimatorState& s = *object.state;
    vec acc, gyr, mag;
    for (int i = 0; i < 30; ++i) {
        Sample(i, &acc, &gyr, &mag);
        o0Update(object.storage(), acc, gyr, mag, GAP);
    }
    const FilterWindow<ACC_WINDOW> accBefore = s.accWindow;
    const EstimatorState before = s;

    FusionSettings invalid = DOCUMENTED_SETTINGS;
    invalid.magWindow = 0;
    EXPECT_FALSE(SetEstimatorSettings(s, invalid));
    EXPECT_TRUE(SameBytes(s, before));
    FusionSettings limitOnly = DOCUMENTED_SETTINGS;
    limitOnly.correctionLimit = 0.01;
    limitOnly.accLengthTerm = false;
    ASSERT_TRUE(SetEstimatorSettings(s, limitOnly));
    EXPECT_TRUE(SameBytes(s.records, before.records) && SameBytes(s.accWindow, before.accWindow) &&
                SameBytes(s.magWindow, before.magWindow));

    FusionSettings threeSamples = limitOnly;
    threeSamples.magWindow = 3;
    ASSERT_TRUE(SetEstimatorSettings(s, threeSamples));
    EXPECT_TRUE(SameBytes(s.accWindow, accBefore));
    EXPECT_EQ(s.magWindow.count, 0);
    double weights[MAG_WINDOW] = {};
    InitIntegration(weights, 3);
    EXPECT_TRUE(SameBytes(s.magWindow.weights, weights));
    vec samples[MAG_WINDOW] = {};
    EXPECT_TRUE(SameBytes(s.magWindow.samples, samples));

    int count = 0;
    for (int i = 30; i < 40; ++i) {
        Sample(i, &acc, &gyr, &mag);
        o0Update(object.storage(), acc, gyr, mag, GAP);
        const State newest = GetLastState(object.storage());
        const vec expected = FilterUpdate(samples, weights, &count, 3, newest.mag);
        ASSERT_TRUE(SameBytes(newest.magFiltered, expected)) << i;
        ASSERT_EQ(SameBytes(newest.magFiltered, newest.mag), i < 32) << i;  // two pass through
    }
}

TEST(SettingsRules, LimitedWeight) {
    struct Case {
        double weight, angle, maxTurn, expected;
    } const cases[] = {
        {0.5, 10, 1, 0.1},    // limited
        {0.05, 10, 1, 0.05},  // within the limit
        {0.1, 10, 1, 0.1},    // exactly at it
        {0.5, 0, 1, 0.5},     // no way to go
        {0.5, 10, 0, 0},      // no turn allowed
        {0.5, NAN, 1, 0.5},   // a NaN angle leaves the weight
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitedWeight(c.weight, c.angle, c.maxTurn), c.expected) << c.weight << " " << c.angle;
}

TEST(SettingsRules, TrackingPresetAndValidity) {
    FusionSettings t{};
    ASSERT_TRUE(TrackingSettings(1e6, &t));
    EXPECT_EQ(t.correctionLimit, 5.7 / 1e6);
    EXPECT_FALSE(t.accLengthTerm);
    EXPECT_EQ(t.accWindow, ACC_WINDOW);
    EXPECT_EQ(t.magWindow, 1);
    EXPECT_TRUE(SettingsAreValid(t));
    for (double ticks : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        FusionSettings untouched = DOCUMENTED_SETTINGS;
        EXPECT_FALSE(TrackingSettings(ticks, &untouched)) << ticks;
        EXPECT_EQ(untouched.correctionLimit, 0.0);
    }

    EXPECT_TRUE(SettingsAreValid(DOCUMENTED_SETTINGS));
    void (*const invalid[])(FusionSettings&) = {
        [](FusionSettings& s) { s.correctionLimit = -1e-9; },
        [](FusionSettings& s) { s.correctionLimit = NAN; },
        [](FusionSettings& s) { s.correctionLimit = INFINITY; },
        [](FusionSettings& s) { s.accWindow = 0; },
        [](FusionSettings& s) { s.accWindow = ACC_WINDOW + 1; },
        [](FusionSettings& s) { s.magWindow = 0; },
        [](FusionSettings& s) { s.magWindow = MAG_WINDOW + 1; },
    };
    for (auto change : invalid) EXPECT_FALSE(SettingsAreValid(Changed(change)));
}

}  // namespace
