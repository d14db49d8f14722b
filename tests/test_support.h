// Shared helpers of the unit tests: a fixture that puts the library's global
// state back to its load-time values, and exact comparisons.
#ifndef TOLVANE_TESTS_TEST_SUPPORT_H
#define TOLVANE_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "math/vector_math.h"
#include "tests/harness/library_state.h"

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLibrary(); }
};

template <typename T>
void AppendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every byte of the exported state, with the two pointers as ring indices.
inline std::string GlobalsSnapshot() { return LibraryStateBytes(CaptureLibraryState()); }

inline uint64_t Bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline double NextUp(double d) { return std::nextafter(d, INFINITY); }

inline ::testing::AssertionResult Near(vec a, vec e, double tol) {
    if (std::fabs(a.x - e.x) <= tol && std::fabs(a.y - e.y) <= tol && std::fabs(a.z - e.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << tol << " of (" << e.x << ", " << e.y << ", " << e.z << ")";
}

inline ::testing::AssertionResult Near(quat a, quat e, double tol) {
    if (std::fabs(a.x - e.x) <= tol && std::fabs(a.y - e.y) <= tol && std::fabs(a.z - e.z) <= tol &&
        std::fabs(a.w - e.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not within " << tol << " of ("
           << e.x << ", " << e.y << ", " << e.z << ", " << e.w << ")";
}

// Equal as numbers (+0 equals -0).
inline ::testing::AssertionResult Equal(quat a, quat e) { return Near(a, e, 0.0); }

constexpr double SQRT_HALF = 0.7071067811865476;
constexpr double ROUNDING = 1e-12;

#endif
