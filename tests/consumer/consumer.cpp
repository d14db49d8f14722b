// C++ client of the installed libraries: the double-precision update and
// history readout, the two-vector reference orientation, two estimators and
// the east-north-up references.
#include <tolvane/frames.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tolvane/estimator.hpp>
#include <tolvane/tolvane.hpp>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

// Where the orientation q carries the vector v: q v q*.
vec Rotate(quat q, vec v) {
    const vec u = {q.x, q.y, q.z};
    const vec t = {2 * (u.y * v.z - u.z * v.y), 2 * (u.z * v.x - u.x * v.z), 2 * (u.x * v.y - u.y * v.x)};
    return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
            v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

bool Near(vec a, vec b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

}  // namespace

int main() {
    const vec accRef = GetAccIdentity();
    const vec magRef = GetMagIdentity();

    // The device turned 30 degrees about the vertical: the field turns the
    // other way in the sensor frame, gravity stays.
    const double cs = std::cos(0.5235987755982988), sn = std::sin(0.5235987755982988);
    const vec accNow = accRef;
    const vec magNow = {cs * magRef.x - sn * magRef.z, magRef.y, sn * magRef.x + cs * magRef.z};
    const quat turn = FormQuaternion(accRef, magRef, accNow, magNow, 0.5);
    check(Near(Rotate(turn, accNow), accRef, 1e-12),
          "reference orientation carries gravity onto its reference");
    check(Near(Rotate(turn, magNow), magRef, 1e-12),
          "reference orientation carries the field onto its reference");

    quat q = {};
    for (int i = 0; i < 50; ++i) q = Update({accNow.x * 9.8, accNow.y * 9.8, accNow.z * 9.8}, {}, magNow, 10);
    const State s = GetLastState();
    check(std::memcmp(&s.q, &q, sizeof q) == 0, "newest record holds the returned orientation");
    check(std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.0) < 1e-9,
          "orientation is a unit quaternion");
    check(Near(Rotate(q, magNow), magRef, 0.05), "fused orientation turns toward the reference orientation");

    // Two estimators side by side: feeding one leaves the other fresh.
    tolvane::Estimator moving, idle;
    const quat first = moving.Update({accNow.x * 9.8, accNow.y * 9.8, accNow.z * 9.8}, {}, magNow, 10);
    moving.Update({accNow.x * 9.8, accNow.y * 9.8, accNow.z * 9.8}, {}, magNow, 10);
    check(first.w == 1.0 && moving.GetLastState().variance != 0.0, "an estimator takes its own records");
    check(idle.GetLastState().variance == 0.0 && idle.GetAccOld().y == 0.0, "another estimator stays fresh");
    tolvane::SetEastNorthUp(idle, 90.0, 0.0, -9.8);
    check(idle.GetAccIdentity().z == -9.8 && idle.GetMagIdentity().z == -1.0, "east-north-up references");

    std::printf("reference = %.17g %.17g %.17g %.17g\n", turn.x, turn.y, turn.z, turn.w);
    std::printf("fused = %.17g %.17g %.17g %.17g\nvariance = %.17g\n", q.x, q.y, q.z, q.w, s.variance);
    return failures == 0 ? 0 : 1;
}
