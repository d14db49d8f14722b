#include "still.hpp"

#include <algorithm>
#include <cmath>

#include "vector_ops.hpp"

namespace replay {

namespace {

// Running sums over rows, for window means and variances in constant time.
class WindowSums {
public:
    explicit WindowSums(const std::vector<vec>& v) : sum_(v.size() + 1), sq_(v.size() + 1) {
        for (size_t i = 0; i < v.size(); ++i) {
            sum_[i + 1] = add(sum_[i], v[i]);
            sq_[i + 1] = sq_[i] + dot(v[i], v[i]);
        }
    }
    vec mean(size_t b, size_t e) const { return scale(sub(sum_[e], sum_[b]), 1.0 / (e - b)); }
    // Sum of the three components' variances.
    double variance(size_t b, size_t e) const {
        const vec m = mean(b, e);
        return std::max(0.0, (sq_[e] - sq_[b]) / (e - b) - dot(m, m));
    }

private:
    std::vector<vec> sum_;
    std::vector<double> sq_;
};

// A window [b, e) holds still when the readings scatter little around their
// mean and the means of its two halves point the same way.
bool window_still(const WindowSums& s, size_t b, size_t e, double maxScatter, double maxDrift) {
    const vec m = s.mean(b, e);
    const double len = norm(m);
    if (!(len > 0)) return true;  // a sensor that reads nothing does not move
    if (std::sqrt(s.variance(b, e)) > maxScatter * len) return false;
    const size_t mid = (b + e) / 2;
    const vec first = s.mean(b, mid), second = s.mean(mid, e);
    const double c = dot(first, second) / (norm(first) * norm(second));
    return std::acos(std::min(1.0, c)) <= maxDrift;
}

}  // namespace

std::vector<bool> FindStillRows(const std::vector<vec>& acc, const std::vector<vec>& mag) {
    // Windows of 51 rows (a quarter to half a second at usual rates). The
    // scatter limits are about twice the noise of phone-grade sensors; the
    // drift limits let through turns of a few degrees per second at most.
    const size_t kHalf = 25;
    std::vector<bool> still(acc.size(), false);
    if (acc.size() < 2 * kHalf + 1) return still;
    const WindowSums a(acc), m(mag);
    for (size_t i = kHalf; i + kHalf < acc.size(); ++i) {
        const size_t b = i - kHalf, e = i + kHalf + 1;
        still[i] = window_still(a, b, e, 0.02, 0.01) && window_still(m, b, e, 0.05, 0.02);
    }
    return still;
}

StillPeriod FirstStillPeriod(const std::vector<bool>& still, const std::vector<double>& seconds,
                             double minSeconds) {
    StillPeriod p;
    for (size_t i = 0; i < still.size(); ++i) {
        if (!still[i]) continue;
        size_t j = i;
        while (j + 1 < still.size() && still[j + 1]) ++j;
        if (seconds[j] - seconds[i] >= minSeconds) {
            p.found = true;
            p.first = i;
            p.last = j;
            return p;
        }
        i = j;
    }
    return p;
}

}  // namespace replay
