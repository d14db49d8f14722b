// Internal pieces of the two-vector orientation, so that the fusion step can
// reuse the look rotations of references that have not changed.
#ifndef TOLVANE_FUSION_REFERENCE_ORIENTATION_H
#define TOLVANE_FUSION_REFERENCE_ORIENTATION_H

#include "tolvane/tolvane.hpp"

// The look rotations of an accelerometer and magnetometer pair (the
// references, or the measured vectors).
struct ReferenceLooks {
    quat accLed;  // forward the accelerometer vector, up the magnetometer's
    quat magLed;  // the roles exchanged
};

ReferenceLooks LookRotationsOf(vec acc, vec mag);

// FormQuaternion with the reference pair's look rotations already formed.
quat FormQuaternionFromLooks(const ReferenceLooks& refs, vec accNow, vec magNow, double t);

#endif
