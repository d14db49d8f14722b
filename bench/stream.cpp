/*
 * Supplies the sensor samples that the benchmarks replay, either parsed from a CSV recording or
 * computed from a simulated motion. DefaultStream chooses between them, trying a recording first
 * and falling back to the simulation. Loading reads all rows before it derives any gap, because a
 * gap needs two neighbouring timestamps. The simulation turns a true orientation step by step,
 * rotates fixed gravity and field vectors into the device's frame, and only then adds disturbances
 * and noise.
 */
#include "stream.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef TOLVANE_DEFAULT_RECORDING
#define TOLVANE_DEFAULT_RECORDING ""
#endif

namespace {

// Trims spaces at both ends of a cell and a carriage return at its end, so files with CRLF line
// ends parse alike. Quotes have no special meaning: a comma inside them still splits.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) {
        while (!cell.empty() && (cell.back() == '\r' || cell.back() == ' ')) cell.pop_back();
        size_t start = 0;
        while (start < cell.size() && cell[start] == ' ') ++start;
        cells.push_back(cell.substr(start));
    }
    // getline yields no cell after a final comma, so "1,2," would give two cells; this adds the
    // empty third.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// --- Synthetic motion, computed in double precision --------------------------

struct Q {
    double x, y, z, w;
};
struct V {
    double x, y, z;
};

// Hamilton product: as a rotation, q acts first and then p.
Q Mul(Q p, Q q) {
    return {p.x * q.w + p.y * q.z + p.w * q.x - p.z * q.y, p.y * q.w + p.w * q.y + p.z * q.x - p.x * q.z,
            p.z * q.w + p.x * q.y - p.y * q.x + p.w * q.z, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

// Rotation by e.z about Z, then e.x about X, then e.y about Y (degrees): the
// library's convention for gyroscope increments.
Q FromAngles(V e) {
    // Degrees to radians, halved, since a quaternion holds half angles: 90 degrees becomes pi/4.
    const double k = 3.141592653589793 / 360.0;
    const double cx = std::cos(e.x * k), sx = std::sin(e.x * k);
    const double cy = std::cos(e.y * k), sy = std::sin(e.y * k);
    const double cz = std::cos(e.z * k), sz = std::sin(e.z * k);
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

// Computes 2(u.v)u + (w*w - u.u)v + 2w(u x v). q must have unit length, or the result is scaled by
// its squared length. A quarter turn about Z takes (1, 0, 0) to (0, 1, 0).
V Rotate(Q q, V v) {
    const V u = {q.x, q.y, q.z};
    const double d = u.x * v.x + u.y * v.y + u.z * v.z;
    const double s = q.w * q.w - (u.x * u.x + u.y * u.y + u.z * u.z);
    const V c = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return {2 * d * u.x + s * v.x + 2 * q.w * c.x, 2 * d * u.y + s * v.y + 2 * q.w * c.y,
            2 * d * u.z + s * v.z + 2 * q.w * c.z};
}

// xorshift64* with a Box-Muller normal: identical on every host.
struct Rng {
    // The state must not be zero: the shifts and xors would keep it there for good.
    uint64_t s = 0x9E3779B97F4A7C15ull;
    double Uniform() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        // The top 53 bits times 2^-53 give a value from 0 up to but excluding 1, exact in a
        // double.
        return static_cast<double>((s * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
    }
    double Normal() {
        // Uniform can return 0; the tiny offset keeps the logarithm finite.
        const double u = Uniform() + 1e-300;
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
    }
};

}  // namespace

// Clears *out only once the header is accepted. A malformed row leaves the rows before it in *out,
// with their gaps still 0.
bool LoadRecording(const std::string& path, std::vector<Sample>* out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    std::string line;
    if (!std::getline(in, line)) {
        std::fprintf(stderr, "%s: empty file\n", path.c_str());
        return false;
    }
    const std::vector<std::string> header = SplitCsv(line);
    const char* names[9] = {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"};
    size_t column[9];
    for (int k = 0; k < 9; ++k) {
        // The header's size marks a name as not found. If a name occurs twice, the last column
        // wins.
        column[k] = header.size();
        for (size_t c = 1; c < header.size(); ++c)
            if (header[c] == names[k]) column[k] = c;
        if (column[k] == header.size()) {
            std::fprintf(stderr, "%s: no column %s\n", path.c_str(), names[k]);
            return false;
        }
    }
    std::vector<double> times;
    out->clear();
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        if (line.empty() || line == "\r") continue;
        const std::vector<std::string> cells = SplitCsv(line);
        double v[10];
        for (int k = 0; k < 10; ++k) {
            const size_t c = k == 0 ? 0 : column[k - 1];
            // A row that is too short yields empty text here, which the check below rejects.
            const char* text = c < cells.size() ? cells[c].c_str() : "";
            char* end = nullptr;
            // strtod sets errno only on a range error and never clears it, so an old value must
            // not linger.
            errno = 0;
            v[k] = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || errno == ERANGE) {
                std::fprintf(stderr, "%s:%d: column %zu: not a number\n", path.c_str(), lineNo, c + 1);
                return false;
            }
        }
        times.push_back(v[0]);
        Sample s;
        s.acc = {static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
        s.gyr = {static_cast<float>(v[4]), static_cast<float>(v[5]), static_cast<float>(v[6])};
        s.mag = {static_cast<float>(v[7]), static_cast<float>(v[8]), static_cast<float>(v[9])};
        s.gap = 0;
        out->push_back(s);
    }
    if (out->size() < 2) {
        std::fprintf(stderr, "%s: fewer than two rows\n", path.c_str());
        return false;
    }
    // Rounds each difference to the nearest integer: timestamps 0, 10.4 and 20.8 give gaps of 10
    // and 10. Gaps of zero or less are kept.
    for (size_t i = 1; i < out->size(); ++i) (*out)[i].gap = std::llround(times[i] - times[i - 1]);
    (*out)[0].gap = (*out)[1].gap;
    return true;
}

std::vector<Sample> SynthesizeStream(size_t n) {
    std::vector<Sample> out;
    out.reserve(n);
    // Local to the call, so every stream starts from the same random state.
    Rng rng;
    Q truth = {0.0, 0.0, 0.0, 1.0};
    const V gravity = {0.0, -9.8, 0.0};
    const V field = {-0.4472135955, 0.894427191, 0.0};
    const V bias = {0.0004, -0.0003, 0.0002};  // degrees per millisecond
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * 0.01;                          // seconds
        // Uniform 0.5 gives 10 + 1 - 1 = 10.
        const int64_t gap = 10 + static_cast<int64_t>(rng.Uniform() * 3.0) - 1;  // 9..11 ms
        // Smooth rotation (degrees per second) from a few incommensurate
        // sines, and a still stretch every 20 s.
        const bool still = std::fmod(t, 20.0) > 16.0;
        V rate = {40.0 * std::sin(0.7 * t) + 15.0 * std::sin(2.3 * t + 1.0),
                  60.0 * std::sin(0.31 * t + 0.5) + 10.0 * std::sin(3.1 * t),
                  30.0 * std::sin(0.53 * t + 2.0) + 12.0 * std::sin(1.7 * t + 0.3)};
        if (still) rate = {0.0, 0.0, 0.0};
        const V perMs = {rate.x / 1000.0, rate.y / 1000.0, rate.z / 1000.0};
        // Multiplying on the right applies the step about the device's own axes, as a gyroscope
        // measures it.
        truth = Mul(truth, FromAngles({perMs.x * gap, perMs.y * gap, perMs.z * gap}));
        // The conjugate inverts a unit quaternion, taking reference vectors into the device's
        // frame.
        const Q inverse = {-truth.x, -truth.y, -truth.z, truth.w};
        V acc = Rotate(inverse, gravity);
        V mag = Rotate(inverse, field);
        // Linear acceleration while moving, a magnet near the device for a few
        // seconds of every 20.
        const double shake = still ? 0.0 : 0.8;
        // Braced initialisers are evaluated left to right, which fixes the order of the random
        // draws.
        acc = {acc.x + shake * std::sin(1.3 * t) + 0.05 * rng.Normal(),
               acc.y + shake * std::sin(0.9 * t + 0.4) + 0.05 * rng.Normal(),
               acc.z + shake * std::sin(1.1 * t + 1.2) + 0.05 * rng.Normal()};
        const bool disturbed = std::fmod(t, 20.0) > 8.0 && std::fmod(t, 20.0) < 11.0;
        mag = {mag.x + (disturbed ? 0.4 : 0.0) + 0.01 * rng.Normal(), mag.y + 0.01 * rng.Normal(),
               mag.z + (disturbed ? -0.3 : 0.0) + 0.01 * rng.Normal()};
        // The bias goes into the reading only; the true orientation was turned without it.
        const V gyr = {perMs.x + bias.x + 0.0002 * rng.Normal(), perMs.y + bias.y + 0.0002 * rng.Normal(),
                       perMs.z + bias.z + 0.0002 * rng.Normal()};
        Sample s;
        s.acc = {static_cast<float>(acc.x), static_cast<float>(acc.y), static_cast<float>(acc.z)};
        s.gyr = {static_cast<float>(gyr.x), static_cast<float>(gyr.y), static_cast<float>(gyr.z)};
        s.mag = {static_cast<float>(mag.x), static_cast<float>(mag.y), static_cast<float>(mag.z)};
        s.gap = gap;
        out.push_back(s);
    }
    return out;
}

std::vector<Sample> DefaultStream(std::string* source) {
    std::vector<Sample> samples;
    const char* env = std::getenv("TOLVANE_BENCH_RECORDING");
    const std::string path = env && *env ? env : TOLVANE_DEFAULT_RECORDING;
    if (!path.empty() && std::ifstream(path).good()) {
        if (LoadRecording(path, &samples)) {
            *source = path;
            return samples;
        }
        if (env && *env) std::exit(2);  // an explicitly named file must load
    }
    *source = "synthetic stream (6000 samples)";
    // At a nominal 10 ms each, 6000 samples span 60 s: three full cycles of motion, disturbance
    // and rest.
    return SynthesizeStream(6000);
}
