// Out-of-line rotation constructors. They stay internal: only the functions
// built on them are exported.
#include "math/rotation_bodies.h"

quat qFromTo(vec from, vec to) { return FromTo(from, to); }

quat lookRotation_unity(vec forward, vec up) {
    return LookFromDirections(vnormalize(forward), vnormalize(up));
}

quat qslerp(quat a, quat b, double t) { return Slerp(a, b, t); }
