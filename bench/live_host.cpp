// The figures docs/estimators.md gives for live hosts, measured on exact
// synthetic sensors (gravity 9.8 along the accelerometer reference, a unit
// field along the magnetometer reference, the library's default references):
//  - time gaps from the sample clock against gaps from the arrival time when
//    samples arrive in bursts of 4 (gaps 40, 0, 0, 0 ms instead of 10 each);
//  - a gyroscope bias of 0.5 deg/s at rest for 10 min, with sensor noise, at
//    100 Hz, 400 Hz and 1 kHz;
//  - the lag of the output behind the truth, in samples.
//
//   tolvane-live-host
#include <cmath>
#include <cstdio>
#include <vector>

#include "tolvane/estimator.hpp"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr vec kAccRef = {0.0, -1.0, 0.0};
constexpr vec kMagRef = {-0.4472135955, 0.894427191, 0.0};

// The reading of a reference-frame vector v by a sensor turned by angle
// (radians) about the vertical axis Y.
vec SeenAfterTurnAboutY(vec v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.z, v.y, s * v.x + c * v.z};
}

// Angle in degrees between the fused orientation and a turn about Y.
double ErrorAgainstTurn(quat q, double angle) {
    const quat truth = {0.0, std::sin(angle / 2), 0.0, std::cos(angle / 2)};
    const double d = std::fabs(q.x * truth.x + q.y * truth.y + q.z * truth.z + q.w * truth.w);
    return 2.0 * std::acos(std::fmin(1.0, d)) * 180.0 / kPi;
}

struct Errors {
    double rms, last;
};

// A turn about the vertical at a rate that swings between +-40 deg/s over 8 s,
// for 60 s at 100 Hz; samples arrive in bursts of `burst` and are stamped on
// arrival (burst 1: the sample clock). withField: nine axes, else six.
Errors TurnWithArrivalStamps(int burst, bool withField) {
    tolvane::Estimator e;
    const int n = 6000;
    const double dtMs = 10.0;
    double angle = 0.0, sum = 0.0, error = 0.0;
    for (int k = 0; k < n; ++k) {
        const double t = k * dtMs / 1000.0;
        const double rateDegPerS = 40.0 * std::sin(2 * kPi * t / 8.0);
        if (k > 0) angle += rateDegPerS * kPi / 180.0 * dtMs / 1000.0;
        const vec acc = SeenAfterTurnAboutY({0.0, -9.8, 0.0}, angle);
        const vec mag = withField ? SeenAfterTurnAboutY(kMagRef, angle) : vec{0, 0, 0};
        const vec gyr = {0.0, rateDegPerS / 1000.0, 0.0};  // degrees per millisecond
        // Stamped on arrival: the whole burst arrives with its last sample.
        const int64_t gap = k % burst == 0 ? static_cast<int64_t>(burst * dtMs) : 0;
        error = ErrorAgainstTurn(e.Update(acc, gyr, mag, gap), angle);
        sum += error * error;
    }
    return {std::sqrt(sum / n), error};
}

// Uniform noise in [-width/2, width/2], the same sequence on every run.
struct Noise {
    unsigned state = 12345;
    double operator()(double width) {
        state = state * 1103515245u + 12345u;
        return width * ((state >> 8 & 0xffff) / 65535.0 - 0.5);
    }
};

// At rest in the reference pose for 10 min at rateHz, with a gyroscope bias
// of 0.5 deg/s about the vertical (Y) or a horizontal axis (X), and sensor
// noise of phone-grade size (uniform, 0.06 m/s^2 wide per accelerometer
// component, 0.02 of the field per magnetometer component); withField false:
// no magnetometer. The error at the end, in degrees.
double BiasAtRest(double rateHz, bool vertical, bool withField) {
    tolvane::Estimator e;
    Noise noise;
    const int64_t gapUs = static_cast<int64_t>(1e6 / rateHz);
    const double bias = 0.5 / 1e6;  // degrees per microsecond
    const vec gyr = vertical ? vec{0.0, bias, 0.0} : vec{bias, 0.0, 0.0};
    quat q = {};
    for (long k = 0; k < static_cast<long>(600 * rateHz); ++k) {
        const vec acc = {noise(0.06), -9.8 + noise(0.06), noise(0.06)};
        const vec mag =
            withField ? vec{kMagRef.x + noise(0.02), kMagRef.y + noise(0.02), noise(0.02)} : vec{0, 0, 0};
        q = e.Update(acc, gyr, mag, gapUs);
    }
    return ErrorAgainstTurn(q, 0.0);
}

// A turn about the vertical at 30 deg/s for 20 s at 100 Hz: the lag K (in
// samples) for which the output of sample k matches the truth of sample k - K
// best, and the RMS error there.
void LagBehindTruth() {
    tolvane::Estimator e;
    const int n = 2000;
    std::vector<quat> out(n);
    std::vector<double> angle(n);
    for (int k = 0; k < n; ++k) {
        angle[k] = 30.0 * kPi / 180.0 * k * 0.01;
        out[k] = e.Update(SeenAfterTurnAboutY({0.0, -9.8, 0.0}, angle[k]), {0.0, 0.03, 0.0},
                          SeenAfterTurnAboutY(kMagRef, angle[k]), 10);
    }
    int best = 0;
    double bestRms = 1e300;
    for (int lag = 0; lag <= 10; ++lag) {
        double sum = 0.0;
        for (int k = 500; k < n; ++k) sum += std::pow(ErrorAgainstTurn(out[k], angle[k - lag]), 2);
        const double rms = std::sqrt(sum / (n - 500));
        std::printf("  lag %2d samples: RMS %.3f deg\n", lag, rms);
        if (rms < bestRms) bestRms = rms, best = lag;
    }
    std::printf("best lag: %d samples (RMS %.3f deg)\n", best, bestRms);
}

}  // namespace

int main() {
    std::printf("turn about the vertical, +-40 deg/s, 60 s at 100 Hz (RMS / last error, deg):\n");
    for (const bool withField : {true, false}) {
        const Errors clock = TurnWithArrivalStamps(1, withField),
                     arrival = TurnWithArrivalStamps(4, withField);
        std::printf("  %s: sample clock %.2f / %.2f, arrival in bursts of 4 %.2f / %.2f\n",
                    withField ? "nine axes" : "six axes ", clock.rms, clock.last, arrival.rms, arrival.last);
    }
    std::printf("gyroscope bias 0.5 deg/s at rest with sensor noise, error after 10 min (deg):\n");
    for (const double rate : {100.0, 400.0, 1000.0}) {
        std::printf(
            "  %4.0f Hz: bias about the vertical %.2f (six axes %.2f), about a horizontal axis %.2f\n", rate,
            BiasAtRest(rate, true, true), BiasAtRest(rate, true, false), BiasAtRest(rate, false, true));
    }
    std::printf("lag behind the truth, turn at 30 deg/s, 100 Hz:\n");
    LagBehindTruth();
    return 0;
}
