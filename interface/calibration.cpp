// Reference calibration: the two reference vectors the fusion step measures
// against, the operations that capture them from sensor data, and accessors.
#include "fusion/storage.h"
#include "math/vector_math.h"

vec AccIdentity = LOAD_TIME_ACC_IDENTITY;
vec MagIdentity = LOAD_TIME_MAG_IDENTITY;

namespace {

// Variance of a freshly calibrated newest record: the calibrated orientation
// is followed, and the references pull only once the variance has grown.
constexpr double CALIBRATED_VARIANCE = 1e-7;
constexpr vec LEVEL_GRAVITY = {0.0, -1.0, 0.0};

}  // namespace

// Without a field reading (no compass, or one that has not delivered yet) a
// calibration still levels and re-anchors, so a host can re-centre; it keeps
// the field reference, so a zero vector is never stored as one.
template <class Store>
void SetIdentity(Store st) {
    const vec accOld = st.AccOld();
    const vec magOld = st.MagOld();
    // Without gravity, or with a levelling rotation that is no rotation, there
    // is no pose to calibrate to.
    if (!vhaslength(accOld)) return;
    const quat level = FormQuaternion_q(QUAT_IDENTITY, LEVEL_GRAVITY, accOld, 1.0);
    if (qdot(level, level) < EPS || !qisfinite(level)) return;

    st.AccIdentity() = qvrot(level, accOld);
    if (vhaslength(magOld)) st.MagIdentity() = qvrot(level, magOld);
    // Fixed arithmetic: the product with the identity stays (it can turn a -0 into +0).
    st.state()->q = qqmul_unity(level, QUAT_IDENTITY);
    st.state()->variance = CALIBRATED_VARIANCE;
}

template <class Store>
void SetIdentityAccordingToRecords(Store st) {
    const int n = st.statesNum();
    if (n == 0) return;
    // While the ring is filling, slots 0..n-1 are exactly the records written.
    vec accSum = VEC_ZERO;
    vec magSum = VEC_ZERO;
    for (int i = 0; i < n; ++i) {
        accSum = vadd(accSum, st.States()[i].acc);
        magSum = vadd(magSum, st.States()[i].mag);
    }
    // Fixed arithmetic: one reciprocal for both means, not a division per component.
    const double reciprocal = 1.0 / n;
    const vec accMean = vscl(accSum, reciprocal);
    if (!vhaslength(accMean)) return;
    const vec magMean = vscl(magSum, reciprocal);

    st.AccIdentity() = accMean;
    if (vhaslength(magMean)) st.MagIdentity() = magMean;
    st.state()->q = QUAT_IDENTITY;
    st.state()->variance = CALIBRATED_VARIANCE;
}

template <class Store>
vec GetAccIdentity(Store st) {
    return st.AccIdentity();
}
template <class Store>
vec GetMagIdentity(Store st) {
    return st.MagIdentity();
}

// A reference with a non-finite or huge component is ignored.
template <class Store>
void SetAccIdentity(Store st, vec v) {
    if (vinrange(v)) st.AccIdentity() = v;
}
template <class Store>
void SetMagIdentity(Store st, vec v) {
    if (vinrange(v)) st.MagIdentity() = v;
}

template <class Store>
vecf GetAccIdentity_f(Store st) {
    return tofvec(st.AccIdentity());
}
template <class Store>
vecf GetMagIdentity_f(Store st) {
    return tofvec(st.MagIdentity());
}
template <class Store>
void SetAccIdentity_f(Store st, vecf v) {
    SetAccIdentity(st, ftovec(v));
}
template <class Store>
void SetMagIdentity_f(Store st, vecf v) {
    SetMagIdentity(st, ftovec(v));
}

#define TOLVANE_INSTANTIATE(Store)                      \
    template void SetIdentity(Store);                   \
    template void SetIdentityAccordingToRecords(Store); \
    template vec GetAccIdentity(Store);                 \
    template vec GetMagIdentity(Store);                 \
    template void SetAccIdentity(Store, vec);           \
    template void SetMagIdentity(Store, vec);           \
    template vecf GetAccIdentity_f(Store);              \
    template vecf GetMagIdentity_f(Store);              \
    template void SetAccIdentity_f(Store, vecf);        \
    template void SetMagIdentity_f(Store, vecf);
TOLVANE_FOR_EACH_STORAGE(TOLVANE_INSTANTIATE)
#undef TOLVANE_INSTANTIATE

// The plain entries: the estimator of the exported globals.
void SetIdentity() { SetIdentity(GlobalStorage{}); }
void SetIdentityAccordingToRecords() { SetIdentityAccordingToRecords(GlobalStorage{}); }
vec GetAccIdentity() { return GetAccIdentity(GlobalStorage{}); }
vec GetMagIdentity() { return GetMagIdentity(GlobalStorage{}); }
void SetAccIdentity(vec v) { SetAccIdentity(GlobalStorage{}, v); }
void SetMagIdentity(vec v) { SetMagIdentity(GlobalStorage{}, v); }
vecf GetAccIdentity_f() { return GetAccIdentity_f(GlobalStorage{}); }
vecf GetMagIdentity_f() { return GetMagIdentity_f(GlobalStorage{}); }
void SetAccIdentity_f(vecf v) { SetAccIdentity_f(GlobalStorage{}, v); }
void SetMagIdentity_f(vecf v) { SetMagIdentity_f(GlobalStorage{}, v); }
