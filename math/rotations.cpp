// The look rotation out of line, for the callers that form looks rarely: the
// reference pair on a change, FormQuaternion.
#include "math/rotations.h"

quat lookRotation_unity(vec forward, vec up) {
    ScalarBranches scalar;
    return LookFromDirections(vnormalize(forward), vnormalize(up), scalar);
}
