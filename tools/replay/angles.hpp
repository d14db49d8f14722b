// Three-angle form of an orientation and the error measures used to score a
// replay against a true orientation. Header-only helpers on the public types.
#ifndef TOLVANE_TOOLS_ANGLES_HPP
#define TOLVANE_TOOLS_ANGLES_HPP

#include "tolvane/tolvane.hpp"

namespace replay {

// Angles in degrees about the reference frame's X, Y and Z axes. The library
// builds a rotation from three angles by turning about Z first, then X, then
// Y: q = qy(yaw) * qx(pitch) * qz(roll). ToAngles undoes that construction.
// With the engine's axes (Y up, Z forward) pitch is the turn about X (nose
// up/down), yaw the turn about Y (heading) and roll the turn about Z.
// Ranges: pitch in [-90, 90], yaw and roll in (-180, 180]. At pitch = +-90
// only yaw -+ roll is defined; roll is then reported as 0.
struct Angles {
    double pitch, yaw, roll;
};

Angles ToAngles(quat q);

// Error rotation e = est * truth^-1 (Hamilton product), expressed in the
// reference frame, split into a turn about the vertical axis and the rest.
// vertical is 0, 1 or 2 for X, Y or Z. All results in degrees, >= 0.
struct AngleError {
    double total;        // 2 acos|e_w|
    double heading;      // 2 atan|e_v / e_w|, the turn about the vertical
    double inclination;  // 2 acos sqrt(e_w^2 + e_v^2), the tilt left over
};

AngleError ErrorAngles(quat est, quat truth, int vertical);

quat Normalized(quat q);

}  // namespace replay

#endif
