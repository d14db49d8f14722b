// Input decoding: the bytes of a fuzz input read front to back as operation
// operands (see tolvane_fuzz.cpp for the format).
#ifndef TOLVANE_FUZZ_OPERANDS_H
#define TOLVANE_FUZZ_OPERANDS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tolvane/tolvane.hpp"

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Doubles an input names by index: signed zeros, the library's tolerances and
// expected magnitudes, the reading limit and its neighbours, non-finite
// values, and the ends of the range.
constexpr double NASTY[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            9.8,
                            -9.8,
                            0.5,
                            2.0,
                            1e-14,
                            -1e-14,
                            0.99999999999999,
                            1e-7,
                            1e-300,
                            -1e-300,
                            1e15,
                            -1e15,
                            kNaN,
                            -kNaN,
                            kInf,
                            -kInf,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            1e30,
                            -1e30,
                            1.0000000000000002e30,
                            -1.0000000000000002e30,
                            1e150,
                            1e200,
                            0.894427191,
                            -0.4472135955,
                            57.29577951308232,
                            3.141592653589793,
                            1e-160};
constexpr int kNastyCount = sizeof NASTY / sizeof NASTY[0];
constexpr int kNastyNonFinite = 16;  // NASTY[16..19]: NaN, -NaN, inf, -inf

constexpr int64_t GAPS[] = {
    1,          10, 16, 20, 33, 1000, 0, -1, -20, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1,
    1000000000, 2,  5};
constexpr int kGapCount = sizeof GAPS / sizeof GAPS[0];
constexpr int kGapsRefused = 6;  // GAPS[6..8]: 0, -1, -20

// Bytes of the input, read front to back; zeros once exhausted.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
    template <typename T>
    T Raw() {
        unsigned char bytes[sizeof(T)] = {};
        const size_t available = std::min(sizeof bytes, static_cast<size_t>(end_ - p_));
        if (available > 0) std::memcpy(bytes, p_, available);
        p_ += available;
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Which sensor a vector stands for: a repeated or negated vector repeats the
// previous one of the same role.
enum Role { ROLE_ACC, ROLE_GYR, ROLE_MAG, ROLE_OTHER, ROLE_COUNT };

// The operand readers over one input.
class Operands {
public:
    explicit Operands(Input& in) : in_(in) {}
    Input& in() { return in_; }

    double ReadDouble();
    vec ReadVec(Role role);
    vecf ReadVecf(Role role);
    quat ReadQuat();
    int64_t ReadGap();
    // A filter counter for a window of n slots: the edges of the counter's
    // range, raw bits, or (carried) the scratch window's own counter.
    int ReadCount(int n, int carried);

private:
    Input& in_;
    vec previous_[ROLE_COUNT] = {};
};

#endif
