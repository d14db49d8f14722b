/*
 * Turns input bytes into the doubles, vectors, quaternions, time gaps and counters that the
 * operations pass to the library. Each reader takes a selector byte first, and that byte decides
 * how many more are consumed, so changing one selector shifts the meaning of everything after it.
 * Vectors also depend on the previous vector of their role, and some choices read the library's
 * current globals, so a decoded value can depend on the calls already made.
 */
#include "fuzz/operands.h"

#include <climits>
#include <cmath>

namespace {

vec Scale(const vec& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

double Operands::ReadDouble() {
    // Below 0x80 the byte wraps round the 36 table entries: 40 % 36 = 4 gives 9.8.
    const uint8_t b = in_.Byte();
    if (b < 0x80) return NASTY[b % kNastyCount];
    // Covers -16 to 15.875 in steps of 0.125; a second byte of 0xf8 is -8 and gives -1.0.
    if (b < 0xc0) return static_cast<int8_t>(in_.Byte()) / 8.0;
    return in_.Raw<double>();
}

// Sensor-like vectors as well as degenerate ones: the zero vector, a repeated
// reading (a device at rest), the opposite of the previous reading or of a
// reference, and near-copies one ulp away.
vec Operands::ReadVec(Role role) {
    vec& previous = previous_[role];
    vec v;
    switch (in_.Byte() % 8) {
        case 0:
            v = {ReadDouble(), ReadDouble(), ReadDouble()};
            break;
        case 1:
            v = {0.0, 0.0, 0.0};
            break;
        case 2: {
            const vec dir = {static_cast<int8_t>(in_.Byte()) / 127.0, static_cast<int8_t>(in_.Byte()) / 127.0,
                             static_cast<int8_t>(in_.Byte()) / 127.0};
            // A zero direction stays zero instead of dividing by zero. Bytes 127, 0, 0 for
            // ROLE_ACC give n = 1 and the vector (9.8, 0, 0).
            const double n = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            const double length = role == ROLE_ACC ? 9.8 : role == ROLE_GYR ? 0.05 : 1.0;
            v = n > 0.0 ? Scale(dir, length / n) : dir;
            break;
        }
        case 3:
            v = previous;
            break;
        case 4:
            v = Scale(previous, -1.0);
            break;
        case 5: {
            // One statement each: the order of reading is the input's order.
            const bool accRef = in_.Byte() & 1;
            v = Scale(accRef ? AccIdentity : MagIdentity, ReadDouble());
            break;
        }
        case 6: {
            v = previous;
            double* c[3] = {&v.x, &v.y, &v.z};
            const double value = ReadDouble();
            *c[in_.Byte() % 3] = value;
            break;
        }
        default: {
            v = previous;
            double* c[3] = {&v.x, &v.y, &v.z};
            double& x = *c[in_.Byte() % 3];
            // The result becomes the new previous vector, so repeated nudges walk on one ulp at a
            // time.
            x = std::nextafter(x, in_.Byte() & 1 ? kInf : -kInf);
            break;
        }
    }
    previous = v;
    return v;
}

vecf Operands::ReadVecf(Role role) {
    if (in_.Byte() % 2 == 0) {
        // The history keeps the double vector, not the narrowed one; the raw branch below leaves
        // it alone.
        const vec v = ReadVec(role);
        return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    }
    return {in_.Raw<float>(), in_.Raw<float>(), in_.Raw<float>()};
}

quat Operands::ReadQuat() {
    switch (in_.Byte() % 5) {
        case 0:
            return {0.0, 0.0, 0.0, 1.0};
        case 1:
            return {0.0, 0.0, 0.0, 0.0};
        case 2:
            return state->q;
        case 3: {
            quat q = {static_cast<int8_t>(in_.Byte()) / 127.0, static_cast<int8_t>(in_.Byte()) / 127.0,
                      static_cast<int8_t>(in_.Byte()) / 127.0, static_cast<int8_t>(in_.Byte()) / 127.0};
            const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            if (n > 0.0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
            return q;
        }
        default:
            return {ReadDouble(), ReadDouble(), ReadDouble(), ReadDouble()};
    }
}

int64_t Operands::ReadGap() {
    const uint8_t b = in_.Byte();
    // 192 selector values over 16 gaps give each gap 12 selectors.
    if (b < 0xc0) return GAPS[b % kGapCount];
    return in_.Raw<int64_t>();
}

int Operands::ReadCount(int n, int carried) {
    const uint8_t b = in_.Byte();
    switch (b % 16) {
        case 0:
            return INT_MIN;
        case 1:
            return INT_MIN + 1;
        case 2:
            return -1;
        case 3:
            return 0;
        case 4:
            // These cases sit on both sides of the window size and of 100 windows: n = 4 gives 3,
            // 4, 399 and 400.
            return n - 1;
        case 5:
            return n;
        case 6:
            return 100 * n - 1;
        case 7:
            return 100 * n;
        case 8:
            return INT_MAX;
        case 9:
            return INT_MAX - 1;
        case 10:
            return -n;
        case 11:
            return -100 * n - 1;
        case 12:
        case 13:
            return carried;
        default:
            return in_.Raw<int32_t>();
    }
}
