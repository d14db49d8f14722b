#include "estimates.hpp"

#include <algorithm>
#include <cmath>

#include "replay/still.hpp"
#include "replay/vector_ops.hpp"

namespace check {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLongGap = 1.9;  // times the median gap: a sample lost

using replay::add;
using replay::dot;
using replay::norm;
using replay::scale;
using replay::sub;
double get(vec v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Solves the n x n system a x = b in place (Gaussian elimination with
// partial pivoting); false when singular.
template <int N>
bool solve(double a[N][N], double b[N]) {
    for (int c = 0; c < N; ++c) {
        int p = c;
        for (int r = c + 1; r < N; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (!(std::fabs(a[p][c]) > 0)) return false;
        std::swap(a[p], a[c]);
        std::swap(b[p], b[c]);
        for (int r = c + 1; r < N; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < N; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int c = N - 1; c >= 0; --c) {
        for (int k = c + 1; k < N; ++k) b[c] -= a[c][k] * b[k];
        b[c] /= a[c][c];
    }
    return true;
}

// Smallest eigenvalue of a symmetric 3 x 3 matrix (closed form).
double smallest_eigenvalue(const double m[3][3]) {
    const double p1 = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    const double q = (m[0][0] + m[1][1] + m[2][2]) / 3;
    const double p2 = (m[0][0] - q) * (m[0][0] - q) + (m[1][1] - q) * (m[1][1] - q) +
                      (m[2][2] - q) * (m[2][2] - q) + 2 * p1;
    const double p = std::sqrt(p2 / 6);
    if (!(p > 0)) return q;
    double b[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i][j] = (m[i][j] - (i == j ? q : 0)) / p;
    const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                       b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                       b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    const double r = std::max(-1.0, std::min(1.0, det / 2));
    const double phi = std::acos(r) / 3;
    return q + 2 * p * std::cos(phi + 2 * M_PI / 3);
}

// One stretch of consecutive steps of a direction: the observed change from
// its first to its last row, and sum(dt * u g^T) over its steps, from which
// the predicted change for any axis permutation follows.
struct Span {
    vec change;
    double ug[3][3];
};

// Spans close after at least minSteps and at most maxSteps steps, once the
// fed rate has turned through closeTurn (degrees, fed units). Closing on the
// rate, not on the observed change, keeps the noise of the observed change
// from choosing the spans.
struct SpanRule {
    size_t minSteps, maxSteps;
    double closeTurn;
};

// dir[i + lag] is the direction of row i.
std::vector<Span> spans_of(const std::vector<Direction>& track, const std::vector<bool>* leftOut, size_t lag,
                           const std::vector<vec>& rate, const std::vector<int64_t>& gaps, double gapMedian,
                           const SpanRule& rule) {
    const Direction* const dir = track.data() + lag;
    const size_t rows = track.size() - lag;
    auto taken = [&](size_t i) { return dir[i].valid && !(leftOut && (*leftOut)[i + lag]); };
    std::vector<Span> spans;
    Span cur{};
    size_t start = 0, steps = 0;
    double turn = 0;
    for (size_t i = 1; i < rows; ++i) {
        const bool usable = taken(i - 1) && taken(i) && gaps[i] > 0 && gaps[i] <= 3 * gapMedian;
        if (!usable) {
            cur = Span{};
            steps = 0;
            turn = 0;
            start = i;
            continue;
        }
        const double dt = static_cast<double>(gaps[i]);
        const vec u = scale(add(dir[i - 1].u, dir[i].u), 0.5);
        const vec g = scale(add(rate[i - 1], rate[i]), 0.5 * dt);
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) cur.ug[j][l] += get(u, j) * get(g, l);
        turn += norm(g);
        if (++steps >= rule.minSteps && (steps >= rule.maxSteps || turn >= rule.closeTurn)) {
            cur.change = sub(dir[i].u, dir[start].u);
            spans.push_back(cur);
            cur = Span{};
            steps = 0;
            turn = 0;
            start = i;
        }
    }
    return spans;
}

// The predicted change of a span for the rate P(fed rate): sum dt u x (P g).
vec predicted_change(const Span& s, const replay::SignedAxes& p) {
    double m[3][3];  // m[j][k] = sum dt u_j (P g)_k
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) m[j][k] = p.sign[k] * s.ug[j][p.from[k]];
    return scale({m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]}, kRadiansPerDegree);
}

GyroFit fit_spans(const std::vector<Span>& spans) {
    GyroFit fit;
    double dd = 0;
    for (const Span& s : spans) {
        dd += dot(s.change, s.change);
        fit.observedTurn += norm(s.change);
    }
    if (!(dd > 0)) return fit;
    const replay::SignedAxes* all = replay::AllSignedAxes();
    for (int k = 0; k < 48; ++k) {
        double db = 0, bb = 0;
        for (const Span& s : spans) {
            const vec p = predicted_change(s, all[k]);
            db += dot(s.change, p);
            bb += dot(p, p);
        }
        AxesCandidate c;
        c.index = k;
        if (db > 0 && bb > 0) {
            c.scale = db / bb;
            c.unexplained = std::max(0.0, 1.0 - db * db / (bb * dd));
        }
        if (c.unexplained < fit.best.unexplained || fit.best.index < 0) {
            fit.runnerUp = fit.best;
            fit.best = c;
        } else if (c.unexplained < fit.runnerUp.unexplained || fit.runnerUp.index < 0) {
            fit.runnerUp = c;
        }
    }
    return fit;
}

}  // namespace

TimeEstimate EstimateSteps(const std::vector<double>& steps) {
    TimeEstimate t;
    for (double s : steps) t.stepsWhole = t.stepsWhole && s == std::floor(s);
    if (!steps.empty()) t.stepMedian = Median(steps);
    return t;
}

TimeEstimate EstimateTime(const std::vector<Sample>& rows) {
    std::vector<double> gaps, steps;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].timeStep > 0) steps.push_back(rows[i].timeStep);
    TimeEstimate t = EstimateSteps(steps);
    std::vector<double>().swap(steps);
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].gap > 0) {
            gaps.push_back(static_cast<double>(rows[i].gap));
        } else {
            if (t.nonPositive++ == 0) t.firstNonPositiveLine = rows[i].line;
            if (rows[i].timeStep > 0) ++t.roundedToZero;
        }
    }
    if (gaps.empty()) return t;
    t.gapMedian = Median(gaps);
    double sum = 0, sq = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].gap <= 0) continue;
        const double g = static_cast<double>(rows[i].gap);
        sum += g, sq += g * g;
        if (g >= kLongGap * t.gapMedian && t.longGaps++ == 0) t.firstLongGapLine = rows[i].line;
    }
    const double n = static_cast<double>(gaps.size()), mean = sum / n;
    t.gapSpread = std::sqrt(std::max(0.0, sq / n - mean * mean)) / t.gapMedian;
    return t;
}

std::vector<bool> FindStillRows(const std::vector<Sample>& rows) {
    std::vector<bool> still(rows.size(), false);
    replay::StillDetector d;
    size_t row;
    bool s;
    for (const Sample& r : rows)
        if (d.Add(r.acc, r.mag, &row, &s)) still[row] = s;
    return still;
}

SphereFit FitSphere(const std::vector<vec>& points) {
    // |p - c|^2 = r^2 is linear in (c, r^2 - |c|^2): 2 p.c + k = |p|^2.
    SphereFit fit;
    if (points.size() < 10) return fit;
    double a[4][4] = {}, b[4] = {};
    vec mean{0, 0, 0};
    for (const vec& p : points) mean = add(mean, p);
    mean = scale(mean, 1.0 / points.size());
    double cov[3][3] = {};
    for (const vec& p0 : points) {
        const vec p = sub(p0, mean);  // centred for a well-conditioned system
        const double row[4] = {2 * p.x, 2 * p.y, 2 * p.z, 1.0};
        const double rhs = dot(p, p);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) a[i][j] += row[i] * row[j];
            b[i] += row[i] * rhs;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cov[i][j] += get(p, i) * get(p, j) / points.size();
    }
    if (!solve<4>(a, b)) return fit;
    const vec c{b[0], b[1], b[2]};
    const double r2 = b[3] + dot(c, c);
    if (!(r2 > 0)) return fit;
    fit.centre = add(c, mean);
    fit.radius = std::sqrt(r2);
    double sq = 0;
    for (const vec& p : points) {
        const double d = norm(sub(p, fit.centre)) - fit.radius;
        sq += d * d;
    }
    fit.residual = std::sqrt(sq / points.size()) / fit.radius;
    // The centre is placed along every axis only if the points spread along
    // every axis: uniform cover of the sphere gives a spread of radius/sqrt(3)
    // (0.58 radius) in each direction, a single plane of turns gives 0. And
    // only if the points lie on a sphere at all: a residual above 10 % means
    // the field changed while recording, or a cluster of points too small to
    // tell a sphere from the noise found a small sphere of its own.
    fit.covered =
        std::sqrt(std::max(0.0, smallest_eigenvalue(cov))) >= 0.15 * fit.radius && fit.residual <= 0.10;
    return fit;
}

GyroFit FitGyro(const std::vector<Direction>& track, const std::vector<vec>& rate,
                const std::vector<int64_t>& gaps, double gapMedian, const std::vector<bool>* leftOut) {
    // First spans of 20 steps: long enough to rise above the noise, short
    // enough that a sensor's lag behind the gyroscope does not add up while
    // the rate changes. With the scale found there, spans that turn through 6
    // degrees (up to 100 steps) lift slow turns above the noise. Magnetometers
    // often trail the gyroscope by a few samples: the direction is tried
    // shifted back by up to kMaxLag rows and the shift that explains most wins.
    const size_t kMaxLag = 8;
    GyroFit best;
    for (size_t lag = 0; lag <= kMaxLag && lag < track.size(); ++lag) {
        const GyroFit rough = fit_spans(spans_of(track, leftOut, lag, rate, gaps, gapMedian, {20, 20, 0}));
        if (!(rough.best.scale > 0)) continue;
        const GyroFit fit = fit_spans(
            spans_of(track, leftOut, lag, rate, gaps, gapMedian, {20, 100, 6.0 / rough.best.scale}));
        if (best.best.index < 0 || fit.best.unexplained < best.best.unexplained) {
            best = fit;
            best.lag = static_cast<int>(lag);
        }
    }
    return best;
}

}  // namespace check
