#include "run.hpp"

#include <cstring>

#include "gaps.hpp"

namespace replay {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One call of the library; whether it kept the readings and made a record is
// read from the library itself: a refused reading leaves the held samples
// alone, and a new record moves the plain entries' newest-record pointer.
// An object's records are its own: a call there is recorded when the library
// kept its readings and the gap is positive, the library's rule.
struct Call {
    quat returned;
    bool held;
    bool recorded;
};

Call FeedLibrary(EstimatorCalls& lib, const Row& r, int64_t gap, bool useFloat) {
    const State* const newestBefore = state;
    Call c;
    if (useFloat) {
        const vecf acc = tofvec(r.acc), gyr = tofvec(r.gyr), mag = tofvec(r.mag);
        c.returned = ftoquat(lib.Update_f(acc, gyr, mag, gap));
        c.held = SameBits(lib.GetAccOld_f(), acc) && SameBits(lib.GetGyrOld_f(), gyr) &&
                 SameBits(lib.GetMagOld_f(), mag);
    } else {
        c.returned = lib.Update(r.acc, r.gyr, r.mag, gap);
        c.held = SameBits(lib.GetAccOld(), r.acc) && SameBits(lib.GetGyrOld(), r.gyr) &&
                 SameBits(lib.GetMagOld(), r.mag);
    }
    c.recorded = lib.object() ? c.held && gap > 0 : state != newestBefore;
    return c;
}

// Calibrates once, after the row the options name.
bool CalibrateAfter(EstimatorCalls& lib, long index, const Row& r, const Options& opt) {
    const long dataRow = index + 1;
    if (opt.identityRow && dataRow == opt.identityRow) {
        lib.SetIdentity();
    } else if (opt.haveIdentityTime && r.td >= opt.identityTime) {
        lib.SetIdentity();
    } else if (opt.recordsRow && dataRow == opt.recordsRow) {
        lib.SetIdentityAccordingToRecords();
    } else {
        return false;
    }
    return true;
}

}  // namespace

Replay::Replay(const Options& opt, int64_t firstGap) : opt_(opt), firstGap_(firstGap), library_(opt) {
    if (opt.haveAccRef) library_.SetAccIdentity(opt.accRef);
    if (opt.haveMagRef) library_.SetMagIdentity(opt.magRef);
}

RowResult Replay::Feed(const Row& r) {
    // The gap of a row is measured from the last row whose readings the
    // library kept, so a refused reading does not shorten the next gap.
    const int64_t gap = haveHeld_ ? GapBetween(lastHeld_, r, opt_) : firstGap_;
    const Call c = FeedLibrary(library_, r, gap, opt_.useFloat);
    RowResult out;
    out.q = c.returned;
    out.accepted = c.recorded;
    if (c.held) lastHeld_ = r, haveHeld_ = true;
    if (c.recorded)
        counts_.Accept();
    else if (!c.held)
        counts_.RejectReading(r.line);
    else
        counts_.RejectGap(r.line, gap);  // the library keeps these readings for the next call
    if (opt_.useFloat) {
        const Statef s = library_.GetLastState_f();
        out.smoothed = ftoquat(s.qSmoothed);
        out.variance = s.variance;
    } else {
        const State s = library_.GetLastState();
        out.smoothed = s.qSmoothed;
        out.variance = s.variance;
    }
    // Calibration takes effect from the next row on.
    if (!calibrated_ && CalibrateAfter(library_, index_, r, opt_))
        calibrated_ = true, calibratedFrom_ = index_ + 1;
    ++index_;
    return out;
}

}  // namespace replay
