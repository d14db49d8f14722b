// A device without a compass (or with one that has not delivered yet), as a
// host sees it: a simulated device at 100 Hz with exact readings, gaps in
// microseconds, the load-time references. With no field the heading can come
// from the gyroscope alone, and both calibrations must still re-centre.
#include <functional>

#include "test_support.h"

namespace {

constexpr int64_t GAP_US = 10000;
constexpr int RATE_HZ = 100;
constexpr vec GRAVITY = {0, -9.8, 0};
constexpr vec UP = {0, 1, 0};
constexpr vec RIGHT = {1, 0, 0};
constexpr vec LOAD_TIME_FIELD = {-0.4472135955, 0.894427191, 0};

quat AxisTurn(vec axis, double degreesTurned) {
    const double h = radians(degreesTurned) * 0.5;
    const vec a = vscl(vnormalize(axis), std::sin(h));
    return {a.x, a.y, a.z, std::cos(h)};
}

double AngleBetweenDeg(quat a, quat b) {
    return degrees(2 * std::acos(std::fmin(1.0, std::fabs(qdot(a, b)))));
}

double Worst(std::initializer_list<double> errors) {
    double worst = 0;
    for (double e : errors) worst = std::fmax(worst, e);
    return worst;
}

// The device's pose carries its own axes into the reference frame, as the
// library's orientation does. Each sample hands the library the readings of
// the current pose and the rate of the turn that follows it.
struct Device {
    quat pose = QUAT_IDENTITY;
    bool accelerometer = true;
    bool compass = false;
    vec field = LOAD_TIME_FIELD;  // the field in the reference frame

    quat Sample(vec rateDegPerSecond) {
        const quat toDevice = qinv(pose);
        const vec acc = accelerometer ? qvrot(toDevice, GRAVITY) : VEC_ZERO;
        const vec mag = compass ? qvrot(toDevice, field) : VEC_ZERO;
        const quat q = o0Update(acc, vscl(rateDegPerSecond, 1e-6), mag, GAP_US);
        pose = qnormalize(qqmul_unity(pose, AxisTurn(rateDegPerSecond, vmag(rateDegPerSecond) / RATE_HZ)));
        return q;
    }
    void Rest(double seconds) {
        for (int i = 0; i < seconds * RATE_HZ; ++i) Sample(VEC_ZERO);
    }
    // A turn about one of the device's own axes at a constant rate.
    void Turn(vec axis, double degreesTurned, double seconds) {
        const vec rate = vscl(vnormalize(axis), degreesTurned / seconds);
        for (int i = 0; i < seconds * RATE_HZ; ++i) Sample(rate);
    }
    // The library's orientation against the pose, measured from the pose
    // `anchor` that a calibration took as the reference. The library runs
    // one sample behind, so this is read at rest.
    double ErrorDeg(quat anchor = QUAT_IDENTITY) const {
        return AngleBetweenDeg(GetLastState().q, qqmul_unity(qinv(anchor), pose));
    }
    // Calibrates without a field at the current pose, then turns about the
    // vertical and rests: the worst error against the pose measured from the
    // calibration pose, just after the calibration and at the end.
    double CalibrateThenTurn(void (*calibrate)()) {
        const quat anchor = pose;
        calibrate();
        EXPECT_TRUE(SameBytes(GetMagIdentity(), LOAD_TIME_FIELD)) << "the field reference is kept";
        const double now = ErrorDeg(anchor);
        Turn(UP, 45, 1);
        Rest(10);
        return Worst({now, ErrorDeg(anchor)});
    }
    // The angle between the vertical the library sees and the true one.
    double TiltErrorDeg() const {
        const vec down = qvrot(GetLastState().q, qvrot(qinv(pose), GRAVITY));
        return angle_degree(down, GRAVITY);
    }
};

// Each case runs a device and returns what a user would check, as the worst
// error in degrees at the instants that matter.
struct Case {
    const char* name;
    std::function<double()> run;
    double limitDeg;
};

const Case CASES[] = {
    {"at rest, the heading holds",
     [] {
         Device d;
         d.Rest(10);
         return d.ErrorDeg();
     },
     0.01},
    {"after a 90 degree turn about the vertical, the heading is the turn's",
     [] {
         Device d;
         d.Rest(1);
         d.Turn(UP, 90, 1);
         d.Rest(2.5);
         const double soon = d.ErrorDeg();
         d.Rest(60);
         return Worst({soon, d.ErrorDeg()});
     },
     1.0},
    {"started tilted by 40 degrees, then turned: the tilt converges",
     [] {
         Device d;
         d.pose = AxisTurn(RIGHT, 40);
         d.Rest(5);
         d.Turn(UP, 90, 1);
         d.Rest(34);
         return Worst({d.TiltErrorDeg(), d.ErrorDeg()});
     },
     1.0},
    {"a compass that delivers part-way: gyroscope heading until then, the field's after a calibration",
     [] {
         Device d;
         d.field = qvrot(AxisTurn(UP, 30), LOAD_TIME_FIELD);  // not the load-time reference
         d.Rest(1);
         d.Turn(UP, 90, 1);
         d.Rest(5);
         const double beforeField = d.ErrorDeg();
         d.compass = true;
         d.Rest(0.01);
         const quat anchor = d.pose;
         SetIdentity();
         d.Turn(UP, -45, 1);
         d.Turn(RIGHT, 30, 1);
         d.Rest(10);
         return Worst({beforeField, d.ErrorDeg(anchor)});
     },
     1.0},
    {"a moment of zero accelerometer keeps the orientation",
     [] {
         Device d;
         d.compass = true;
         d.pose = AxisTurn(RIGHT, 20);
         d.Rest(10);
         d.accelerometer = false;
         d.Turn(UP, 40, 1);
         d.Rest(1);
         const double without = d.ErrorDeg();
         d.accelerometer = true;
         d.Rest(5);
         return Worst({without, d.ErrorDeg()});
     },
     1.0},
    {"SetIdentity without a field re-centres the heading on the current pose",
     [] {
         Device d;
         d.Rest(1);
         d.Turn(UP, 90, 1);
         d.Rest(1);
         return d.CalibrateThenTurn(SetIdentity);
     },
     1.0},
    {"SetIdentityAccordingToRecords without a field re-centres on the averaged pose",
     [] {
         Device d;
         d.pose = AxisTurn(RIGHT, 40);
         d.Rest(3);
         return d.CalibrateThenTurn(SetIdentityAccordingToRecords);
     },
     1.0},
};

using NoCompass = LibraryTest;

TEST_F(NoCompass, UserChecks) {
    for (const Case& c : CASES) {
        ResetLibrary();
        const double error = c.run();
        EXPECT_LE(error, c.limitDeg) << c.name;
    }
}

}  // namespace
