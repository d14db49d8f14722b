// Fingerprint of the C math library: one 64-bit hash of the bits that sin,
// cos, tan, asin, acos and pow return on a fixed set of arguments, in the
// ranges in which the replay stream calls them. The replay digest depends on
// these last bits, so a pinned digest only holds where the fingerprint does.
//
// The arguments are made with exact integer-to-double conversions and
// multiplications, so they are the same on every IEEE-754 machine. The
// functions are called through volatile pointers: the compiler must not
// evaluate them itself.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using Unary = double (*)(double);
using Binary = double (*)(double, double);

struct Fingerprint {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    long values = 0;
    void add(double x) {
        unsigned char b[sizeof x];
        std::memcpy(b, &x, sizeof x);
        for (unsigned char c : b) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
        ++values;
    }
};

// Arguments the replay stream passes at which glibc's x86-64 variants with
// and without fused multiply-add disagree in the last bit, and the stream's
// largest turn angles (from held gaps near the int64 limits).
constexpr double STREAM_SIN[] = {0x1.09e6e2ace02bbp-3,  0x1.237636da1730dp-2,  0x1.3196a55a93f98p-2,
                                 0x1.5517bec9ac217p-1,  0x1.7ccb6fe69b70ap-2,  0x1.b8ca1b9819091p-3,
                                 0x1.1bf5d9522ac05p+53, -0x1.f35bfe225fa07p+52};
constexpr double STREAM_COS[] = {0x1.1bf5d9522ac05p+53, -0x1.f35bfe225fa07p+52};
constexpr double STREAM_TAN[] = {0x1.c616a6b164aa9p-5};
constexpr double STREAM_ASIN[] = {-0x1.af02d0c4ed048p-3, 0x1.195975c27d15p-3, 0x1.4c35f4e35da8p-4};
constexpr double STREAM_ACOS[] = {0x1.2f6fe30e17694p-1, 0x1.de23f63b6bed1p-1, 0x1.e3a2f9858bb7cp-1,
                                  0x1.e5c7e7e0a12f4p-1};
constexpr double STREAM_CUBED[] = {0x1.019b5e0168309p-2, 0x1.185bf34b1dffp-3, 0x1.3c86eb87197dfp-5};
constexpr double STREAM_FOURTH[] = {-0x1.09f5e2a7e7ecp-7, -0x1.a0334533148a2p-2, 0x1.1efda6523520ap-6};

// The k-th point of an even spread over [0, 1): the fractional part of k times
// the golden ratio, to 53 bits.
double Spread(uint64_t k) { return static_cast<double>((k * 0x9E3779B97F4A7C15ull) >> 11) * 0x1p-53; }

constexpr uint64_t POINTS = 4096;

}  // namespace

int main() {
    Unary volatile sinF = std::sin, cosF = std::cos, tanF = std::tan, asinF = std::asin, acosF = std::acos;
    Binary volatile powF = std::pow;
    Fingerprint f;

    for (double x : STREAM_SIN) f.add(sinF(x));
    for (double x : STREAM_COS) f.add(cosF(x));
    for (double x : STREAM_TAN) f.add(tanF(x));
    for (double x : STREAM_ASIN) f.add(asinF(x));
    for (double x : STREAM_ACOS) f.add(acosF(x));
    for (double x : STREAM_CUBED) f.add(powF(x, 3.0));
    for (double x : STREAM_FOURTH) f.add(powF(x, 4.0));

    for (uint64_t k = 0; k < POINTS; ++k) {
        const double u = Spread(k);
        const double s = u + u - 1.0;  // in [-1, 1)
        const double small = s * (u * u);
        f.add(sinF(u * 1.5707963267948966));  // slerp angles, 0 .. pi/2
        f.add(sinF(small * 0.03125));         // half turns of one step
        f.add(cosF(small * 0.03125));
        f.add(cosF(s * 1.5707963267948966));
        f.add(tanF(s * 1.5));  // the turn's half-angle term
        f.add(tanF(small * 0.125));
        f.add(asinF(s));                            // the smoothing profile
        f.add(acosF(s));                            // angles between vectors
        f.add(acosF(1.0 - (u * u) * (u * 0.001)));  // nearly parallel vectors
        f.add(powF(u, 3.0));                        // variance growth
        f.add(powF(small * 5.0, 4.0));              // length deviations
        f.add(powF(u * 4096.0, 3.0));
    }

    std::printf("libm fingerprint: %016llx (%ld values)\n", static_cast<unsigned long long>(f.h), f.values);
    return 0;
}
