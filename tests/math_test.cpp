// Vector and quaternion primitives and rotation construction.
#include <vector>

#include "rotation_forms.h"
#include "test_support.h"

namespace {

struct VecCase {
    vec in;
    vec out;
};

TEST(VectorMath, NormalizeMultipliesByTheReciprocalAndKeepsNearUnitVectors) {
    // 3 * (1/5) rounds one unit in the last place above the double nearest 0.6.
    const VecCase cases[] = {
        {{3, 4, 0}, {NextUp(0.6), 0.8, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-14, 0, 0}, {0, 0, 0}},  // a length of exactly EPS counts as zero
        {{2e-14, 0, 0}, {1, 0, 0}},
        {{0.6, 0.8, 0}, {0.6, 0.8, 0}},  // within EPS of unit length: kept bit for bit
    };
    for (const auto& c : cases) {
        const vec n = vnormalize(c.in);
        EXPECT_EQ(Bits(n.x), Bits(c.out.x)) << c.in.x;
        EXPECT_EQ(Bits(n.y), Bits(c.out.y)) << c.in.x;
        EXPECT_EQ(Bits(n.z), Bits(c.out.z)) << c.in.x;
    }
    const vec nan = vnormalize({NAN, 0, 0});
    EXPECT_TRUE(std::isnan(nan.x));
}

TEST(VectorMath, QuaternionNormalizeTestsTheSquaredNormStrictly) {
    struct Case {
        quat in, out;
    } const cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{5e-8, 0, 0, 0}, {0, 0, 0, 1}},  // squared norm 2.5e-15 is below EPS
        {{2e-7, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_TRUE(SameBytes(qnormalize(c.in), c.out)) << c.in.x;
}

TEST(VectorMath, ProductsAndRotations) {
    EXPECT_TRUE(Equal(qqmul_unity({1, 0, 0, 0}, {0, 1, 0, 0}), quat{0, 0, 1, 0}));
    EXPECT_TRUE(Equal(qqmul_unity({0, 1, 0, 0}, {1, 0, 0, 0}), quat{0, 0, -1, 0}));
    const quat q = {0.1, -0.2, 0.3, 0.9};
    EXPECT_TRUE(SameBytes(qqmul_unity(QUAT_IDENTITY, q), q));
    EXPECT_TRUE(Equal(qinv({1, 2, 3, 4}), quat{-1, -2, -3, 4}));

    EXPECT_TRUE(Near(qvrot({0, 0, SQRT_HALF, SQRT_HALF}, {1, 0, 0}), vec{0, 1, 0}, ROUNDING));
    const vec scaled = qvrot({0, 0, 0, 2}, {1, 0, 0});  // not normalised: scales by the norm
    EXPECT_EQ(scaled.x, 4);

    EXPECT_TRUE(veq({0, 0, 0}, {-0.0, -0.0, -0.0}));
    EXPECT_FALSE(veq({1, 2, 3}, {1, 2, NextUp(3)}));
    EXPECT_EQ(degrees(3.141592653589793), 180.0);
    EXPECT_EQ(radians(180.0), 3.141592653589793);
}

TEST(VectorMath, PrecisionConversionsRoundToNearest) {
    const vecf f = tofvec({0.1, 0.2, 0.3});
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.y, 0.2f);
    EXPECT_EQ(f.z, 0.3f);
    const vec back = ftovec(f);
    EXPECT_EQ(back.x, static_cast<double>(0.1f));
    EXPECT_GT(back.x, 0.1);
    const quatf q = tofquat({1e300, -1e300, 0.5, 1.0 / 3.0});
    EXPECT_EQ(q.x, INFINITY);
    EXPECT_EQ(q.y, -INFINITY);
    EXPECT_EQ(q.w, 1.0f / 3.0f);
    const quat wide = ftoquat(q);
    EXPECT_EQ(wide.w, static_cast<double>(1.0f / 3.0f));
}

TEST(RotationConstruction, FromToCoversEqualOppositeAndDegenerateDirections) {
    struct Case {
        vec from, to;
        quat expected;
    } const exact[] = {
        {{2, 0, 0}, {5, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, 0, -1, 0}},
        {{0, 0, 1}, {0, 0, -1}, {0, 1, 0, 0}},
        {{1, 0, 0}, {-1, 1e-15, 0}, {0, 0, 0, 0}},  // opposite only up to rounding
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0, 0}},
        {{0, 3, 0}, {0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const auto& c : exact) {
        const quat q = qFromTo(c.from, c.to);
        EXPECT_EQ(q.x, c.expected.x) << c.from.x << c.from.y << c.to.x;
        EXPECT_EQ(q.y, c.expected.y) << c.from.x << c.from.y << c.to.x;
        EXPECT_EQ(q.z, c.expected.z) << c.from.x << c.from.y << c.to.x;
        EXPECT_EQ(q.w, c.expected.w) << c.from.x << c.from.y << c.to.x;
    }
    EXPECT_TRUE(Near(qFromTo({1, 0, 0}, {0, 1, 0}), quat{0, 0, SQRT_HALF, SQRT_HALF}, ROUNDING));
    // All components tie: the x axis is the auxiliary axis.
    EXPECT_TRUE(Near(qFromTo({1, 1, 1}, {-1, -1, -1}), quat{0, SQRT_HALF, -SQRT_HALF, 0}, ROUNDING));
}

TEST(RotationConstruction, LookRotation) {
    struct Case {
        vec forward, up;
        quat expected;
    } const cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0, 1}},
        {{0, 0, -1}, {0, 1, 0}, {0, 1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, SQRT_HALF, 0, SQRT_HALF}},
        {{0, 0, 5}, {3, 0, 0}, {0, 0, -SQRT_HALF, SQRT_HALF}},
        {{0, 1, 0}, {0, 1, 0}, {-SQRT_HALF, 0, 0, SQRT_HALF}},  // parallel: q1 alone
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0, 1}},
        {{0, 0, 1}, {0, -1, 0}, {0, 0, -1, 0}},  // exactly opposite up: half turn
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0, 0}},
        // Opposite up to rounding: the half turn is about forward, not no turn.
        {{1, 0, 0}, {0, -1, 0}, {SQRT_HALF, 0, SQRT_HALF, 0}},
    };
    for (const auto& c : cases) {
        const quat q = lookRotation_unity(c.forward, c.up);
        EXPECT_TRUE(Near(q, c.expected, ROUNDING))
            << c.forward.x << "," << c.forward.y << "," << c.forward.z << " up " << c.up.y;
    }
}

// Forward and up with exact zero components make the carried up axis and the
// wanted up direction opposite, exactly or only up to rounding: the look
// rotation must still carry +Z onto forward and +Y to the side of up.
TEST(RotationConstruction, LookRotationLooksWhereToldForCoordinatePlanePairs) {
    const double values[] = {-1.0, -0.36, 0.0, 0.5, 0.93, 2.0};
    std::vector<vec> grid;
    for (double x : values)
        for (double y : values)
            for (double z : values)
                if (x != 0 || y != 0 || z != 0) grid.push_back({x, y, z});
    int wrong = 0;
    for (const vec& forward : grid) {
        for (const vec& up : grid) {
            const quat q = lookRotation_unity(forward, up);
            const vec f = vnormalize(forward);
            const vec upOnPlane = vcross(f, vcross(vnormalize(up), f));
            const bool looksForward = Near(qvrot(q, {0, 0, 1}), f, 1e-12);
            const bool upSide = vmag(upOnPlane) < 1e-9 || vdot(qvrot(q, {0, 1, 0}), upOnPlane) > 0;
            if (!looksForward || !upSide) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << grid.size() * grid.size() << " pairs";
}

// v turned by the angle a (degrees) about one basis axis, right-handed.
vec TurnAbout(int axis, double a, vec v) {
    const double c = std::cos(a * PI / 180), s = std::sin(a * PI / 180);
    if (axis == 0) return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    if (axis == 1) return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

TEST(RotationConstruction, ThreeAnglesTurnAboutZThenXThenY) {
    EXPECT_TRUE(Near(rpy2quat_unity({90, 0, 0}), quat{SQRT_HALF, 0, 0, SQRT_HALF}, ROUNDING));
    const vec angles[] = {{30, 0, 0}, {0, -45, 0}, {10, 20, 30}, {-170, 80, 135}};
    const vec v = {0.3, -0.5, 0.8};
    for (const vec& e : angles) {
        const vec expected = TurnAbout(1, e.y, TurnAbout(0, e.x, TurnAbout(2, e.z, v)));
        const vec turned = qvrot(rpy2quat_unity(e), v);
        EXPECT_TRUE(Near(turned, expected, ROUNDING)) << e.x << e.y << e.z;
    }
}

TEST(RotationConstruction, SlerpTakesTheShorterWayAndExtrapolates) {
    // A dot product of 0 is below EPS: the second operand is negated first.
    EXPECT_TRUE(Near(qslerp({0, 0, 0, 1}, {1, 0, 0, 0}, 0.5), quat{-SQRT_HALF, 0, 0, SQRT_HALF}, ROUNDING));
    const quat a = {0.1, 0.7, -0.1, std::sqrt(1 - 0.51)};
    for (double t : {0.0, 0.3, 1.0, 2.0}) {
        EXPECT_TRUE(Near(qslerp(a, qneg(a), t), a, ROUNDING)) << t;
    }
    // Nearly equal operands are blended linearly and normalised.
    const quat b = {1e-8, 0, 0, std::sqrt(1 - 1e-16)};
    EXPECT_NEAR(qdot(qslerp(QUAT_IDENTITY, b, 0.5), qslerp(QUAT_IDENTITY, b, 0.5)), 1.0, 1e-15);
    EXPECT_TRUE(Near(qslerp(QUAT_IDENTITY, (quat{std::sin(0.3), 0, 0, std::cos(0.3)}), 2),
                     quat{std::sin(0.6), 0, 0, std::cos(0.6)}, ROUNDING));
}

TEST(RotationConstruction, AnglesAreZeroInTheDegenerateCases) {
    struct Case {
        vec a, b;
        double degrees;
    } const cases[] = {
        {{1, 0, 0}, {0, 2, 0}, 90},      {{1, 0, 0}, {-1, 0, 0}, 0},  // opposite counts as no angle
        {{1, 0, 0}, {3, 0, 0}, 0},       {{0, 0, 0}, {0, 1, 0}, 0},
        {{5e-8, 0, 0}, {0, 5e-8, 0}, 0},  // length product below EPS
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(angle_degree(c.a, c.b), c.degrees, 1e-12) << c.a.x << " " << c.b.y;
        EXPECT_NEAR(angle_rad(c.a, c.b), c.degrees * PI / 180, 1e-15);
    }
}

TEST(RotationConstruction, RotateToTurnsWithinThePlaneAndInterpolatesLength) {
    EXPECT_TRUE(Near(vRotateTo({1, 0, 0}, {0, 1, 0}, PI / 4), vec{SQRT_HALF, SQRT_HALF, 0}, ROUNDING));
    const vec half = vRotateTo({2, 0, 0}, {0, 4, 0}, PI / 4);
    EXPECT_TRUE(Near(half, vec{3 * SQRT_HALF, 3 * SQRT_HALF, 0}, ROUNDING));
    const double deg = PI / 180;
    EXPECT_TRUE(Near(vRotateTo({1, 0, 0}, {0, 1, 0}, 0.6 * PI),
                     vec{std::cos(108 * deg), std::sin(108 * deg), 0}, ROUNDING));
    EXPECT_TRUE(Near(vRotateTo({1, 0, 0}, {0, 1, 0}, -0.2 * PI),
                     vec{std::cos(36 * deg), -std::sin(36 * deg), 0}, ROUNDING));
    EXPECT_TRUE(SameBytes(vRotateTo({1, 0, 0}, {-3, 0, 0}, 0.1), vec{-3, 0, 0}));
    EXPECT_TRUE(SameBytes(vRotateTo({0, 0, 0}, {0, 3, 0}, 0.1), vec{0, 3, 0}));
}

TEST(RotationConstruction, RotateToTreatsAHalfChordBeyondOneAsOpposite) {
    // Just outside the opposite-vector tolerance, with a length a hair above 1:
    // half the chord exceeds 1 and the square root would be of a negative number.
    const vec from = {1.45e-7, 0.999999999999998, 0};
    const vec to = {0, -1, 0};
    ASSERT_GT(angle_rad(from, to), 0.0);
    ASSERT_GT(vmag(vsub(vnormalize(from), to)) * 0.5, 1.0);
    EXPECT_TRUE(SameBytes(vRotateTo(from, to, 0.5), to));
}

}  // namespace
