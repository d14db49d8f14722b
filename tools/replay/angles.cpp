/*
 * Converts a quaternion to pitch, yaw and roll in degrees, and splits the rotation between an
 * estimated and a true orientation into total, heading and inclination errors. Both paths
 * normalize their input first, because the matrix and half-angle formulas hold only for unit
 * quaternions.
 */
#include "angles.hpp"

#include <algorithm>
#include <cmath>

namespace replay {
namespace {
constexpr double kDeg = 57.29577951308232;
}

quat Normalized(quat q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negation so that a NaN norm, like a zero one, gives the identity.
    if (!(n > 0.0)) return {0.0, 0.0, 0.0, 1.0};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Angles ToAngles(quat q) {
    q = Normalized(q);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Elements of the rotation matrix R = Ry(yaw) Rx(pitch) Rz(roll).
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r12 = 2.0 * (y * z - w * x);
    const double r20 = 2.0 * (x * z - w * y);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);
    // Rounding can push the sine just past 1, where asin would return NaN.
    const double sp = std::clamp(-r12, -1.0, 1.0);
    Angles a;
    a.pitch = std::asin(sp) * kDeg;
    if (std::fabs(sp) < 1.0 - 1e-12) {
        a.yaw = std::atan2(r02, r22) * kDeg;
        a.roll = std::atan2(r10, r11) * kDeg;
    } else {
        // Near +-90 degrees of pitch the four elements used above all shrink with cos(pitch), so
        // their ratios are noise. At +90, yaw 30 with roll 10 comes out as yaw 20, roll 0.
        a.yaw = std::atan2(-r20, r00) * kDeg;
        a.roll = 0.0;
    }
    return a;
}

AngleError ErrorAngles(quat est, quat truth, int vertical) {
    const quat a = Normalized(est);
    const quat b = Normalized(truth);
    // e = a * conj(b)
    const double bx = -b.x, by = -b.y, bz = -b.z, bw = b.w;
    const double ex = a.w * bx + a.x * bw + a.y * bz - a.z * by;
    const double ey = a.w * by - a.x * bz + a.y * bw + a.z * bx;
    const double ez = a.w * bz + a.x * by - a.y * bx + a.z * bw;
    const double ew = a.w * bw - a.x * bx - a.y * by - a.z * bz;
    const double ev = vertical == 0 ? ex : vertical == 1 ? ey : ez;
    // For a unit e these equal 2 acos|e_w|, 2 atan|e_v / e_w| and
    // 2 acos sqrt(e_w^2 + e_v^2); the atan2 forms keep their precision near 0.
    const double aw = std::fabs(ew);
    const double vec2 = ex * ex + ey * ey + ez * ez;
    AngleError r;
    // The absolute value of ew treats e and -e, the same rotation, alike and keeps the angle
    // within 180. A pure 10 degree turn about the vertical gives total 10, heading 10 and
    // inclination 0.
    r.total = 2.0 * std::atan2(std::sqrt(vec2), aw) * kDeg;
    r.heading = 2.0 * std::atan2(std::fabs(ev), aw) * kDeg;
    r.inclination =
        2.0 * std::atan2(std::sqrt(std::max(0.0, vec2 - ev * ev)), std::sqrt(ew * ew + ev * ev)) * kDeg;
    return r;
}

}  // namespace replay
