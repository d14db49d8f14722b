#include "still.hpp"

#include <algorithm>
#include <cmath>

#include "vector_ops.hpp"

namespace replay {

namespace {

// Window means and variances from the prefix sums at its ends [b, e).
vec Mean(vec sumB, vec sumE, size_t b, size_t e) { return scale(sub(sumE, sumB), 1.0 / (e - b)); }

// A window [b, e) holds still when the readings scatter little around their
// mean and the means of its two halves point the same way.
bool WindowStill(vec sumB, vec sumMid, vec sumE, double sqB, double sqE, size_t b, size_t mid, size_t e,
                 double maxScatter, double maxDrift) {
    const vec m = Mean(sumB, sumE, b, e);
    const double len = norm(m);
    if (!(len > 0)) return true;  // a sensor that reads nothing does not move
    // Sum of the three components' variances.
    const double variance = std::max(0.0, (sqE - sqB) / (e - b) - dot(m, m));
    if (std::sqrt(variance) > maxScatter * len) return false;
    const vec first = Mean(sumB, sumMid, b, mid), second = Mean(sumMid, sumE, mid, e);
    const double c = dot(first, second) / (norm(first) * norm(second));
    return std::acos(std::min(1.0, c)) <= maxDrift;
}

}  // namespace

bool StillDetector::Add(vec acc, vec mag, size_t* row, bool* still) {
    // ring_[p] holds the sums over rows [0, p).
    const Prefix& before = At(count_);
    Prefix next;
    next.accSum = add(before.accSum, acc);
    next.magSum = add(before.magSum, mag);
    next.accSquares = before.accSquares + dot(acc, acc);
    next.magSquares = before.magSquares + dot(mag, mag);
    ++count_;
    ring_[count_ % kRing] = next;
    if (count_ < kHalf + 1) return false;
    const size_t i = count_ - kHalf - 1;
    *row = i;
    *still = false;
    if (i < kHalf) return true;
    // Windows of 51 rows (a quarter to half a second at usual rates). The
    // scatter limits are about twice the noise of phone-grade sensors; the
    // drift limits let through turns of a few degrees per second at most.
    const size_t b = i - kHalf, e = i + kHalf + 1;
    const Prefix &pb = At(b), &pm = At(i), &pe = At(e);
    *still =
        WindowStill(pb.accSum, pm.accSum, pe.accSum, pb.accSquares, pe.accSquares, b, i, e, 0.02, 0.01) &&
        WindowStill(pb.magSum, pm.magSum, pe.magSum, pb.magSquares, pe.magSquares, b, i, e, 0.05, 0.02);
    return true;
}

std::vector<bool> FindStillRows(const std::vector<vec>& acc, const std::vector<vec>& mag) {
    std::vector<bool> still(acc.size(), false);
    StillDetector d;
    size_t row;
    bool s;
    for (size_t i = 0; i < acc.size(); ++i)
        if (d.Add(acc[i], mag[i], &row, &s)) still[row] = s;
    return still;
}

}  // namespace replay
