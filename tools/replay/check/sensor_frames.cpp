#include "sensor_frames.hpp"

#include <algorithm>
#include <cmath>

#include "replay/median.hpp"
#include "replay/vector_ops.hpp"

namespace check {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The comparison takes at most this many rows of each group, spread evenly
// over the recording: enough for a median to the tenth of a degree, with 48
// angles each.
constexpr size_t kMaxComparedRows = 2000;
// A group of rows (at rest, in motion) with fewer rows than this is left out.
constexpr size_t kMinGroupRows = 50;

using replay::add;
using replay::dot;
using replay::norm;
using replay::scale;

vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A true orientation that turns: a quaternion of finite, nonzero length.
bool turns(quat q) {
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return n > 0 && std::isfinite(n);
}

// q v q* for q of any length: a sensor-frame vector carried into the
// reference frame.
vec rotate(quat q, vec v) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const vec u{q.x / n, q.y / n, q.z / n};
    const vec t = scale(cross(u, v), 2);
    return add(add(v, scale(t, q.w / n)), cross(u, t));
}

vec unit(vec v) {
    const double l = norm(v);
    return l > 0 ? scale(v, 1 / l) : vec{0, 0, 0};
}

}  // namespace

double AngleBetween(vec a, vec b) {
    // atan2 of the cross and dot products: accurate near 0 and 180 degrees.
    return std::atan2(norm(cross(a, b)), dot(a, b)) * kDegreesPerRadian;
}

AgainstTruth CompareWithTruth(const std::vector<Direction>& track, const std::vector<bool>& still,
                              const std::vector<Sample>& samples, vec reference) {
    AgainstTruth out;
    // At most kMaxComparedRows rows of each group, spread evenly over it.
    std::vector<size_t> groups[2];
    for (size_t i = 0; i < track.size(); ++i)
        if (track[i].valid && samples[i].hasTruth && turns(samples[i].truth))
            groups[still[i] ? 1 : 0].push_back(i);
    for (std::vector<size_t>& g : groups) {
        if (g.size() < kMinGroupRows) g.clear();
        if (g.empty()) continue;
        const size_t stride = (g.size() + kMaxComparedRows - 1) / kMaxComparedRows;
        std::vector<size_t> kept;
        for (size_t k = 0; k < g.size(); k += stride) kept.push_back(g[k]);
        g.swap(kept);
        out.rows += static_cast<long>(g.size());
    }
    const vec ref = unit(reference);
    const replay::SignedAxes* all = replay::AllSignedAxes();
    std::vector<double> angles;
    for (int a = 0; a < 48; ++a) {
        vec sums[2] = {{0, 0, 0}, {0, 0, 0}};
        double* medians[2] = {&out.inMotion[a], &out.atRest[a]};
        for (int k = 0; k < 2; ++k) {
            angles.clear();
            for (size_t i : groups[k]) {
                const vec carried = rotate(samples[i].truth, replay::ApplyAxes(all[a], track[i].u));
                sums[k] = add(sums[k], carried);
                angles.push_back(AngleBetween(carried, ref));
            }
            *medians[k] = replay::Median(angles);
        }
        const vec sum = add(sums[0], sums[1]);
        out.carried[a] = unit(sum);
        out.coherence[a] = out.rows > 0 ? norm(sum) / static_cast<double>(out.rows) : 0;
    }
    return out;
}

Directions DirectionsOf(const std::vector<Sample>& s, const SphereFit& fit, double accNorm, double magNorm,
                        const replay::SignedAxes& magAxes) {
    Directions d{std::vector<Direction>(s.size()), std::vector<Direction>(s.size())};
    for (size_t i = 0; i < s.size(); ++i) {
        const double a = norm(s[i].acc);
        d.gravity[i] = {std::fabs(a / accNorm - 1) <= 0.03, scale(s[i].acc, 1 / a)};
        // The fitted centre is in the file's columns: the field's direction
        // is read with the fed axes after taking it out.
        const vec m =
            fit.covered ? replay::ApplyAxes(magAxes, replay::sub(s[i].magFile, fit.centre)) : s[i].mag;
        const double ml = norm(m), expected = fit.covered ? fit.radius : magNorm;
        d.field[i] = {ml > 0 && std::fabs(ml / expected - 1) <= 0.15, scale(m, 1 / ml)};
    }
    return d;
}

void Change(Directions* d, const replay::SignedAxes& acc, const replay::SignedAxes& mag) {
    for (Direction& g : d->gravity) g.u = replay::ApplyAxes(acc, g.u);
    for (Direction& f : d->field) f.u = replay::ApplyAxes(mag, f.u);
}

double GravityFieldAngle(const Directions& d, const replay::SignedAxes& acc, const replay::SignedAxes& mag) {
    std::vector<double> angles;
    for (size_t i = 0; i < d.gravity.size(); ++i)
        if (d.gravity[i].valid && d.field[i].valid)
            angles.push_back(
                AngleBetween(replay::ApplyAxes(acc, d.gravity[i].u), replay::ApplyAxes(mag, d.field[i].u)));
    return replay::Median(angles);
}

}  // namespace check
