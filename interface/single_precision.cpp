// Single-precision forms of the update step and the history readout: widen,
// forward to the double-precision core, narrow.
#include "fusion/storage.h"
#include "math/vector_math.h"

// Filtering and fusion run in double, and only the returned quaternion is rounded. Widening is
// exact, so 0.1f enters the core as about 0.1000000015, not as the double 0.1.
template <class Store>
quatf Update_f(Store st, vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return qnarrow(o0Update(st, vwiden(acc), vwiden(gyr), vwiden(mag), timeGap));
}

// Copies member by member because the layouts differ: gyr sits at byte 64 of State but at byte 36
// of Statef. A member added to both records but not here would read as zero.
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

// Returns a converted copy, so a later update does not change a record the host already holds.
template <class Store>
Statef GetLastState_f(Store st) {
    return Narrow(*st.state());
}
template <class Store>
Statef GetSecondLastState_f(Store st) {
    return Narrow(*st.last());
}
// Reads the held sample, not the acc member of the newest record.
template <class Store>
vecf GetAccOld_f(Store st) {
    return vnarrow(st.AccOld());
}
template <class Store>
vecf GetGyrOld_f(Store st) {
    return vnarrow(st.GyrOld());
}
template <class Store>
vecf GetMagOld_f(Store st) {
    return vnarrow(st.MagOld());
}

// The template bodies live in this source file, so other files can link only to the forms
// instantiated here.
#define TOLVANE_INSTANTIATE(Store)                             \
    template quatf Update_f(Store, vecf, vecf, vecf, int64_t); \
    template Statef GetLastState_f(Store);                     \
    template Statef GetSecondLastState_f(Store);               \
    template vecf GetAccOld_f(Store);                          \
    template vecf GetGyrOld_f(Store);                          \
    template vecf GetMagOld_f(Store);
TOLVANE_FOR_EACH_STORAGE(TOLVANE_INSTANTIATE)
#undef TOLVANE_INSTANTIATE

// The plain entries: the estimator of the exported globals.
quatf Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    // The extra storage argument selects the template; without it this function would call itself.
    return Update_f(GlobalStorage{}, acc, gyr, mag, timeGap);
}
Statef GetLastState_f() { return GetLastState_f(GlobalStorage{}); }
Statef GetSecondLastState_f() { return GetSecondLastState_f(GlobalStorage{}); }
vecf GetAccOld_f() { return GetAccOld_f(GlobalStorage{}); }
vecf GetGyrOld_f() { return GetGyrOld_f(GlobalStorage{}); }
vecf GetMagOld_f() { return GetMagOld_f(GlobalStorage{}); }
