// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include <cstring>

#include "math/vector_math.h"

namespace {

// The look rotations of the most recent reference pair. The references change
// only on calibration, so the fusion step finds them here nearly always. The
// pair is matched bit for bit (memcmp, not ==): -0 and +0 give different
// rotations at the degenerate edges, and every NaN pattern must miss. The
// record is constant-initialised, so nothing runs at load time.
struct ReferenceLooks {
    bool valid;
    vec accRef, magRef;
    quat accLed;  // lookRotation_unity(accRef, magRef)
    quat magLed;  // lookRotation_unity(magRef, accRef)
};
ReferenceLooks referenceLooks = {};

const ReferenceLooks& LooksOf(const vec& accRef, const vec& magRef) {
    ReferenceLooks& c = referenceLooks;
    if (!c.valid || std::memcmp(&c.accRef, &accRef, sizeof accRef) != 0 ||
        std::memcmp(&c.magRef, &magRef, sizeof magRef) != 0) {
        c.accRef = accRef;
        c.magRef = magRef;
        c.accLed = lookRotation_unity(accRef, magRef);
        c.magLed = lookRotation_unity(magRef, accRef);
        c.valid = true;
    }
    return c;
}

}  // namespace

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    const ReferenceLooks& refs = LooksOf(accRef, magRef);
    // Accelerometer-led candidate: matches the accelerometer direction exactly
    // and uses the magnetometer only for the turn about it.
    const quat accLed = qqmul_unity(refs.accLed, qinv(lookRotation_unity(accNow, magNow)));
    // Magnetometer-led candidate: the roles exchanged.
    const quat magLed = qqmul_unity(refs.magLed, qinv(lookRotation_unity(magNow, accNow)));
    return qslerp(accLed, magLed, t);
}

quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    const vec seen = qvrot(q, meas);
    const vec target = vnormalize(ref);
    const double angle = angle_degree(seen, target);
    const double turn = ((angle / 180.0) * PI) * weight;
    const vec goal = vRotateTo(seen, target, turn);
    return qqmul_unity(qFromTo(seen, goal), q);
}
