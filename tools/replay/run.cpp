#include "run.hpp"

#include <cmath>

#include "gaps.hpp"
#include "progress.hpp"

namespace replay {
namespace {

bool Finite3(vec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Calibrates once, after the row the options name.
bool CalibrateAfter(size_t index, const Row& r, const Options& opt) {
    const long dataRow = static_cast<long>(index) + 1;
    if (opt.identityRow && dataRow == opt.identityRow) {
        SetIdentity();
    } else if (opt.haveIdentityTime && r.td >= opt.identityTime) {
        SetIdentity();
    } else if (opt.recordsRow && dataRow == opt.recordsRow) {
        SetIdentityAccordingToRecords();
    } else {
        return false;
    }
    return true;
}

}  // namespace

RunResult Run(const Recording& rec, const Options& opt) {
    const std::vector<Row>& rows = rec.rows;
    RunResult res;
    res.rows.resize(rows.size());
    if (opt.haveAccRef) SetAccIdentity(opt.accRef);
    if (opt.haveMagRef) SetMagIdentity(opt.magRef);

    // The gap of a row is measured from the last row fed to the library, so a
    // row skipped for a non-finite reading does not shorten the next gap.
    const int64_t firstGap = FirstGap(rec, opt);
    long lastFed = -1;
    quat lastQ{0, 0, 0, 1};
    Progress progress(!opt.quiet, rows.size());

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        RowResult& out = res.rows[i];
        out.accepted = false;
        if (!Finite3(r.acc) || !Finite3(r.gyr) || !Finite3(r.mag)) {
            // A non-finite reading would stay in the estimator for good: it is
            // not fed, and the row repeats the previous orientation.
            ++res.rejectedReading;
            if (!res.firstRejectedLine) res.firstRejectedLine = r.line, res.firstRejectedWhy = "non-finite reading";
        } else {
            const int64_t gap = lastFed < 0 ? firstGap : GapBetween(rows[lastFed], r, opt);
            lastFed = static_cast<long>(i);
            if (opt.useFloat) {
                const quatf qf = Update_f(tofvec(r.acc), tofvec(r.gyr), tofvec(r.mag), gap);
                lastQ = ftoquat(qf);
            } else {
                lastQ = Update(r.acc, r.gyr, r.mag, gap);
            }
            if (gap > 0) {
                out.accepted = true;
            } else {
                // The library refuses it and keeps the samples for the next call.
                ++res.rejectedGap;
                if (!res.firstRejectedLine)
                    res.firstRejectedLine = r.line, res.firstRejectedWhy = "non-positive time gap " + std::to_string(gap);
            }
        }
        out.q = lastQ;
        if (opt.useFloat) {
            const Statef s = GetLastState_f();
            out.smoothed = ftoquat(s.qSmoothed);
            out.variance = s.variance;
        } else {
            const State s = GetLastState();
            out.smoothed = s.qSmoothed;
            out.variance = s.variance;
        }
        // Calibration takes effect from the next row on.
        if (!res.calibrated) res.calibrated = CalibrateAfter(i, r, opt);
        progress.Update(i + 1);
    }
    progress.Finish();
    return res;
}

}  // namespace replay
