// Writes a transcript of calls made through the library's exported entries,
// for a binding's tests to repeat through the binding, in a freshly loaded
// library, comparing every result bit for bit.
//
// Format, one line per call, tokens separated by single spaces:
//
//     ENTRY ARGUMENT... = RESULT...
//
// ENTRY is the exported name of the function called, as interface/exports.def
// lists it (TV_Update_f, GetLastState, ...); the list gives its argument and
// result types. Every number is one token whose form says its type:
//   8 hex digits    a float, its IEEE-754 bits (3f800000 is 1.0f)
//   16 hex digits   a double, its bits (3ff0000000000000 is 1.0)
//   sign and digits an integer (the time gap, a record's reserved0): +10, -7
// A vector is three numbers (x y z), a quaternion four (x y z w). A record
// (State or Statef) is its fields in declaration order: reserved0, acc,
// accFiltered, reserved1, gyr, mag, magFiltered, q, qSmoothed, variance. A
// function without a result has nothing after "=".
//
// Two lines are not calls: "section C" starts the calls through the C-linkage
// entries only, which every binding replays; "section C++" starts the calls
// that also use entries with ordinary linkage, which continue from the state
// the first section left. A binding of the C entries alone replays up to
// "section C++".
//
// Usage: write_transcript > transcript.txt
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "tolvane/tolvane.hpp"

namespace {

void Put(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    std::printf(" %08" PRIx32, u);
}
void Put(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    std::printf(" %016" PRIx64, u);
}
void Put(int64_t i) { std::printf(" %+" PRId64, i); }
void Put(vec v) { Put(v.x), Put(v.y), Put(v.z); }
void Put(vecf v) { Put(v.x), Put(v.y), Put(v.z); }
void Put(quat q) { Put(q.x), Put(q.y), Put(q.z), Put(q.w); }
void Put(quatf q) { Put(q.x), Put(q.y), Put(q.z), Put(q.w); }
template <typename Record>
void PutRecord(const Record& s) {
    Put(s.reserved0), Put(s.acc), Put(s.accFiltered), Put(s.reserved1), Put(s.gyr), Put(s.mag),
        Put(s.magFiltered);
    Put(s.q), Put(s.qSmoothed), Put(s.variance);
}
void Put(const State& s) { PutRecord(s); }
void Put(const Statef& s) { PutRecord(s); }

// One line: the entry's name, its arguments, "=", the result of calling it.
template <typename R, typename... A>
void Call(const char* entry, R (*function)(A...), A... arguments) {
    std::printf("%s", entry);
    (Put(arguments), ...);
    std::printf(" =");
    if constexpr (std::is_void_v<R>) {
        function(arguments...);
    } else {
        Put(function(arguments...));
    }
    std::printf("\n");
}
#define CALL(entry, ...) Call(#entry, &entry, ##__VA_ARGS__)

// Deterministic noise in [-1, 1).
struct Noise {
    uint64_t seed;
    double operator()() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 4503599627370496.0 - 1.0;
    }
};

quat Mul(quat a, quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v expressed in the sensor frame of orientation o (sensor to reference).
vec ToSensor(quat o, vec v) {
    const quat c = {-o.x, -o.y, -o.z, o.w};
    const quat r = Mul(Mul(c, quat{v.x, v.y, v.z, 0.0}), o);
    return {r.x, r.y, r.z};
}

// Every entry the list marks as reading the state (none takes arguments): the
// C entries alone, or every linkage. So each binding replays every reader it
// binds after each step, a new one included.
template <bool kEveryLinkage>
void Readers() {
#define TOLVANE_READER_h_reads(name) CALL(name);
#define TOLVANE_READER_hpp_reads(name) \
    if constexpr (kEveryLinkage) CALL(name);
#define TOLVANE_READER_h_writes(name)
#define TOLVANE_READER_hpp_writes(name)
#define TOLVANE_READER_h_none(name)
#define TOLVANE_READER_hpp_none(name)
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    TOLVANE_READER_##header##_##state(name)
#include "../../interface/exports.def"
#undef TOLVANE_READER_h_reads
#undef TOLVANE_READER_hpp_reads
#undef TOLVANE_READER_h_writes
#undef TOLVANE_READER_hpp_writes
#undef TOLVANE_READER_h_none
#undef TOLVANE_READER_hpp_none
}

// Through the C entries only: a device turning smoothly, time gaps in
// milliseconds and rates in degrees per millisecond, with sensor noise, and
// refused samples, calibrations and references set by the host.
void CSection() {
    std::printf("section C\n");
    Noise noise{0x2545F4914F6CDD1Dull};
    const auto narrow = [&noise](vec v, double amount) {
        return vecf{static_cast<float>(v.x + amount * noise()), static_cast<float>(v.y + amount * noise()),
                    static_cast<float>(v.z + amount * noise())};
    };

    // Fresh library: the newest record has never been written.
    Readers<false>();

    // A refused first sample: the identity, and the held samples still change.
    CALL(TV_Update_f, vecf{0.0f, -9.8f, 0.0f}, vecf{0.01f, 0.02f, 0.03f}, vecf{-0.45f, 0.89f, 0.0f},
         int64_t{0});
    Readers<false>();

    const double kPi = 3.14159265358979323846;
    const vec gravity = {0.0, -9.8, 0.0};
    const vec field = {-0.4472135955, 0.894427191, 0.0};
    quat o = {0.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 320; ++i) {
        int64_t gap = 10 + (i % 3) - 1;
        const double t = 10.0 * i;
        const vec rate = {0.03 * std::sin(t / 700.0), 0.05 * std::cos(t / 500.0),
                          0.04 * std::sin(t / 900.0 + 1.0)};
        const double angle =
            std::sqrt(rate.x * rate.x + rate.y * rate.y + rate.z * rate.z) * gap * kPi / 180.0;
        if (angle > 0.0) {
            const double s = std::sin(angle / 2.0) / (angle * 180.0 / kPi / gap);
            o = Mul(o, quat{rate.x * s, rate.y * s, rate.z * s, std::cos(angle / 2.0)});
        }
        vecf acc = narrow(ToSensor(o, gravity), 0.05);
        const vecf gyr = narrow(rate, 0.001);
        vecf mag = narrow(ToSensor(o, field), 0.01);

        if (i == 90) gap = 0;                               // refused: second-newest orientation
        if (i == 91) gap = -7;                              // refused again
        if (i == 150) acc.y = std::nanf("");                // refused: not finite
        if (i == 151) mag.x = 1e31f;                        // refused: out of range
        if (i == 200) gap = INT64_C(1) << 40;               // accepted, absurdly long step
        if (i >= 260 && i < 270) mag = {0.0f, 0.0f, 0.0f};  // dead magnetometer
        CALL(TV_Update_f, acc, gyr, mag, gap);
        Readers<false>();

        if (i == 40 || i == 230) {
            CALL(TV_SetIdentity);
            Readers<false>();
        }
        if (i == 120) {
            CALL(TV_SetAccIdentity, vec{1.0, 2.0, 3.0});
            CALL(TV_SetMagIdentity, vec{0.1, -1.0 / 3.0, 0.7});
            Readers<false>();
        }
        if (i == 180) {
            // Not representable in single precision: underflow, rounding, a tie.
            CALL(TV_SetAccIdentity, vec{1e-50, -9.81, 16777217.0});
            CALL(TV_SetMagIdentity, vec{-0.4472135955, 0.894427191, 5e-324});
            Readers<false>();
            CALL(TV_SetAccIdentity, gravity);
            CALL(TV_SetMagIdentity, field);
            Readers<false>();
        }
    }
}

// v turned by yaw about Y, then by pitch about X, plus noise.
vec Turned(Noise& noise, vec v, double yaw, double pitch, double amount) {
    const vec a = {v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y, v.z * std::cos(yaw) - v.x * std::sin(yaw)};
    const double nx = amount * noise(), ny = amount * noise(), nz = amount * noise();
    return {a.x + nx, a.y * std::cos(pitch) - a.z * std::sin(pitch) + ny,
            a.y * std::sin(pitch) + a.z * std::cos(pitch) + nz};
}

// Through the ordinary-linkage entries as well: double-precision updates mixed
// with single-precision ones, both calibrations, references with a NaN, and
// the pure functions on the stream's own values.
void CppSection() {
    std::printf("section C++\n");
    Noise noise{0x9E3779B97F4A7C15ull};
    Readers<true>();
    // Calibrated from the C section's records before the first double-precision
    // update, so that a binding of the single-precision path replays this too.
    CALL(SetIdentityAccordingToRecords);
    Readers<true>();

    const vec gravity = {0.0, -9.8, 0.0};
    const vec field = {0.043578, -0.866025, 0.498097};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vec acc = gravity, mag = field;
    for (int i = 0; i < 420; ++i) {
        const double yaw = 0.6 * std::sin(i / 40.0), pitch = 0.3 * std::sin(i / 25.0);
        const double gx = 0.0172 * std::cos(i / 25.0) + 0.001 * noise();
        const double gy = 0.015 * std::cos(i / 40.0) + 0.001 * noise();
        vec gyr = {gx, gy, 0.001 * noise()};
        acc = Turned(noise, gravity, yaw, pitch, 0.05);
        mag = Turned(noise, field, yaw, pitch, 0.01);
        int64_t gap = 10 + i % 3 - 1;
        if (i == 0 || i == 90) gap = 0;  // refused: time did not advance
        if (i == 91) gap = -7;
        if (i == 200) gap = INT64_C(1) << 40;
        if (i == 150) acc.y = nan;  // refused readings
        if (i == 151) mag.x = -1e31;
        if (i == 152) gyr.z = std::numeric_limits<double>::infinity();
        if (i >= 260 && i < 270) mag = {0.0, 0.0, 0.0};
        if (i % 5 == 3) {
            CALL(TV_Update_f, tofvec(acc), tofvec(gyr), tofvec(mag), gap);
        } else {
            CALL(Update, acc, gyr, mag, gap);
        }
        Readers<true>();

        if (i == 40) CALL(SetIdentity);
        if (i == 230 || i == 410) CALL(SetIdentityAccordingToRecords);
        if (i == 40 || i == 230 || i == 410) Readers<true>();
        if (i == 120) {
            CALL(SetAccIdentity, vec{1.0, 2.0, 3.0});
            CALL(SetMagIdentity, vec{0.1, -1.0 / 3.0, nan});
            Readers<true>();
        }
        if (i == 121) CALL(SetAccIdentity, gravity), CALL(SetMagIdentity, field), Readers<true>();
        if (i == 300) {
            // The single-precision setters, widened when stored.
            CALL(SetAccIdentity_f, vecf{0.1f, -9.7f, 0.2f});
            CALL(SetMagIdentity_f, vecf{-0.4f, 0.9f, 0.1f});
            Readers<true>();
            CALL(SetAccIdentity, gravity), CALL(SetMagIdentity, field);
        }
    }

    for (double x : {0.0, 1e-300, 0.2, 0.5, 0.75, 1.0, -0.25, 1.5, nan}) CALL(QuarterCircleIntegration, x);
    const vec zero = {0.0, 0.0, 0.0};
    for (double t : {0.0, 0.3, 1.0}) CALL(FormQuaternion, gravity, field, acc, mag, t);
    CALL(FormQuaternion, gravity, field, zero, mag, 0.5);
    CALL(FormQuaternion, gravity, gravity, acc, acc, 0.5);
    const quat q = GetLastState().q;
    for (double w : {0.0, 0.3, 1.0}) CALL(FormQuaternion_q, q, gravity, acc, w);
    CALL(FormQuaternion_q, q, gravity, zero, 0.5);
    CALL(FormQuaternion_q, q, gravity, vec{-acc.x, -acc.y, -acc.z}, 0.0);
}

}  // namespace

int main() {
    CSection();
    CppSection();
    return 0;
}
