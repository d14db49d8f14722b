// Orientations measured against reference vectors.
#include "fusion/reference_orientation.h"

#include <vector>

#include "rotation_forms.h"
#include "test_support.h"

namespace {

constexpr vec ACC_REF = {0, -1, 0};
constexpr vec MAG_REF = {-0.4472135955, 0.894427191, 0};

vec Direction(vec v) { return vscl(v, 1.0 / vmag(v)); }

TEST(FormQuaternion, MatchingPairsGiveTheIdentityWhateverTheScale) {
    const vec accRef = {0.2, -0.9, 0.1};
    const vec magRef = {0.5, 0.3, -0.8};
    for (double t : {0.0, 0.4, 1.0}) {
        EXPECT_TRUE(Near(FormQuaternion(accRef, magRef, accRef, magRef, t), QUAT_IDENTITY, ROUNDING)) << t;
        EXPECT_TRUE(Near(FormQuaternion(accRef, magRef, vscl(accRef, 9.8), vscl(magRef, 50), t),
                         QUAT_IDENTITY, ROUNDING))
            << t;
    }
}

TEST(FormQuaternion, TheBlendEndsMatchOneSensorExactly) {
    const vec accNow = {3.1, -8.2, 4.0};
    const vec magNow = {0.1, 0.6, 0.8};
    const quat accLed = FormQuaternion(ACC_REF, MAG_REF, accNow, magNow, 0);
    EXPECT_TRUE(Near(Direction(qvrot(accLed, accNow)), Direction(ACC_REF), ROUNDING));
    // The magnetometer lands in the plane of the references, on the side of MAG_REF.
    const vec seen = qvrot(accLed, magNow);
    EXPECT_NEAR(vdot(seen, vcross(ACC_REF, MAG_REF)), 0, ROUNDING);
    EXPECT_GT(vdot(vsub(seen, vscl(ACC_REF, vdot(seen, ACC_REF))), MAG_REF), 0);

    const quat magLed = FormQuaternion(ACC_REF, MAG_REF, accNow, magNow, 1);
    EXPECT_TRUE(Near(Direction(qvrot(magLed, magNow)), Direction(MAG_REF), ROUNDING));
}

TEST(FormQuaternion, HalfTurnExampleAndNanBlend) {
    const quat q = FormQuaternion(ACC_REF, MAG_REF, {0, 0, -9.8}, {0.3, 0, 0.5}, 0);
    const double s = q.y > 0 ? 1 : -1;  // up to sign
    EXPECT_TRUE(Near(vec{q.x * s, q.y * s, q.z * s}, vec{0, SQRT_HALF, SQRT_HALF}, 1e-9));
    EXPECT_NEAR(q.w, 0, 1e-9);
    EXPECT_TRUE(Near(qvrot(q, {0, 0, -9.8}), vec{0, -9.8, 0}, 1e-8));
    EXPECT_TRUE(Near(qvrot(q, {0.3, 0, 0.5}), vec{-0.3, 0.5, 0}, 1e-8));

    const quat nan = FormQuaternion(ACC_REF, MAG_REF, {0, 0, -9.8}, {0.3, 0, 0.5}, NAN);
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z) && std::isnan(nan.w));
}

TEST(FormQuaternionQ, TurnsByTheWeightedShareOfTheAngle) {
    const double deg = PI / 180;
    for (vec ref : {vec{0, -1, 0}, vec{0, -5, 0}}) {  // only the direction of ref matters
        for (double w : {1.0, 0.5, 0.25, 0.0}) {
            const double half = w * 45 * deg;  // a turn about -X by w * 90 degrees
            const quat q = FormQuaternion_q(QUAT_IDENTITY, ref, {0, 0, -9.8}, w);
            EXPECT_TRUE(Near(q, quat{-std::sin(half), 0, 0, std::cos(half)}, ROUNDING)) << w;
        }
    }
    EXPECT_TRUE(Near(qvrot(FormQuaternion_q(QUAT_IDENTITY, {0, -1, 0}, {0, 0, -1}, 1), {0, 0, -1}),
                     vec{0, -1, 0}, ROUNDING));
}

// From any orientation q: the measured vector, seen through the result, has
// lost the fraction weight of its angle to the reference, on the arc between
// the two.
TEST(FormQuaternionQ, TheSeenVectorLosesTheWeightedShareOfItsAngle) {
    const quat orientations[] = {qnormalize({0.3, -0.5, 0.2, 0.8}), qnormalize({-0.7, 0.1, 0.6, -0.2})};
    struct Case {
        vec ref, meas;
    } const cases[] = {{{0, -1, 0}, {0.4, 9.1, -3.0}}, {{0.3, 0.2, -0.9}, {-0.5, 0.6, 0.1}}};
    for (const quat& q : orientations) {
        for (const auto& c : cases) {
            const vec seen = qvrot(q, c.meas);
            const double before = angle_rad(seen, c.ref);
            for (double w : {0.0, 0.3, 0.75, 1.0}) {
                const quat result = FormQuaternion_q(q, c.ref, c.meas, w);
                const vec after = qvrot(result, c.meas);
                EXPECT_NEAR(angle_rad(after, c.ref), (1 - w) * before, 1e-9) << w;
                EXPECT_NEAR(angle_rad(seen, after), w * before, 1e-9) << w;
                EXPECT_NEAR(qdot(result, result), 1, 1e-12) << w;
            }
        }
    }
}

TEST(FormQuaternionQ, DegenerateMeasurements) {
    // Already aligned: 9.8 times the reciprocal of 9.8 is exactly 1, so the
    // turn is the exact identity, +0 included.
    for (double w : {0.0, 0.3, 1.0})
        EXPECT_TRUE(SameBytes(FormQuaternion_q(QUAT_IDENTITY, {0, -1, 0}, {0, -9.8, 0}, w), QUAT_IDENTITY));
    // Exactly opposite: the half turn whatever the weight, 0 included.
    for (double w : {0.0, 0.3, 1.0})
        EXPECT_TRUE(Equal(FormQuaternion_q(QUAT_IDENTITY, {0, -1, 0}, {0, 9.8, 0}, w), quat{0, 0, -1, 0}));

    const quat q = {0.1, 0.2, -0.3, std::sqrt(0.86)};
    EXPECT_TRUE(Equal(FormQuaternion_q(q, {0, -1, 0}, {0, 0, 0}, 0.5), quat{0, 0, 0, 0}));
    EXPECT_TRUE(Near(FormQuaternion_q(q, {0, 0, 0}, {1, 2, 3}, 0.5), q, ROUNDING));
    EXPECT_TRUE(Equal(FormQuaternion_q(q, {0, 0, 0}, {0, 0, 0}, 0.5), q));
}

TEST(FormQuaternionQ, NearlyOppositeMeasurementGivesAFiniteHalfTurn) {
    const vec meas = {1.45e-7, 0.999999999999998, 0};
    const quat q = FormQuaternion_q(QUAT_IDENTITY, {0, -1, 0}, meas, 1.0);
    ASSERT_TRUE(qisfinite(q));
    EXPECT_NEAR(qdot(q, q), 1.0, 1e-12);
    EXPECT_TRUE(Near(qvrot(q, meas), vec{0, -1, 0}, 1e-6));
}

// The measured pair's two looks are computed side by side in two lanes, and a
// pair with a rare (degenerate) branch in either look is left to the scalar
// look. Either way each look must be the scalar one's bits (a NaN may differ
// in its payload, as between processors).
bool SameLook(quat a, quat b) {
    const double pa[] = {a.x, a.y, a.z, a.w}, pb[] = {b.x, b.y, b.z, b.w};
    for (int i = 0; i < 4; ++i)
        if (Bits(pa[i]) != Bits(pb[i]) && !(std::isnan(pa[i]) && std::isnan(pb[i]))) return false;
    return true;
}
::testing::AssertionResult LooksOfPairAreScalar(vec acc, vec mag) {
    const ReferenceLooks looks = PairLooks(acc, mag);
    if (SameLook(looks.accLed, lookRotation_unity(acc, mag)) &&
        SameLook(looks.magLed, lookRotation_unity(mag, acc)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "acc (" << acc.x << ", " << acc.y << ", " << acc.z << ") mag ("
                                         << mag.x << ", " << mag.y << ", " << mag.z << ")";
}

TEST(PairLooks, EachLookIsTheScalarOneWhicheverIsDegenerate) {
    const vec ordinary = {0.3, 0.2, 0.5};
    const vec cases[][2] = {
        {{0, 0, -9.8}, ordinary},           // forward exactly opposite +Z
        {ordinary, {1e-15, 0, -1}},         // opposite +Z up to rounding
        {{0, 0, 2}, ordinary},              // forward exactly +Z
        {ordinary, {-0.0, -0.0, 3}},        // the same with negative zeros
        {{0, 0, 1}, {0, -1, 0}},            // up exactly opposite the carried up axis
        {{1, 0, 0}, {0, -1, 0}},            // opposite up to rounding
        {{0, -9.8, 0}, {0, -3, 0}},         // parallel: no up direction in either look
        {{0.1, -9.7, 0.3}, {0, 0, 0}},      // no field
        {{1e-15, 0, 0}, ordinary},          // a length within EPS of zero
        {{0.6, 0.8, 0}, {0, 0.6, 0.8}},     // unit lengths, kept as they are
        {{NAN, 0, 0}, ordinary},            // NaN lengths take the common branches
        {{0.3, -9.6, 1.2}, {22, -31, 14}},  // no degenerate direction
    };
    for (const auto& c : cases) EXPECT_TRUE(LooksOfPairAreScalar(c[0], c[1]));
}

// Every pair of a grid with exact zeros, signs and unit lengths, where many
// pairs have a degenerate direction in one look only.
TEST(PairLooks, EveryPairOfACoordinateGridGivesTheScalarLooks) {
    const double values[] = {-1.0, -0.36, 0.0, 0.5, 0.93, 2.0};
    std::vector<vec> grid;
    for (double x : values)
        for (double y : values)
            for (double z : values) grid.push_back({x, y, z});
    int different = 0;
    for (const vec& acc : grid)
        for (const vec& mag : grid)
            if (!LooksOfPairAreScalar(acc, mag)) ++different;
    EXPECT_EQ(different, 0) << "of " << grid.size() * grid.size() << " pairs";
}

}  // namespace
