// Single-precision forms of the update step and the history readout: widen,
// forward to the double-precision core, narrow.
#include "math/vector_math.h"

quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return qnarrow(o0Update(vwiden(acc), vwiden(gyr), vwiden(mag), timeGap));
}

static Statef Narrow(const State& s) {
    Statef r = {};  // the tail padding is zero too
    r.reserved0 = s.reserved0;
    r.acc = vnarrow(s.acc);
    r.accFiltered = vnarrow(s.accFiltered);
    r.reserved1 = static_cast<float>(s.reserved1);
    r.gyr = vnarrow(s.gyr);
    r.mag = vnarrow(s.mag);
    r.magFiltered = vnarrow(s.magFiltered);
    r.q = qnarrow(s.q);
    r.qSmoothed = qnarrow(s.qSmoothed);
    r.variance = static_cast<float>(s.variance);
    return r;
}

Statef GetLastState_f() { return Narrow(*state); }
Statef GetSecondLastState_f() { return Narrow(*last); }
vecf GetAccOld_f() { return vnarrow(AccOld); }
vecf GetGyrOld_f() { return vnarrow(GyrOld); }
vecf GetMagOld_f() { return vnarrow(MagOld); }
