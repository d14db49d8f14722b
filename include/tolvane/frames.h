/* Tolvane frames: the references for an east-north-up output, header only
 * (static inline functions, nothing the libraries export).
 *
 * East-north-up: x east, y north, z up. A sensor in the identity pose lies
 * flat, top face up, its y axis to true north. Its accelerometer then reads
 * (0, 0, up): up = +9.8 for specific force (the raw readings of most IMUs and
 * of Android's sensor events), -9.8 for readings negated into gravity (as the
 * Android listener and Unity feed them). Its magnetometer, scaled to length
 * 1, reads the local field (cos I sin D, cos I cos D, -sin I), I the
 * inclination (positive downward) and D the declination (positive east of
 * true north), both in degrees as a model of the Earth's field gives them.
 * With those references the orientation carries sensor vectors into
 * east-north-up.
 *
 *     TV_SetEastNorthUp(60.0, 3.0, 9.8);               plain entries, raw IMU
 *     TVE_SetAccIdentity(e, TV_EastNorthUpAcc(9.8));   an estimator object
 *     TVE_SetMagIdentity(e, TV_EastNorthUpMag(60.0, 3.0));
 *     tolvane::SetEastNorthUp(estimator, 60.0, 3.0, 9.8);   C++
 *
 * The estimate starts at the identity and turns toward the truth within the
 * first second; a calibration (SetIdentity) afterwards replaces the frame.
 */
#ifndef TOLVANE_FRAMES_H
#define TOLVANE_FRAMES_H

#include <math.h>

#include "tolvane/tolvane.h"

/* The accelerometer reference: the reading at rest, `up` along z. */
static inline vec TV_EastNorthUpAcc(double up) {
    vec v;
    v.x = 0.0;
    v.y = 0.0;
    v.z = up;
    return v;
}

/* The magnetometer reference: the unit field of the place. */
static inline vec TV_EastNorthUpMag(double inclinationDeg, double declinationDeg) {
    const double radiansPerDegree = 0.017453292519943295;
    const double i = inclinationDeg * radiansPerDegree, d = declinationDeg * radiansPerDegree;
    vec v;
    v.x = cos(i) * sin(d);
    v.y = cos(i) * cos(d);
    v.z = -sin(i);
    return v;
}

/* Both references on the plain entries' estimator. */
static inline void TV_SetEastNorthUp(double inclinationDeg, double declinationDeg, double up) {
    TV_SetAccIdentity(TV_EastNorthUpAcc(up));
    TV_SetMagIdentity(TV_EastNorthUpMag(inclinationDeg, declinationDeg));
}

#ifdef __cplusplus
namespace tolvane {

/* Both references on an estimator object (tolvane::Estimator, or anything
 * with SetAccIdentity(vec) and SetMagIdentity(vec)). */
template <typename Estimator>
void SetEastNorthUp(Estimator& estimator, double inclinationDeg, double declinationDeg, double up) {
    estimator.SetAccIdentity(TV_EastNorthUpAcc(up));
    estimator.SetMagIdentity(TV_EastNorthUpMag(inclinationDeg, declinationDeg));
}

}  // namespace tolvane
#endif

#endif
