// The replay digests' pseudo-random numbers and their hash of returned values
// and of the library's globals. Both digests depend on every bit of these: a
// change here changes the pinned digest.
#ifndef TOLVANE_TESTS_DIGEST_STREAM_DIGEST_H
#define TOLVANE_TESTS_DIGEST_STREAM_DIGEST_H

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tests/harness/library_state.h"
#include "tolvane/tolvane.hpp"

// --- Pseudo-random numbers: splitmix64 -----------------------------------------------
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1): 53 random bits, converted exactly.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double symmetric() { return 2.0 * uniform() - 1.0; }
    // Roughly normal with standard deviation sigma (sum of four uniforms).
    double noise(double sigma) {
        const double s4 = uniform() + uniform() + uniform() + uniform();
        return (s4 - 2.0) * 1.7320508075688772 * sigma;
    }
    bool chance(double p) { return uniform() < p; }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

// --- Digest: FNV-1a over bytes -----------------------------------------------------
struct Digest {
    uint64_t h = 0xCBF29CE484222325ull;
    uint64_t values = 0;
    // When set, every output (a returned value, vector, quaternion or record,
    // a global) is also listed there on a line of its own, so that two runs
    // can be compared output by output: floats as 8 and doubles as 16 hex
    // digits of their bits, NaNs as they came; integers in signed decimal.
    std::FILE* listing = nullptr;
    int depth = 0;
    struct Output {
        Digest& digest;
        explicit Output(Digest& d) : digest(d) { ++digest.depth; }
        ~Output() {
            if (--digest.depth == 0 && digest.listing) std::fputc('\n', digest.listing);
        }
    };
    void bytes(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001B3ull;
        }
    }
    // NaN payloads and signs legitimately differ between processors (x86-64
    // makes negative default NaNs, 64-bit Arm positive ones): every NaN hashes
    // as one canonical pattern. All other bits, the sign of zero included, count.
    template <typename Bits, typename Float>
    void canonical(Float x, Bits nan) {
        static_assert(sizeof(Bits) == sizeof(Float), "the pattern has the width of the value");
        Output output(*this);
        Bits bits;
        std::memcpy(&bits, &x, sizeof bits);
        if (listing) std::fprintf(listing, " %0*" PRIx64, static_cast<int>(2 * sizeof bits), uint64_t{bits});
        if (x != x) bits = nan;
        bytes(&bits, sizeof bits);
        ++values;
    }
    void d(double x) { canonical<uint64_t>(x, 0x7FF8000000000000ull); }
    void f(float x) { canonical<uint32_t>(x, 0x7FC00000u); }
    void i(int64_t x) {
        Output output(*this);
        if (listing) std::fprintf(listing, " %+" PRId64, x);
        bytes(&x, sizeof x);
        ++values;
    }
    void v(vec a) {
        Output output(*this);
        d(a.x), d(a.y), d(a.z);
    }
    void v(vecf a) {
        Output output(*this);
        f(a.x), f(a.y), f(a.z);
    }
    void q(quat a) {
        Output output(*this);
        d(a.x), d(a.y), d(a.z), d(a.w);
    }
    void q(quatf a) {
        Output output(*this);
        f(a.x), f(a.y), f(a.z), f(a.w);
    }
    // Members only: tail padding is not part of the value.
    void s(const State& r) {
        Output output(*this);
        i(r.reserved0), v(r.acc), v(r.accFiltered), d(r.reserved1), v(r.gyr), v(r.mag), v(r.magFiltered);
        q(r.q), q(r.qSmoothed), d(r.variance);
    }
    void s(const Statef& r) {
        Output output(*this);
        i(r.reserved0), v(r.acc), v(r.accFiltered), f(r.reserved1), v(r.gyr), v(r.mag), v(r.magFiltered);
        q(r.q), q(r.qSmoothed), f(r.variance);
    }
    // The fields of the library's state, as the state harness lists them;
    // each record is an output of its own.
    void field(const State (&records)[TOLVANE_HISTORY_SIZE]) {
        for (const State& r : records) s(r);
    }
    void field(int64_t x) { i(x); }
    void field(vec a) { v(a); }
    template <int N>
    void field(const FilterWindow<N>& w) {
        Output output(*this);
        for (int k = 0; k < N; ++k) d(w.weights[k]);
        for (int k = 0; k < N; ++k) v(w.samples[k]);
        i(w.count);
    }
};

inline void HashGlobals(Digest& h) {
    const LibraryState now = CaptureLibraryState();
    VisitLibraryState([&h](const char*, const auto& field) { h.field(field); }, now);
}

#endif
