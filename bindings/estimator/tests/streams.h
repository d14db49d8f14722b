// Sample streams for the estimator tests: stream k drives every kind of call
// (updates with refused gaps, both calibrations, reference setters, history
// reads), and each step appends the bytes of what the estimator returned.
// Any estimator with the methods of tolvane::Estimator can run one.
#ifndef TOLVANE_BINDINGS_ESTIMATOR_TESTS_STREAMS_H
#define TOLVANE_BINDINGS_ESTIMATOR_TESTS_STREAMS_H

#include <cstdint>
#include <string>

#include "tolvane/tolvane.hpp"

constexpr int kStreamSteps = 260;  // more than the ring holds

// The library's own global state, called directly: what a fresh process with
// no estimator does. Same method names as tolvane::Estimator.
struct PlainLibrary {
    quat Update(vec a, vec g, vec m, int64_t gap) { return ::Update(a, g, m, gap); }
    void SetIdentity() { ::SetIdentity(); }
    void SetIdentityAccordingToRecords() { ::SetIdentityAccordingToRecords(); }
    void SetAccIdentity(vec v) { ::SetAccIdentity(v); }
    void SetMagIdentity(vec v) { ::SetMagIdentity(v); }
    vec GetAccIdentity() { return ::GetAccIdentity(); }
    vec GetMagIdentity() { return ::GetMagIdentity(); }
    State GetLastState() { return ::GetLastState(); }
    State GetSecondLastState() { return ::GetSecondLastState(); }
    Statef GetSecondLastState_f() { return ::GetSecondLastState_f(); }
    vec GetAccOld() { return ::GetAccOld(); }
    vec GetGyrOld() { return ::GetGyrOld(); }
    vec GetMagOld() { return ::GetMagOld(); }
    int RecordCount() const { return statesNum; }
};

template <typename T>
void Fold(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Step i of stream k through lib; returns the bytes of what it read back.
template <typename Library>
std::string StreamStep(Library& lib, int k, int i) {
    const double t = 0.01 * i;
    const double s = 0.1 * (k + 1);
    const vec acc = {s + 0.3 * t, -9.8 + s * t, 0.2 * t * t};
    const vec gyr = {5.0 * s - 0.2, 0.3 * t - s, 0.1 * k};
    const vec mag = {-0.45 + s * t, 0.89 - 0.01 * t, 0.03 * k};
    const int64_t gap = i % 53 == 17 ? 0 : 8 + (i + k) % 5;
    std::string out;
    Fold(out, lib.Update(acc, gyr, mag, gap));
    if (i == 40) lib.SetIdentity();
    if (i == 90 + k) lib.SetAccIdentity({0.1 * k, -9.7, 0.2});
    if (i == 150) lib.SetIdentityAccordingToRecords();
    if (i == 200) lib.SetMagIdentity({-0.4, 0.9, 0.1 * k});
    Fold(out, lib.GetLastState());
    Fold(out, lib.GetSecondLastState_f());
    Fold(out, lib.GetAccOld());
    return out;
}

// The bytes of everything an estimator shows of its state.
template <typename Library>
std::string StreamView(Library& lib) {
    std::string out;
    Fold(out, lib.RecordCount());
    Fold(out, lib.GetLastState());
    Fold(out, lib.GetSecondLastState());
    Fold(out, lib.GetAccOld());
    Fold(out, lib.GetGyrOld());
    Fold(out, lib.GetMagOld());
    Fold(out, lib.GetAccIdentity());
    Fold(out, lib.GetMagIdentity());
    return out;
}

// Stream k, whole, through lib: every step's reads and the final view.
template <typename Library>
std::string RunStream(Library& lib, int k) {
    std::string out;
    for (int i = 0; i < kStreamSteps; ++i) out += StreamStep(lib, k, i);
    return out + StreamView(lib);
}

// 64-bit FNV-1a.
inline uint64_t StreamHash(const std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

#endif
