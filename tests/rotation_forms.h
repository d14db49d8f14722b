// The rotation functions in the forms the unit tests check them in, which the
// library itself does not call: the angle in radians, the turn of one vector
// toward another that measures their angle itself.
#ifndef TOLVANE_TESTS_ROTATION_FORMS_H
#define TOLVANE_TESTS_ROTATION_FORMS_H

#include "math/rotations.h"

inline double angle_rad(vec a, vec b) {
    double c;
    return vanglecos(a, b, &c) ? std::acos(c) : 0.0;
}

inline vec vRotateTo(vec from, vec to, double angle) {
    return vRotateTo(from, to, angle_rad(from, to), angle);
}

#endif
