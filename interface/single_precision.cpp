// Single-precision forms of the update step and the history readout: widen,
// forward to the double-precision core, narrow.
#include "math/vector_math.h"

quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return tofquat(o0Update(ftovec(acc), ftovec(gyr), ftovec(mag), timeGap));
}

static Statef Narrow(const State& s) {
    Statef r = {};  // the tail padding is zero too
    r.reserved0 = s.reserved0;
    r.acc = tofvec(s.acc);
    r.accFiltered = tofvec(s.accFiltered);
    r.reserved1 = static_cast<float>(s.reserved1);
    r.gyr = tofvec(s.gyr);
    r.mag = tofvec(s.mag);
    r.magFiltered = tofvec(s.magFiltered);
    r.q = tofquat(s.q);
    r.qSmoothed = tofquat(s.qSmoothed);
    r.variance = static_cast<float>(s.variance);
    return r;
}

Statef GetLastState_f() { return Narrow(*state); }
Statef GetSecondLastState_f() { return Narrow(*last); }
vecf GetAccOld_f() { return tofvec(AccOld); }
vecf GetGyrOld_f() { return tofvec(GyrOld); }
vecf GetMagOld_f() { return tofvec(MagOld); }
