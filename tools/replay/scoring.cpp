#include "scoring.hpp"

#include <cmath>

#include "angles.hpp"

namespace replay {

int NearestAxis(vec v) {
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (az >= ax && az >= ay) return 2;
    return ay >= ax ? 1 : 0;
}

int VerticalAxis(const Options& opt, vec accReference) {
    return opt.vertical >= 0 ? opt.vertical : NearestAxis(accReference);
}

Score ScoreRun(const Recording& rec, const RunResult& run, const Options& opt, vec accReference) {
    Score s;
    s.vertical = VerticalAxis(opt, accReference);
    double total = 0, heading = 0, inclination = 0;
    const size_t lag = static_cast<size_t>(opt.truthLag);
    for (size_t i = lag; i < rec.rows.size(); ++i) {
        const Row& t = rec.rows[i - lag];
        if (!rec.rows[i].moving) continue;
        if (!t.hasTruth) {
            ++s.noTruth;
            continue;
        }
        const RowResult& r = run.rows[i];
        const AngleError e = ErrorAngles(opt.scoreSmoothed ? r.smoothed : r.q, t.truth, s.vertical);
        total += e.total * e.total;
        heading += e.heading * e.heading;
        inclination += e.inclination * e.inclination;
        ++s.n;
    }
    if (s.n > 0) {
        s.total = std::sqrt(total / s.n);
        s.heading = std::sqrt(heading / s.n);
        s.inclination = std::sqrt(inclination / s.n);
    }
    return s;
}

}  // namespace replay
