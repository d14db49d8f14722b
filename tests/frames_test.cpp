// East-north-up through include/tolvane/frames.h, as a host uses it: a
// simulated z-up IMU at 100 Hz with a little noise, its true pose in
// east-north-up, fed to the plain entries (TV_SetEastNorthUp) and to an
// estimator object (tolvane::SetEastNorthUp). The output must match the true
// pose in degrees, and the object must give the plain entries' bits.
#include "tolvane/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "math/vector_math.h"
#include "tolvane/estimator.hpp"

namespace {

constexpr int64_t GAP_US = 10000;
constexpr double INCLINATION = 60.0, DECLINATION = 3.0;  // degrees

quat AxisTurn(vec axis, double degreesTurned) {
    const double h = radians(degreesTurned) * 0.5;
    const vec a = vscl(vnormalize(axis), std::sin(h));
    return {a.x, a.y, a.z, std::cos(h)};
}

double ErrorDeg(quat estimate, quat truth) {
    return degrees(2 * std::acos(std::fmin(1.0, std::fabs(qdot(qnormalize(estimate), truth)))));
}

// The readings of a device whose pose carries its axes into east-north-up:
// specific force (gravity negated when `up` is -9.8), the unit field, the
// rate of the turn that follows in degrees per µs.
struct Imu {
    quat pose;
    double up = 9.8;
    std::mt19937 noise{28};
    std::uniform_real_distribution<double> unit{-1.0, 1.0};

    vec Noisy(vec v, double amplitude) {
        return vadd(v, vscl({unit(noise), unit(noise), unit(noise)}, amplitude));
    }

    template <typename Update>
    quat Step(Update update, vec rateDegPerSecond) {
        const quat toDevice = qinv(pose);
        const vec acc = Noisy(qvrot(toDevice, TV_EastNorthUpAcc(up)), 0.02);
        const vec mag = Noisy(qvrot(toDevice, TV_EastNorthUpMag(INCLINATION, DECLINATION)), 0.005);
        const quat q = update(acc, Noisy(vscl(rateDegPerSecond, 1e-6), 1e-8), mag, GAP_US);
        pose = qnormalize(qqmul_unity(pose, AxisTurn(rateDegPerSecond, vmag(rateDegPerSecond) / 100.0)));
        return q;
    }
};

struct Trip {
    double afterStartDeg, duringTurnDeg, afterTurnDeg;
    std::vector<quat> outputs;
};

// Lying tilted by 20 deg with its top 120 deg off north, still for 2 s; a
// 90 deg turn about the vertical in 1 s; still for 1 s.
template <typename Update>
Trip Scenario(Update update, double up) {
    Imu imu;
    imu.up = up;
    imu.pose = qqmul_unity(AxisTurn({0, 0, 1}, -120.0), AxisTurn({1, 0, 0}, 20.0));
    Trip run{};
    quat q{};
    auto still = [&](int samples) {
        for (int n = 0; n < samples; ++n) run.outputs.push_back(q = imu.Step(update, {0, 0, 0}));
    };
    still(200);
    run.afterStartDeg = ErrorDeg(q, imu.pose);
    const vec vertical = qvrot(qinv(imu.pose), {0, 0, 1});
    for (int n = 0; n < 100; ++n) {
        const quat pose = imu.pose;  // when the readings were taken
        run.outputs.push_back(q = imu.Step(update, vscl(vertical, 90.0)));
        run.duringTurnDeg = std::fmax(run.duringTurnDeg, ErrorDeg(q, pose));
    }
    still(100);
    run.afterTurnDeg = ErrorDeg(q, imu.pose);
    return run;
}

void Report(const char* what, const Trip& r) {
    std::printf("%s: %.2f deg 2 s after the start, %.2f deg at most in the turn, %.2f deg 1 s after it\n",
                what, r.afterStartDeg, r.duringTurnDeg, r.afterTurnDeg);
}

TEST(EastNorthUp, ReferencesAreTheFieldAndTheReadingAtRest) {
    const vec mag = TV_EastNorthUpMag(INCLINATION, DECLINATION);
    EXPECT_NEAR(vmag(mag), 1.0, 1e-15);
    EXPECT_NEAR(degrees(std::asin(-mag.z)), INCLINATION, 1e-12);
    EXPECT_NEAR(degrees(std::atan2(mag.x, mag.y)), DECLINATION, 1e-12);
    const vec acc = TV_EastNorthUpAcc(-9.8);
    EXPECT_TRUE(acc.x == 0.0 && acc.y == 0.0 && acc.z == -9.8);
}

// Plain entries first: an object of the estimator library must neither see
// nor disturb them, and gives their bits.
TEST(EastNorthUp, PlainEntriesAndAnObjectFollowTheTruth) {
    TV_SetEastNorthUp(INCLINATION, DECLINATION, 9.8);
    const Trip plain = Scenario([](vec a, vec g, vec m, int64_t gap) { return Update(a, g, m, gap); }, 9.8);
    Report("plain entries, specific force", plain);

    tolvane::Estimator e;
    ASSERT_TRUE(e.valid());
    tolvane::SetEastNorthUp(e, INCLINATION, DECLINATION, 9.8);
    const Trip object =
        Scenario([&](vec a, vec g, vec m, int64_t gap) { return e.Update(a, g, m, gap); }, 9.8);
    ASSERT_EQ(plain.outputs.size(), object.outputs.size());
    for (size_t i = 0; i < plain.outputs.size(); ++i)
        ASSERT_EQ(0, std::memcmp(&plain.outputs[i], &object.outputs[i], sizeof(quat))) << "sample " << i;

    for (const Trip* r : {&plain, &object}) {
        EXPECT_LT(r->afterStartDeg, 0.5);
        EXPECT_LT(r->duringTurnDeg, 6.5);  // the compass's lag: about six samples of the turn
        EXPECT_LT(r->afterTurnDeg, 0.5);
    }
}

// Readings negated into gravity need -9.8; the +9.8 reference is then the
// world upside down.
TEST(EastNorthUp, TheAccelerometerSignFollowsTheReadings) {
    tolvane::Estimator right, wrong;
    tolvane::SetEastNorthUp(right, INCLINATION, DECLINATION, -9.8);
    tolvane::SetEastNorthUp(wrong, INCLINATION, DECLINATION, 9.8);
    const Trip r =
        Scenario([&](vec a, vec g, vec m, int64_t gap) { return right.Update(a, g, m, gap); }, -9.8);
    const Trip w =
        Scenario([&](vec a, vec g, vec m, int64_t gap) { return wrong.Update(a, g, m, gap); }, -9.8);
    Report("an object, gravity", r);
    EXPECT_LT(r.afterTurnDeg, 0.5);
    EXPECT_GT(w.afterTurnDeg, 90.0);
}

}  // namespace
