// Runs a fixed call sequence through the library's C++ interface and writes a
// transcript that the C# test replays through the TV_ entry points, comparing
// every result bit for bit.
//
// One line per call: the operation, its inputs, "=", its results. Floats are
// written as their 32-bit patterns, doubles as their 64-bit patterns (hex),
// time gaps in decimal. A record is reserved0 (16 hex digits) followed by
// its 25 float fields in declaration order.
//
//   state = R           GetLastState_f
//   gyrold = V          GetGyrOld_f
//   accid = V           GetAccIdentity_f
//   magid = V           GetMagIdentity_f
//   setacc D D D =      SetAccIdentity
//   setmag D D D =      SetMagIdentity
//   setid =             SetIdentity
//   update A A A G G G M M M gap = Q    Update_f
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tolvane/tolvane.hpp"

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

void Put(float f) { std::printf(" %08" PRIx32, Bits(f)); }
void Put(double d) { std::printf(" %016" PRIx64, Bits(d)); }
void Put(vecf v) { Put(v.x), Put(v.y), Put(v.z); }
void Put(vec v) { Put(v.x), Put(v.y), Put(v.z); }
void Put(quatf q) { Put(q.x), Put(q.y), Put(q.z), Put(q.w); }

void PutState(const Statef& s) {
    std::printf(" %016" PRIx64, static_cast<uint64_t>(s.reserved0));
    Put(s.acc), Put(s.accFiltered), Put(s.reserved1), Put(s.gyr), Put(s.mag), Put(s.magFiltered);
    Put(s.q), Put(s.qSmoothed), Put(s.variance);
}

void LastState() {
    std::printf("state =");
    PutState(GetLastState_f());
    std::printf("\n");
}

void GyrOldLine() {
    std::printf("gyrold =");
    Put(GetGyrOld_f());
    std::printf("\n");
}

void Identities() {
    std::printf("accid =");
    Put(GetAccIdentity_f());
    std::printf("\nmagid =");
    Put(GetMagIdentity_f());
    std::printf("\n");
}

void SetAcc(vec v) {
    std::printf("setacc");
    Put(v);
    std::printf(" =\n");
    SetAccIdentity(v);
}

void SetMag(vec v) {
    std::printf("setmag");
    Put(v);
    std::printf(" =\n");
    SetMagIdentity(v);
}

void Calibrate() {
    std::printf("setid =\n");
    SetIdentity();
}

void Step(vecf acc, vecf gyr, vecf mag, int64_t gap) {
    std::printf("update");
    Put(acc), Put(gyr), Put(mag);
    std::printf(" %" PRId64 " =", gap);
    Put(Update_f(acc, gyr, mag, gap));
    std::printf("\n");
}

// Deterministic noise in [-1, 1).
uint64_t seed = 0x2545F4914F6CDD1Dull;
double Noise() {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 4503599627370496.0 - 1.0;
}

struct Q {
    double x, y, z, w;
};

Q Mul(Q a, Q b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v expressed in the sensor frame of orientation o (sensor to reference).
vec ToSensor(Q o, vec v) {
    const Q c = {-o.x, -o.y, -o.z, o.w};
    const Q r = Mul(Mul(c, Q{v.x, v.y, v.z, 0.0}), o);
    return {r.x, r.y, r.z};
}

vecf Narrow(vec v, double noise) {
    return {static_cast<float>(v.x + noise * Noise()), static_cast<float>(v.y + noise * Noise()),
            static_cast<float>(v.z + noise * Noise())};
}

}  // namespace

int main() {
    // Fresh library.
    LastState();
    Identities();
    GyrOldLine();

    // A refused first sample: the identity, and the held samples still change.
    Step({0.0f, -9.8f, 0.0f}, {0.01f, 0.02f, 0.03f}, {-0.45f, 0.89f, 0.0f}, 0);
    GyrOldLine();
    LastState();

    // A device turning smoothly, time gaps in milliseconds and rates in
    // degrees per millisecond, with sensor noise.
    const double kPi = 3.14159265358979323846;
    const vec gravity = {0.0, -9.8, 0.0};
    const vec field = {-0.4472135955, 0.894427191, 0.0};
    Q o = {0.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 320; ++i) {
        int64_t gap = 10 + (i % 3) - 1;
        const double t = 10.0 * i;
        const vec rate = {0.03 * std::sin(t / 700.0), 0.05 * std::cos(t / 500.0), 0.04 * std::sin(t / 900.0 + 1.0)};
        const double angle = std::sqrt(rate.x * rate.x + rate.y * rate.y + rate.z * rate.z) * gap * kPi / 180.0;
        if (angle > 0.0) {
            const double s = std::sin(angle / 2.0) / (angle * 180.0 / kPi / gap);
            o = Mul(o, Q{rate.x * s, rate.y * s, rate.z * s, std::cos(angle / 2.0)});
        }
        vecf acc = Narrow(ToSensor(o, gravity), 0.05);
        vecf gyr = Narrow(rate, 0.001);
        vecf mag = Narrow(ToSensor(o, field), 0.01);

        if (i == 90) gap = 0;                           // refused: second-newest orientation
        if (i == 91) gap = -7;                          // refused again
        if (i == 150) acc.y = std::nanf("");            // refused: not finite
        if (i == 151) mag.x = 1e31f;                    // refused: out of range
        if (i == 200) gap = INT64_C(1) << 40;           // accepted, absurdly long step
        if (i >= 260 && i < 270) mag = {0.0f, 0.0f, 0.0f};  // dead magnetometer
        Step(acc, gyr, mag, gap);
        LastState();
        GyrOldLine();

        if (i == 40 || i == 230) {
            Calibrate();
            LastState();
            Identities();
        }
        if (i == 120) {
            SetAcc({1.0, 2.0, 3.0});
            SetMag({0.1, -1.0 / 3.0, 0.7});
            Identities();
        }
        if (i == 180) {
            // Not representable in single precision: underflow, rounding, a tie.
            SetAcc({1e-50, -9.81, 16777217.0});
            SetMag({-0.4472135955, 0.894427191, 5e-324});
            Identities();
            SetAcc(gravity);
            SetMag(field);
            Identities();
        }
    }
    return 0;
}
