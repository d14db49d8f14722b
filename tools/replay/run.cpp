#include "run.hpp"

#include <cstring>

#include "fusion/intake.h"
#include "gaps.hpp"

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

// The library's update, with the documented algorithm or with the settings.
quat UpdateWith(const Options& opt, vec acc, vec gyr, vec mag, int64_t gap) {
    return IsDocumented(opt.settings) ? Update(acc, gyr, mag, gap)
                                      : UpdateWithSettings(opt.settings, acc, gyr, mag, gap);
}

quatf UpdateWith_f(const Options& opt, vecf acc, vecf gyr, vecf mag, int64_t gap) {
    return IsDocumented(opt.settings) ? Update_f(acc, gyr, mag, gap)
                                      : tofquat(UpdateWith(opt, ftovec(acc), ftovec(gyr), ftovec(mag), gap));
}

Call FeedLibrary(const Row& r, int64_t gap, const Options& opt) {
    const bool useFloat = opt.useFloat;
    const State* const newestBefore = state;
    Call c;
    if (useFloat) {
        const vecf acc = tofvec(r.acc), gyr = tofvec(r.gyr), mag = tofvec(r.mag);
        c.returned = ftoquat(UpdateWith_f(opt, acc, gyr, mag, gap));
        c.held = SameBits(GetAccOld_f(), acc) && SameBits(GetGyrOld_f(), gyr) && SameBits(GetMagOld_f(), mag);
    } else {
        c.returned = UpdateWith(opt, r.acc, r.gyr, r.mag, gap);
        c.held = SameBits(GetAccOld(), r.acc) && SameBits(GetGyrOld(), r.gyr) && SameBits(GetMagOld(), r.mag);
    }
    c.recorded = state != newestBefore;
    return c;
}

// Calibrates once, after the row the options name.
bool CalibrateAfter(long index, const Row& r, const Options& opt) {
    const long dataRow = index + 1;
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

Replay::Replay(const Options& opt, int64_t firstGap) : opt_(opt), firstGap_(firstGap) {
    if (opt.haveAccRef) SetAccIdentity(opt.accRef);
    if (opt.haveMagRef) SetMagIdentity(opt.magRef);
}

RowResult Replay::Feed(const Row& r) {
    // The gap of a row is measured from the last row whose readings the
    // library kept, so a refused reading does not shorten the next gap.
    const int64_t gap = haveHeld_ ? GapBetween(lastHeld_, r, opt_) : firstGap_;
    const Call c = FeedLibrary(r, gap, opt_);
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
        const Statef s = GetLastState_f();
        out.smoothed = ftoquat(s.qSmoothed);
        out.variance = s.variance;
    } else {
        const State s = GetLastState();
        out.smoothed = s.qSmoothed;
        out.variance = s.variance;
    }
    // Calibration takes effect from the next row on.
    if (!calibrated_ && CalibrateAfter(index_, r, opt_)) calibrated_ = true, calibratedFrom_ = index_ + 1;
    ++index_;
    return out;
}

}  // namespace replay
