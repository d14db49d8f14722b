/*
 * Sets an estimator up from the options and then drives it row by row. The constructor applies
 * settings and references before any row is fed. Each Feed counts the row, passes it with its gap
 * to the library in double or single precision, reads the newest state back, and last tries the
 * calibration, until that has happened once.
 */
#include "run.hpp"

#include <cmath>

namespace replay {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kGravity = 9.8;

// Calibrates once, after the row the options name.
bool CalibrateAfter(long index, const Row& r, const Options& opt, TVE_Estimator* e) {
    // The options count data rows from 1, so index 99 is row 100; a row option of 0 means not
    // given. With several options given, the first whose condition holds wins.
    const long dataRow = index + 1;
    if (opt.identityRow && dataRow == opt.identityRow) {
        TVE_SetIdentity(e);
    } else if (opt.haveIdentityTime && r.td >= opt.identityTime) {
        TVE_SetIdentity(e);
    } else if (opt.recordsRow && dataRow == opt.recordsRow) {
        TVE_SetIdentityAccordingToRecords(e);
    } else {
        return false;
    }
    return true;
}

}  // namespace

References ReferencesOf(const Options& opt) {
    References r;
    if (opt.frameEnu) {
        // Inclination 60 and declination 0 give (0, 0.5, -0.866): north and down. This branch
        // returns early, so --acc-ref and --mag-ref have no effect with it.
        const double dip = opt.inclination * kRadiansPerDegree, east = opt.declination * kRadiansPerDegree;
        r.haveAcc = r.haveMag = true;
        r.acc = {0, 0, kGravity};
        r.mag = {std::cos(dip) * std::sin(east), std::cos(dip) * std::cos(east), -std::sin(dip)};
        return r;
    }
    r.haveAcc = opt.haveAccRef;
    r.acc = opt.accRef;
    r.haveMag = opt.haveMagRef;
    r.mag = opt.magRef;
    return r;
}

Replay::Replay(const Options& opt, int64_t firstGap, TVE_Estimator* e)
    : opt_(opt), e_(e), stepper_(opt, firstGap) {
    if (AnySettingGiven(opt.settings)) ApplySettings(opt, e);
    const References refs = ReferencesOf(opt);
    if (refs.haveAcc) TVE_SetAccIdentity(e, refs.acc);
    if (refs.haveMag) TVE_SetMagIdentity(e, refs.mag);
}

RowResult Replay::Feed(const Row& r) {
    // The reference binds to step_, so lastStep() shows this row. Refused rows are still passed to
    // the library below.
    const Step& step = step_ = stepper_.Next(r);
    RowResult out;
    out.accepted = step.accepted;
    if (opt_.useFloat) {
        out.q = ftoquat(TVE_Update_f(e_, tofvec(r.acc), tofvec(r.gyr), tofvec(r.mag), step.gap));
        const Statef s = TVE_GetLastState_f(e_);
        out.smoothed = ftoquat(s.qSmoothed);
        out.variance = s.variance;
    } else {
        out.q = TVE_Update(e_, r.acc, r.gyr, r.mag, step.gap);
        const State s = TVE_GetLastState(e_);
        out.smoothed = s.qSmoothed;
        out.variance = s.variance;
    }
    // Calibration takes effect from the next row on.
    if (!calibrated_ && CalibrateAfter(index_, r, opt_, e_)) calibrated_ = true, calibratedFrom_ = index_ + 1;
    ++index_;
    return out;
}

}  // namespace replay
