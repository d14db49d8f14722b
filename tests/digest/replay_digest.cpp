// Deterministic replay: drives a long pseudo-random sensor stream through the
// exported surface of the shared library and prints one 64-bit digest of
// every value it returned and of the exported globals.
//
// Its digest is pinned (pinned_digests.txt) and means one thing: no result of
// an entry it calls has changed. Its stream is therefore fixed: any call added
// here changes the digest. That every listed entry is exercised is the job of
// entry_coverage.cpp, which needs no pin.
//
// Two builds of the library (for instance x86-64 and 64-bit Arm) must print
// the same digest: any fused multiply-add, reassociation or change in the
// order of evaluation in either build shows up as a different digest.
//
// The stream itself is made with integer arithmetic, +, -, *, / and sqrt only
// (all exactly rounded), so it is bit-identical on every IEEE-754 machine;
// the only last-bit dependence is the library's own use of the C math library.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "tests/digest/stream_digest.h"
#include "tolvane/tolvane.hpp"

namespace {

// --- Motion model --------------------------------------------------------------------
vec Add(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec Scale(vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }

quat Mul(quat a, quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

quat Normalized(quat a) {
    const double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    return {a.x / n, a.y / n, a.z / n, a.w / n};
}

// Where the world vector v appears in the sensor frame of orientation o
// (o carries sensor vectors into the world): conj(o) v o.
vec ToSensor(quat o, vec v) {
    const quat c = {-o.x, -o.y, -o.z, o.w};
    const quat r = Mul(Mul(c, {v.x, v.y, v.z, 0.0}), o);
    return {r.x, r.y, r.z};
}

vec Clamp(vec a, double limit) {
    auto c = [limit](double x) { return x > limit ? limit : (x < -limit ? -limit : x); };
    return {c(a.x), c(a.y), c(a.z)};
}

struct Sample {
    vec acc, gyr, mag;
    int64_t gap;
};

// A device turning smoothly, with pauses, jolts and sensor noise, in ms.
struct Motion {
    Rng& rng;
    quat o = {0.0, 0.0, 0.0, 1.0};
    vec rate = {0.0, 0.0, 0.0};  // degrees per millisecond, sensor frame
    const vec gravity = {0.0, 9.8, 0.0};
    const vec north = {0.0, -0.5, 0.8660254037844386};

    Sample next() {
        Sample s;
        s.gap = 8 + rng.below(13);
        if (rng.chance(0.002)) s.gap = 200 + rng.below(2000);  // a pause in delivery
        if (rng.chance(0.01)) {
            rate = {0.0, 0.0, 0.0};  // the device comes to rest
        } else {
            rate = Clamp(Add(rate, {rng.noise(0.004), rng.noise(0.004), rng.noise(0.004)}), 0.4);
        }
        // Small-angle step: the half-angle vector with a unit scalar part.
        const double half = 3.141592653589793 / 360.0 * static_cast<double>(s.gap);
        o = Normalized(Mul(o, {rate.x * half, rate.y * half, rate.z * half, 1.0}));

        s.acc = ToSensor(o, gravity);
        if (rng.chance(0.03)) s.acc = Add(s.acc, {rng.noise(3.0), rng.noise(3.0), rng.noise(3.0)});
        s.acc = Add(s.acc, {rng.noise(0.05), rng.noise(0.05), rng.noise(0.05)});
        s.mag = Add(ToSensor(o, north), {rng.noise(0.02), rng.noise(0.02), rng.noise(0.02)});
        s.gyr = Add(rate, {rng.noise(0.0005), rng.noise(0.0005), rng.noise(0.0005)});
        return s;
    }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Spoils one component of one reading: the library must refuse the call.
void Spoil(Rng& rng, Sample& s) {
    static const double bad[] = {kNaN, kInf, -kInf, 1e31, -1e31, -kNaN};
    vec* target[] = {&s.acc, &s.gyr, &s.mag};
    vec& v = *target[rng.below(3)];
    double* c[] = {&v.x, &v.y, &v.z};
    *c[rng.below(3)] = bad[rng.below(6)];
}

// Degenerate but finite readings that the library must absorb.
void Degenerate(Rng& rng, Sample& s) {
    switch (rng.below(5)) {
        case 0:
            s.acc = {0.0, 0.0, 0.0};
            break;
        case 1:
            s.mag = {0.0, 0.0, 0.0};
            break;
        case 2:
            s.acc = Scale(s.mag, -9.8);
            break;  // accelerometer opposite the magnetometer
        case 3:
            s.acc = Scale(AccIdentity, -1.0);
            break;  // opposite the reference
        default:
            s.mag = Scale(s.acc, 1.0 / 9.8);
            break;  // parallel pair
    }
}

vecf Narrow(vec a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }

}  // namespace

// Usage: tolvane_digest [--list] [STEPS]; --list prints every output before
// the digest, one per line.
int main(int argc, char** argv) {
    long steps = 24000;
    Digest h;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--list") == 0) {
            h.listing = stdout;
        } else {
            steps = std::strtol(argv[k], nullptr, 10);
        }
    }

    Rng rng{0x70C0FFEE12345678ull};
    Motion motion{rng};
    long updates = 0;

    // Scratch window for direct calls of the smoothing functions.
    double weights[7];
    vec samples[7] = {};
    int count = 0;
    InitIntegration(weights, 7);
    for (double w : weights) h.d(w);

    // A compass that has not delivered yet reads zero: neither calibration may
    // take a zero magnetometer reference from it.
    for (int k = 0; k < 3; ++k) {
        const Sample s = motion.next();
        h.q(Update(s.acc, s.gyr, {0.0, 0.0, 0.0}, s.gap));
    }
    SetIdentity();
    h.v(AccIdentity), h.v(MagIdentity), h.s(GetLastState());
    SetIdentityAccordingToRecords();
    h.v(AccIdentity), h.v(MagIdentity), h.s(GetLastState());

    for (long step = 0; step < steps; ++step) {
        Sample s = motion.next();
        if (rng.chance(0.01)) Spoil(rng, s);
        if (rng.chance(0.01)) Degenerate(rng, s);
        if (rng.chance(0.015)) s.gap = 0;
        if (rng.chance(0.015))
            s.gap = rng.chance(0.1) ? std::numeric_limits<int64_t>::min() : -1 - rng.below(50);

        // Every update entry, in double and single precision.
        ++updates;
        switch (rng.below(4)) {
            case 0:
                h.q(Update(s.acc, s.gyr, s.mag, s.gap));
                break;
            case 1:
                h.q(o0Update(s.acc, s.gyr, s.mag, s.gap));
                break;
            case 2:
                h.q(Update_f(Narrow(s.acc), Narrow(s.gyr), Narrow(s.mag), s.gap));
                break;
            default:
                h.q(TV_Update_f(Narrow(s.acc), Narrow(s.gyr), Narrow(s.mag), s.gap));
                break;
        }

        // The readout after every call, in both precisions.
        h.s(GetLastState());
        h.s(GetSecondLastState());
        h.s(GetLastState_f());
        h.s(GetSecondLastState_f());
        h.s(TV_GetLastState_f());
        h.v(GetAccOld()), h.v(GetGyrOld()), h.v(GetMagOld());
        h.v(GetAccOld_f()), h.v(GetGyrOld_f()), h.v(GetMagOld_f()), h.v(TV_GetGyrOld_f());

        // Calibrations and the reference setters, now and then.
        if (rng.chance(0.004)) {
            if (rng.chance(0.5))
                SetIdentity();
            else
                TV_SetIdentity();
        }
        if (rng.chance(0.003)) SetIdentityAccordingToRecords();
        if (rng.chance(0.003)) {
            const vec acc = Add({0.0, 9.8, 0.0}, {rng.noise(0.3), rng.noise(0.3), rng.noise(0.3)});
            const vec mag = Add(motion.north, {rng.noise(0.05), rng.noise(0.05), rng.noise(0.05)});
            switch (rng.below(3)) {
                case 0:
                    SetAccIdentity(acc), SetMagIdentity(mag);
                    break;
                case 1:
                    SetAccIdentity_f(Narrow(acc)), SetMagIdentity_f(Narrow(mag));
                    break;
                default:
                    TV_SetAccIdentity(acc), TV_SetMagIdentity(mag);
                    break;
            }
        }
        // Reference pairs with exact zero components, as for a device lying
        // flat or standing upright.
        if (rng.chance(0.002)) {
            static const vec pairs[2][2] = {{{0.0, 0.0, 9.81}, {0.0, 0.36, -0.93}},
                                            {{0.0, -9.8, 0.0}, {0.0, -0.5, 0.866}}};
            const vec* pair = pairs[rng.below(2)];
            SetAccIdentity(pair[0]), SetMagIdentity(pair[1]);
        }
        if (rng.chance(0.0005)) SetAccIdentity({0.0, 0.0, 0.0});  // a degenerate reference
        if (rng.chance(0.0005)) SetMagIdentity(Scale(AccIdentity, -1.0));
        // Hosts may also write the exported references directly: one alone, or
        // only the sign of a zero, must be noticed by every later step.
        if (rng.chance(0.002)) MagIdentity.z = MagIdentity.z + 0.01;
        if (rng.chance(0.002) && AccIdentity.x == 0.0) AccIdentity.x = -AccIdentity.x;
        h.v(GetAccIdentity()), h.v(GetMagIdentity());
        h.v(GetAccIdentity_f()), h.v(GetMagIdentity_f());
        h.v(TV_GetAccIdentity_f()), h.v(TV_GetMagIdentity_f());

        // The exported pure functions on the stream's own values.
        if (step % 16 == 0) {
            h.q(FormQuaternion(AccIdentity, MagIdentity, s.acc, s.mag, rng.uniform()));
            h.q(FormQuaternion_q(GetLastState().q, AccIdentity, s.acc, rng.uniform()));
            h.d(QuarterCircleIntegration(rng.symmetric()));
            h.v(FilterUpdate(samples, weights, &count, 7, s.mag));
            h.i(count);
            h.v(ftovec(Narrow(s.acc)));
            h.v(tofvec(s.acc));
            h.q(tofquat(GetLastState().qSmoothed));
            h.q(ftoquat(tofquat(GetLastState().q)));
        }

        if (step % 1000 == 999) HashGlobals(h);
    }
    HashGlobals(h);

    std::printf("replay digest: %016llx (%ld update calls, %llu values)\n",
                static_cast<unsigned long long>(h.h), updates, static_cast<unsigned long long>(h.values));
    return 0;
}
