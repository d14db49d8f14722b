// A plug-in that carries functions of its own under the library's C++ names,
// as a plug-in with an older copy of the library linked in statically would.
// Each one does something conspicuously different from the library's.
#include <cmath>

#include <tolvane/tolvane.hpp>

namespace {
const double NaN = std::nan("");
}

void SetIdentity() {}
void SetAccIdentity(vec) {}
void SetMagIdentity(vec) {}
vecf GetAccIdentity_f() { return {7.0f, 7.0f, 7.0f}; }
vecf GetMagIdentity_f() { return {7.0f, 7.0f, 7.0f}; }
vecf GetGyrOld_f() { return {7.0f, 7.0f, 7.0f}; }
Statef GetLastState_f() { return {}; }
quatf Update_f(vecf, vecf, vecf, int64_t) { return {0.0f, 0.0f, 0.0f, 0.0f}; }
quat o0Update(vec, vec, vec, int64_t) { return {NaN, NaN, NaN, NaN}; }
vec FilterUpdate(vec*, double*, int*, int, vec) { return {NaN, NaN, NaN}; }
double QuarterCircleIntegration(double) { return NaN; }
quat FormQuaternion(vec, vec, vec, vec, double) { return {NaN, NaN, NaN, NaN}; }
quat FormQuaternion_q(quat, vec, vec, double) { return {NaN, NaN, NaN, NaN}; }
vec ftovec(vecf) { return {NaN, NaN, NaN}; }
vecf tofvec(vec) { return {7.0f, 7.0f, 7.0f}; }
quatf tofquat(quat) { return {7.0f, 7.0f, 7.0f, 7.0f}; }
