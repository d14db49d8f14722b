// Writes a transcript of calls through the library's C++ interface for the
// Python tests to repeat through the binding and compare bit for bit.
//
// One line per call: its name, its arguments, "=", its results. Doubles are
// written as 16 hex digits of their bits, floats as 8, integers in decimal
// with a sign. Records are the 24 doubles of acc, accFiltered, gyr, mag,
// magFiltered, q, qSmoothed and variance.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "tolvane/tolvane.hpp"

namespace {

// Overload resolution on the argument's type picks the token form. Copying the bits keeps NaN
// payloads and the sign of zero, which decimal text could lose; 1.0 gives 3ff0000000000000.
void Put(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    std::printf(" %016" PRIx64, u);
}
void Put(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    std::printf(" %08" PRIx32, u);
}
void Put(int64_t i) { std::printf(" %+" PRId64, i); }
// A template, so that vec prints as doubles and vecf as floats through the matching Put.
template <typename V>
void PutVec(V v) { Put(v.x), Put(v.y), Put(v.z); }
template <typename Q>
void PutQuat(Q q) { Put(q.x), Put(q.y), Put(q.z), Put(q.w); }
// Leaves out the reserved fields: five vectors, two quaternions and the variance make 15 + 8 + 1 =
// 24 numbers.
void PutState(const State& s) {
    PutVec(s.acc), PutVec(s.accFiltered), PutVec(s.gyr), PutVec(s.mag), PutVec(s.magFiltered);
    PutQuat(s.q), PutQuat(s.qSmoothed), Put(s.variance);
}
void Begin(const char* name) { std::printf("%s", name); }
void Results() { std::printf(" ="); }
void End() { std::printf("\n"); }

void Records() {
    Begin("last_state"), Results(), PutState(GetLastState()), End();
    Begin("second_last_state"), Results(), PutState(GetSecondLastState()), End();
}

void Identities() {
    Begin("acc_identity"), Results(), PutVec(GetAccIdentity()), End();
    Begin("mag_identity"), Results(), PutVec(GetMagIdentity()), End();
}

// The arguments and "=" are printed before Update runs, and the comma operators keep that order.
void Step(vec acc, vec gyr, vec mag, int64_t gap) {
    Begin("update"), PutVec(acc), PutVec(gyr), PutVec(mag), Put(gap), Results();
    PutQuat(Update(acc, gyr, mag, gap)), End();
}

void StepF(vecf acc, vecf gyr, vecf mag, int64_t gap) {
    Begin("update_f"), PutVec(acc), PutVec(gyr), PutVec(mag), Put(gap), Results();
    PutQuat(TV_Update_f(acc, gyr, mag, gap)), End();
}

void SetAcc(vec v) { Begin("set_acc_identity"), PutVec(v), Results(), End(), SetAccIdentity(v); }
void SetMag(vec v) { Begin("set_mag_identity"), PutVec(v), Results(), End(), SetMagIdentity(v); }

void FormQ(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    Begin("form_quaternion"), PutVec(accRef), PutVec(magRef), PutVec(accNow), PutVec(magNow), Put(t), Results();
    PutQuat(FormQuaternion(accRef, magRef, accNow, magNow, t)), End();
}

void FormQq(quat q, vec ref, vec meas, double weight) {
    Begin("form_quaternion_q"), PutQuat(q), PutVec(ref), PutVec(meas), Put(weight), Results();
    PutQuat(FormQuaternion_q(q, ref, meas, weight)), End();
}

// One generator serves the whole run, so adding, removing or reordering a draw changes every later
// sample.
uint64_t seed = 0x9E3779B97F4A7C15ull;
double Noise() {  // in [-1, 1)
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The shift leaves 53 bits, which a double holds exactly. Dividing by 2^52 gives [0, 2), so 0
    // maps to -1 and the largest value to just under 1.
    return static_cast<double>(seed >> 11) / 4503599627370496.0 - 1.0;
}

// v turned by yaw about Y, then by pitch about X, plus noise.
vec Turned(vec v, double yaw, double pitch, double noise) {
    const vec a = {v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y, v.z * std::cos(yaw) - v.x * std::sin(yaw)};
    // Braced initialisers are evaluated left to right, which fixes the draws as x, y, z.
    return {a.x + noise * Noise(), a.y * std::cos(pitch) - a.z * std::sin(pitch) + noise * Noise(),
            a.y * std::sin(pitch) + a.z * std::cos(pitch) + noise * Noise()};
}

// Narrowing comes before the call, so the transcript shows the very floats that were passed.
vecf Narrow(vec v) { return tofvec(v); }

}  // namespace

int main() {
    // Read before any update, so these lines record the load-time state; a replay has to start
    // from a fresh library too.
    Records();
    Identities();

    const vec gravity = {0.0, -9.8, 0.0};
    const vec field = {0.043578, -0.866025, 0.498097};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vec acc = gravity, mag = field;
    for (int i = 0; i < 420; ++i) {
        const double yaw = 0.6 * std::sin(i / 40.0), pitch = 0.3 * std::sin(i / 25.0);
        vec gyr = {0.0172 * std::cos(i / 25.0) + 0.001 * Noise(), 0.015 * std::cos(i / 40.0) + 0.001 * Noise(),
                         0.001 * Noise()};
        acc = Turned(gravity, yaw, pitch, 0.05);
        mag = Turned(field, yaw, pitch, 0.01);
        // Cycles through 9, 10 and 11.
        int64_t gap = 10 + i % 3 - 1;
        // The special cases overwrite values already drawn, so they leave the noise sequence of
        // later steps unchanged.
        if (i == 0 || i == 90) gap = 0;   // refused: time did not advance
        if (i == 91) gap = -7;
        if (i == 200) gap = INT64_C(1) << 40;
        if (i == 150) acc.y = nan;        // refused readings
        if (i == 151) mag.x = -1e31;
        if (i == 152) gyr.z = std::numeric_limits<double>::infinity();
        // A zero magnetometer vector for ten steps; steps 263 and 268 send it through the
        // single-precision entry.
        if (i >= 260 && i < 270) mag = {0.0, 0.0, 0.0};
        // Both precisions update the same global state, so a replay must keep them interleaved as
        // written. The refused samples above all fall on steps that use Update.
        if (i % 5 == 3) StepF(Narrow(acc), Narrow(gyr), Narrow(mag), gap);
        else Step(acc, gyr, mag, gap);
        Records();

        if (i == 40) Begin("set_identity"), Results(), End(), SetIdentity();
        if (i == 230 || i == 410) {
            Begin("set_identity_according_to_records"), Results(), End(), SetIdentityAccordingToRecords();
        }
        if (i == 40 || i == 230 || i == 410) Records(), Identities();
        // These references stay in force for the update of step 121, after which the next line
        // puts the usual ones back. A third has no exact binary form, so rounding on the way shows
        // up.
        if (i == 120) SetAcc({1.0, 2.0, 3.0}), SetMag({0.1, -1.0 / 3.0, nan}), Identities();
        if (i == 121) SetAcc(gravity), SetMag(field), Identities();
    }

    // Covers both ends of 0 to 1, a tiny value, points outside on either side, and NaN.
    const double xs[] = {0.0, 1e-300, 0.2, 0.5, 0.75, 1.0, -0.25, 1.5, nan};
    for (double x : xs) {
        Begin("quarter_circle_integration"), Put(x), Results(), Put(QuarterCircleIntegration(x)), End();
    }
    const vec zero = {0.0, 0.0, 0.0};
    const double ts[] = {0.0, 0.3, 1.0};
    // acc and mag still hold the readings of the last step, 419.
    for (double t : ts) FormQ(gravity, field, acc, mag, t);
    FormQ(gravity, field, zero, mag, 0.5);
    // Both pairs are parallel, so they leave the rotation about their common direction
    // undetermined.
    FormQ(gravity, gravity, acc, acc, 0.5);
    const quat q = GetLastState().q;
    const double weights[] = {0.0, 0.3, 1.0};
    for (double w : weights) FormQq(q, gravity, acc, w);
    FormQq(q, gravity, zero, 0.5);
    // The measured vector is reversed and has zero weight.
    FormQq(q, gravity, {-acc.x, -acc.y, -acc.z}, 0.0);
    return 0;
}
