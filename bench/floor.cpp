// The floor of an accepted update (see floor.h). Compiled with the library's
// exact flags, so that no operation is fused or reassociated away.
#include "floor.h"

#include <cmath>

#include "tolvane/tolvane.hpp"

namespace {

// Floating-point operations of an accepted update outside the math library
// and the cached reference looks, counted on the bundled recording.
constexpr int FLOOR_OPERATIONS = 1208;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

double Length(vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Cosine of the angle between a and b, kept in -1 .. 1; 1 for a zero vector.
double Cosine(vec a, vec b) {
    const double m = Length(a) * Length(b);
    if (m == 0.0) return 1.0;
    return std::fmax(-1.0, std::fmin(1.0, (a.x * b.x + a.y * b.y + a.z * b.z) / m));
}

double Dot(quat a, quat b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

// The spherical blend's calls: one arc cosine, three sines.
double BlendCalls(double d, double t) {
    const double theta = std::acos(d);
    return std::sin(theta) + std::sin((1.0 - t) * theta) + std::sin(theta * t);
}

// FLOOR_OPERATIONS multiplications and additions in eight independent chains
// held in registers (unrolled: no loop counter either).
double Arithmetic(double seed) {
    const double scale = 0.9999999;
    const double step = seed * 1e-9;
    double a = seed, b = seed + 1.0, c = seed + 2.0, d = seed + 3.0;
    double e = seed + 4.0, f = seed + 5.0, g = seed + 6.0, h = seed + 7.0;
    constexpr int ROUNDS = (FLOOR_OPERATIONS - 8) / 16;  // 16 operations a round, 8 to sum up
#pragma GCC unroll 75
    for (int i = 0; i < ROUNDS; ++i) {
        a = a * scale + step;
        b = b * scale + step;
        c = c * scale + step;
        d = d * scale + step;
        e = e * scale + step;
        f = f * scale + step;
        g = g * scale + step;
        h = h * scale + step;
    }
    return (((a + b) + (c + d)) + ((e + f) + (g + h))) + seed;
}

}  // namespace

std::vector<FloorInputs> CaptureFloorInputs(const std::vector<Sample>& stream) {
    std::vector<FloorInputs> inputs;
    int64_t heldGap = stream.back().gap;
    for (const Sample& s : stream) {
        Update_f(s.acc, s.gyr, s.mag, s.gap);
        const State S = GetLastState(), P = GetSecondLastState();
        const double dt = static_cast<double>(heldGap);
        heldGap = s.gap;
        FloorInputs in;
        const double turn[3] = {S.gyr.x * dt, S.gyr.y * dt, S.gyr.z * dt};
        for (int i = 0; i < 3; ++i) in.halfAngle[i] = turn[i] * RADIANS_PER_DEGREE * 0.5;
        in.powBase[0] = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]) * 0.3;
        in.powBase[1] = std::fabs(Length(S.accFiltered) - 9.8) / 9.8 * 5.0;
        in.powBase[2] = std::fabs(Length(S.magFiltered) - 1.0) * 5.0;
        const double smoothing = std::fmin(1.0, Dot(P.qSmoothed, S.q));
        const double step = std::fmin(1.0, Dot(P.q, S.q));
        in.cosine[0] = Cosine(S.accFiltered, P.accFiltered);
        in.cosine[1] = Cosine(S.magFiltered, P.magFiltered);
        in.cosine[2] = step;
        in.cosine[3] = (step + smoothing) * 0.5;
        in.cosine[4] = smoothing;
        in.cosine[5] = Cosine(S.acc, S.accFiltered);
        in.blendWeight[0] = S.variance / (S.variance + 1.0);
        in.blendWeight[1] = 0.5;
        in.blendWeight[2] = 0.3;
        in.tangent = std::acos(in.cosine[5]) * 0.25;
        inputs.push_back(in);
    }
    return inputs;
}

double RunFloor(const FloorInputs& in) {
    double sum = 0.0;
    for (double h : in.halfAngle) sum = sum + std::sin(h) * std::cos(h);
    sum = sum + std::pow(in.powBase[0], 3) + std::pow(in.powBase[1], 4) + std::pow(in.powBase[2], 4);
    sum = sum + std::acos(in.cosine[0]) + std::acos(in.cosine[1]) + std::acos(in.cosine[5]);
    for (int i = 0; i < 3; ++i) sum = sum + BlendCalls(in.cosine[2 + i], in.blendWeight[i]);
    sum = sum + std::tan(in.tangent);
    return sum + Arithmetic(sum);
}
