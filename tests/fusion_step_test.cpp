// The fusion step: prediction, error terms, variance, blending, smoothing, and
// its behaviour at exact rest and with missing readings.
#include "fusion/fusion_step.h"

#include "fusion/storage.h"
#include "test_support.h"

namespace {

using FusionStep = LibraryTest;

vec Direction3(quat q) {
    const vec u = {q.x, q.y, q.z};
    return vscl(u, 1.0 / vmag(u));
}

constexpr vec REST_ACC = {0, -9.8, 0};
constexpr vec REST_MAG = {0.6, 0.8, 0};

TEST_F(FusionStep, WorkedExample) {
    EXPECT_TRUE(SameBytes(o0Update(REST_ACC, {0, 0, 0}, REST_MAG, 10), QUAT_IDENTITY));

    const quat second = o0Update(REST_ACC, {1, 0, 0}, REST_MAG, 10);
    StepRating r = RateStep(GetLastState(), GetSecondLastState(), 10);
    EXPECT_TRUE(SameBytes(r.gyroAngles, vec{5, 0, 0}));
    EXPECT_EQ(r.turnAngle, 5);
    EXPECT_EQ(r.predictedVariance, 35.0 / 8);
    EXPECT_EQ(r.accAngle, 0);
    EXPECT_EQ(r.magAngle, 0);
    EXPECT_EQ(r.accError, 5);
    EXPECT_EQ(r.magError, 5);
    BlendFactors b = ComputeBlendFactors(r, true);
    EXPECT_DOUBLE_EQ(b.variance, 70.0 / 23);
    EXPECT_EQ(GetLastState().variance, b.variance);
    EXPECT_DOUBLE_EQ(b.referenceBlend, 7.0 / 15);
    EXPECT_DOUBLE_EQ(b.vectorBlend, 7.0 / 15);
    EXPECT_EQ(b.correctionWeight, 0);
    EXPECT_TRUE(SameBytes(second, GetLastState().q));

    // The first smoothing starts from the identity: 30 % of the turn, same axis.
    const State s = GetLastState();
    const double turn = 2 * std::acos(s.q.w), smoothedTurn = 2 * std::acos(s.qSmoothed.w);
    EXPECT_GT(turn, 0.01);
    EXPECT_NEAR(smoothedTurn, 0.3 * turn, 1e-12);
    EXPECT_NEAR(vdot(Direction3(s.q), Direction3(s.qSmoothed)), 1, 1e-12);

    o0Update(REST_ACC, {1, 0, 0}, REST_MAG, 10);
    r = RateStep(GetLastState(), GetSecondLastState(), 10);
    EXPECT_EQ(r.turnAngle, 10);
    EXPECT_DOUBLE_EQ(r.predictedVariance, 691.0 / 23);
    EXPECT_EQ(r.accError, 10);
    EXPECT_EQ(r.magError, 10);
    EXPECT_DOUBLE_EQ(GetLastState().variance, 20 * (691.0 / 23) / ((691.0 / 23) + 20));
}

TEST(FusionRating, LengthTermsAndGaps) {
    struct Case {
        double accScale, magScale, accTerm, magTerm;
    } const cases[] = {{1, 1, 0, 0}, {0.8, 0.8, 1, 1}, {1.2, 1.2, 1, 1}, {0, 0, 625, 625}, {2, 2, 625, 625}};
    for (const auto& c : cases) {
        State S = {}, P = {};
        P.q = QUAT_IDENTITY;
        S.accFiltered = P.accFiltered = {0, -9.8 * c.accScale, 0};
        S.magFiltered = P.magFiltered = {0, c.magScale, 0};
        const StepRating r = RateStep(S, P, 10);
        EXPECT_NEAR(r.accError, c.accTerm, 1e-12) << c.accScale;
        EXPECT_NEAR(r.magError, c.magTerm, 1e-12) << c.magScale;
    }

    State S = {}, P = {};
    P.q = {0.1, 0.2, 0.3, std::sqrt(0.86)};
    P.variance = 2;
    S.gyr = {0.5, 0, 0};
    const StepRating still = RateStep(S, P, 0);
    EXPECT_TRUE(SameBytes(still.predicted, P.q));
    EXPECT_EQ(still.turnAngle, 0);
    EXPECT_EQ(still.predictedVariance, 2);
    const StepRating forward = RateStep(S, P, 10), backward = RateStep(S, P, -10);
    EXPECT_TRUE(SameBytes(backward.deltaQ, qinv(forward.deltaQ)));
    EXPECT_EQ(backward.turnAngle, forward.turnAngle);
    EXPECT_EQ(backward.predictedVariance, forward.predictedVariance);

    StepRating given = {};
    given.predictedVariance = 28;
    given.accError = given.magError = 10;
    EXPECT_EQ(ComputeBlendFactors(given, true).variance, 560.0 / 48);
}

// Unequal sensors: each error term takes its own sensor's angle, or the turn
// when that is larger; the blend toward the reference is limited by the larger
// term, the further correction by the smaller one.
TEST(FusionRating, UnequalSensors) {
    struct Case {
        double accDegrees, magDegrees, turnDegrees, accError, magError;
    } const cases[] = {{3, 11, 0, 3, 11}, {11, 3, 0, 11, 3}, {3, 11, 7, 7, 11}, {11, 3, 7, 11, 7}};
    for (const auto& c : cases) {
        const double a = radians(c.accDegrees), m = radians(c.magDegrees);
        State S = {}, P = {};
        P.q = QUAT_IDENTITY;
        P.accFiltered = {0, -9.8, 0};
        S.accFiltered = {9.8 * std::sin(a), -9.8 * std::cos(a), 0};
        P.magFiltered = {0, 0, 1};
        S.magFiltered = {0, std::sin(m), std::cos(m)};
        S.gyr = {c.turnDegrees / 10, 0, 0};
        const StepRating r = RateStep(S, P, 10);
        EXPECT_NEAR(r.accError, c.accError, 1e-9) << c.accDegrees << " " << c.turnDegrees;
        EXPECT_NEAR(r.magError, c.magError, 1e-9) << c.accDegrees << " " << c.turnDegrees;
    }

    for (bool accBetter : {true, false}) {
        StepRating given = {};
        given.predictedVariance = 6;
        given.accError = accBetter ? 2 : 10;
        given.magError = accBetter ? 10 : 2;
        const BlendFactors b = ComputeBlendFactors(given, true);
        EXPECT_EQ(b.referenceWeight, given.accError / 12) << accBetter;
        EXPECT_EQ(b.referenceBlend, 6.0 / 16) << accBetter;
        EXPECT_EQ(b.vectorBlend, 6.0 / 8) << accBetter;
        EXPECT_EQ(b.correctionWeight, 0.6) << accBetter;
        EXPECT_EQ(b.variance, 4) << accBetter;
    }
}

// A NaN on either side of the larger-of and smaller-of choices yields the
// other operand, as fmax and fmin do: a previous record with NaN smoothed
// vectors leaves the turn as the angle part of both error terms, and a NaN
// error term leaves the other one to limit both blends.
TEST(FusionRating, NanOperandYieldsTheOther) {
    State S = {}, P = {};
    P.q = QUAT_IDENTITY;
    S.accFiltered = {0, -9.8, 0};
    S.magFiltered = {0, 0, 1};
    P.accFiltered = P.magFiltered = {NAN, 0, 0};
    S.gyr = {0.7, 0, 0};
    const StepRating r = RateStep(S, P, 10);
    EXPECT_TRUE(std::isnan(r.accAngle));
    EXPECT_TRUE(std::isnan(r.magAngle));
    EXPECT_EQ(r.accError, r.turnAngle);
    EXPECT_EQ(r.magError, r.turnAngle);

    for (bool nanAcc : {true, false}) {
        StepRating given = {};
        given.predictedVariance = 6;
        given.accError = nanAcc ? NAN : 2;
        given.magError = nanAcc ? 2 : NAN;
        const BlendFactors b = ComputeBlendFactors(given, true);
        EXPECT_EQ(b.referenceBlend, 6.0 / 8) << nanAcc;
        EXPECT_EQ(b.vectorBlend, 6.0 / 8) << nanAcc;
    }
}

// The step as a fresh computation makes it: a step on other references runs
// first, so nothing an earlier step kept of the current ones can be reused.
State FreshStep(State S, const State& P, int64_t heldGap) {
    const vec acc = AccIdentity, mag = MagIdentity;
    AccIdentity = {1, 2, 3};
    MagIdentity = {-3, 1, 2};
    State other = S;
    RunFusionStep(GlobalStorage{}, other, P, heldGap);
    AccIdentity = acc;
    MagIdentity = mag;
    RunFusionStep(GlobalStorage{}, S, P, heldGap);
    return S;
}

// Only a smoothed vector of length EPS or less leaves the two-vector reference
// undefined; the step then keeps the normalised prediction, and the whole
// factor of the smaller error term goes to the single-sensor correction.
TEST(FusionRating, ReferenceUndefinedOnlyForAZeroLengthVector) {
    const double justAbove = NextUp(EPS);
    const struct {
        vec acc, mag;
        bool defined;
    } cases[] = {
        {{0, -9.8, 0}, {0.6, 0.8, 0}, true},
        {{0, 0, 0}, {0.6, 0.8, 0}, false},
        {{0, -9.8, 0}, {0, 0, 0}, false},
        {{0, -9.8, 0}, {EPS, 0, 0}, false},
        {{EPS, 0, 0}, {0.6, 0.8, 0}, false},
        {{0, -9.8, 0}, {justAbove, 0, 0}, true},
        {{justAbove, 0, 0}, {0.6, 0.8, 0}, true},
        {{0, -9.8, 0}, {NAN, 0, 0}, true},  // a NaN blends as any other reading
    };
    for (const auto& c : cases) {
        State S = {};
        S.accFiltered = c.acc;
        S.magFiltered = c.mag;
        EXPECT_EQ(ReferenceDefined(S), c.defined) << c.acc.x << " " << c.mag.x;
    }

    StepRating given = {};
    given.predictedVariance = 6;
    given.accError = 2;
    given.magError = 10;
    const BlendFactors b = ComputeBlendFactors(given, false);
    EXPECT_EQ(b.referenceBlend, 0);
    EXPECT_EQ(b.vectorBlend, 6.0 / 8);
    EXPECT_EQ(b.correctionWeight, b.vectorBlend);
    EXPECT_EQ(b.variance, ComputeBlendFactors(given, true).variance);
}

// A host may change one reference alone while updates run, and change it back.
TEST_F(FusionStep, EveryStepUsesTheCurrentReferences) {
    for (int i = 0; i < 100; ++i) {
        if (i == 20) SetMagIdentity({0.3, 0.8, 0.5});
        if (i == 40) SetMagIdentity({-0.4472135955, 0.894427191, 0});
        if (i == 60) AccIdentity = {0.2, -0.9, 0.3};  // written directly, as hosts may
        if (i == 80) AccIdentity = {0, -1, 0};
        const double a = 0.05 * i;
        o0Update({9.8 * std::sin(a), -9.8 * std::cos(a), 0.5 * std::sin(2 * a)}, {1.0, -0.4, 0.2},
                 {0.6 * std::cos(a), 0.8, 0.2 * std::sin(a)}, 10);
        if (statesNum < 2) continue;
        const State s = GetLastState();
        EXPECT_TRUE(SameBytes(s, FreshStep(s, GetSecondLastState(), 10))) << i;
    }
}

// Each step integrates the gap of the call before it, a refused one included.
TEST_F(FusionStep, EachStepIntegratesTheHeldGap) {
    const int64_t gaps[] = {10, 25, 7, 40, -3, 12, 0, 30, 18, 5, 60, 9};
    int64_t held = 0;
    for (int i = 0; i < 12; ++i) {
        const double a = 0.3 * i;
        o0Update({3 * std::sin(a), -9.8, 0.4}, {0.8 * std::cos(a), -0.5, 0.3 * std::sin(a)},
                 {0.6, 0.8 * std::cos(a), 0.1}, gaps[i]);
        if (gaps[i] > 0 && statesNum >= 2) {
            State expected = GetLastState();
            RunFusionStep(GlobalStorage{}, expected, GetSecondLastState(), held);
            EXPECT_TRUE(SameBytes(expected, GetLastState())) << i;
        }
        held = gaps[i];
    }
}

// The correction follows the sensor with the smaller error term, using its raw
// sample; equal terms take the magnetometer. With no variance and no turn the
// blend is exactly the previous orientation, and a raw sample exactly opposite
// its reference then makes the chosen correction a half turn, so the choice shows.
TEST_F(FusionStep, CorrectionFollowsTheBetterSensor) {
    AccIdentity = {0, -1, 0};
    MagIdentity = {0, 0, 1};
    struct Case {
        double magLength;
        vec acc, mag;
        bool halfTurn;
    } const cases[] = {
        {1.0, {0, -9.8, 0}, {0, 0, -1}, true},   // equal terms: magnetometer chosen
        {1.0, {0, 9.8, 0}, {0, 0, 1}, false},    // equal terms: accelerometer ignored
        {1.2, {0, 9.8, 0}, {0, 0, 1}, true},     // accelerometer better: chosen
        {1.2, {0, -9.8, 0}, {0, 0, -1}, false},  // accelerometer better: magnetometer ignored
    };
    for (const auto& c : cases) {
        State P = {}, S = {};
        P.q = P.qSmoothed = QUAT_IDENTITY;
        S.accFiltered = P.accFiltered = {0, -9.8, 0};
        S.magFiltered = P.magFiltered = {0, 0, c.magLength};
        S.acc = c.acc;
        S.mag = c.mag;
        RunFusionStep(GlobalStorage{}, S, P, 10);
        EXPECT_EQ(std::fabs(S.q.w) < 0.1, c.halfTurn) << c.magLength << " " << c.acc.y << " " << c.mag.z;
        EXPECT_NEAR(qdot(S.q, S.q), 1, 1e-12);
    }
}

// Exact readings of a device at rest make the error terms 0 and several
// quotients 0/0; the orientation must hold still instead of turning NaN.
TEST_F(FusionStep, ExactRestKeepsAFiniteUnitOrientation) {
    MagIdentity = {1, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const quat q = o0Update({0, -9.8, 0}, {0, 0, 0}, {1, 0, 0}, 10);
        ASSERT_TRUE(qisfinite(q)) << i;
        ASSERT_NEAR(qdot(q, q), 1, 1e-12) << i;
    }
    const State s = GetLastState();
    EXPECT_EQ(s.variance, 0);
    EXPECT_TRUE(Near(s.q, QUAT_IDENTITY, ROUNDING));
    EXPECT_TRUE(qisfinite(s.qSmoothed));
}

// Sensors that have not delivered yet give zero vectors; the correction from a
// zero raw sample is the zero quaternion, which must never be handed out.
TEST_F(FusionStep, ZeroReadingsNeverYieldTheZeroQuaternion) {
    for (int i = 0; i < 400; ++i) {
        const bool delivered = i >= 20;
        const double a = i * 0.02;
        const vec acc = delivered ? vec{std::sin(a), -9.8, 0.2} : VEC_ZERO;
        const vec mag = delivered && i >= 40 ? vec{0.6 * std::cos(a), 0.8, 0.1} : VEC_ZERO;
        const quat q = o0Update(acc, {0.3, -0.2, 0.1}, mag, 10);
        ASSERT_TRUE(qisfinite(q)) << i;
        ASSERT_NEAR(qdot(q, q), 1, 1e-9) << i;
        ASSERT_TRUE(qisfinite(GetLastState().qSmoothed)) << i;
    }
}

}  // namespace
