#include "run.hpp"

#include <cstring>

#include "gaps.hpp"
#include "progress.hpp"

namespace replay {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One call of the library; whether it kept the readings and made a record is
// read from the library itself: a refused reading leaves the held samples
// alone, and a new record moves the newest-record pointer.
struct Call {
    quat returned;
    bool held;
    bool recorded;
};

Call Feed(const Row& r, int64_t gap, bool useFloat) {
    const State* const newestBefore = state;
    Call c;
    if (useFloat) {
        const vecf acc = tofvec(r.acc), gyr = tofvec(r.gyr), mag = tofvec(r.mag);
        c.returned = ftoquat(Update_f(acc, gyr, mag, gap));
        c.held = SameBits(GetAccOld_f(), acc) && SameBits(GetGyrOld_f(), gyr) && SameBits(GetMagOld_f(), mag);
    } else {
        c.returned = Update(r.acc, r.gyr, r.mag, gap);
        c.held = SameBits(GetAccOld(), r.acc) && SameBits(GetGyrOld(), r.gyr) && SameBits(GetMagOld(), r.mag);
    }
    c.recorded = state != newestBefore;
    return c;
}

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

    // The gap of a row is measured from the last row whose readings the
    // library kept, so a refused reading does not shorten the next gap.
    const int64_t firstGap = FirstGap(rec, opt);
    long lastHeld = -1;
    Progress progress(!opt.quiet, rows.size());

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        RowResult& out = res.rows[i];
        const int64_t gap = lastHeld < 0 ? firstGap : GapBetween(rows[lastHeld], r, opt);
        const Call c = Feed(r, gap, opt.useFloat);
        out.q = c.returned;
        out.accepted = c.recorded;
        if (c.held) lastHeld = static_cast<long>(i);
        if (!c.recorded) {
            std::string why;
            if (!c.held) {
                ++res.rejectedReading;
                why = "reading refused: not finite or beyond 1e30";
            } else {
                // The library keeps these readings for the next call.
                ++res.rejectedGap;
                why = "non-positive time gap " + std::to_string(gap);
            }
            if (!res.firstRejectedLine) res.firstRejectedLine = r.line, res.firstRejectedWhy = why;
        }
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
