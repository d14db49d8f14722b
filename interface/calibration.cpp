// Reference calibration: the two reference vectors the fusion step measures
// against, the operations that capture them from sensor data, and accessors.
#include "math/vector_math.h"

vec AccIdentity = {0.0, -1.0, 0.0};
vec MagIdentity = {-0.4472135955, 0.894427191, 0.0};

namespace {

// Variance of a freshly calibrated newest record: the calibrated orientation
// is followed, and the references pull only once the variance has grown.
constexpr double CALIBRATED_VARIANCE = 1e-7;
constexpr vec LEVEL_GRAVITY = {0.0, -1.0, 0.0};

}  // namespace

// Without a field reading (no compass, or one that has not delivered yet) a
// calibration still levels and re-anchors, so a host can re-centre; it keeps
// the field reference, so a zero vector is never stored as one.
void SetIdentity() {
    // Without gravity, or with a levelling rotation that is no rotation, there
    // is no pose to calibrate to.
    if (!vhaslength(AccOld)) return;
    const quat level = FormQuaternion_q(QUAT_IDENTITY, LEVEL_GRAVITY, AccOld, 1.0);
    if (qdot(level, level) < EPS || !qisfinite(level)) return;

    AccIdentity = qvrot(level, AccOld);
    if (vhaslength(MagOld)) MagIdentity = qvrot(level, MagOld);
    // Fixed arithmetic: the product with the identity stays (it can turn a -0 into +0).
    state->q = qqmul_unity(level, QUAT_IDENTITY);
    state->variance = CALIBRATED_VARIANCE;
}

void SetIdentityAccordingToRecords() {
    const int n = statesNum;
    if (n == 0) return;
    // While the ring is filling, slots 0..n-1 are exactly the records written.
    vec accSum = VEC_ZERO;
    vec magSum = VEC_ZERO;
    for (int i = 0; i < n; ++i) {
        accSum = vadd(accSum, States[i].acc);
        magSum = vadd(magSum, States[i].mag);
    }
    // Fixed arithmetic: one reciprocal for both means, not a division per component.
    const double reciprocal = 1.0 / n;
    const vec accMean = vscl(accSum, reciprocal);
    if (!vhaslength(accMean)) return;
    const vec magMean = vscl(magSum, reciprocal);

    AccIdentity = accMean;
    if (vhaslength(magMean)) MagIdentity = magMean;
    state->q = QUAT_IDENTITY;
    state->variance = CALIBRATED_VARIANCE;
}

vec GetAccIdentity() { return AccIdentity; }
vec GetMagIdentity() { return MagIdentity; }

// A reference with a non-finite or huge component is ignored.
void SetAccIdentity(vec v) {
    if (vinrange(v)) AccIdentity = v;
}
void SetMagIdentity(vec v) {
    if (vinrange(v)) MagIdentity = v;
}

vecf GetAccIdentity_f() { return tofvec(AccIdentity); }
vecf GetMagIdentity_f() { return tofvec(MagIdentity); }
void SetAccIdentity_f(vecf v) { SetAccIdentity(ftovec(v)); }
void SetMagIdentity_f(vecf v) { SetMagIdentity(ftovec(v)); }
