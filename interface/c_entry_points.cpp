// The C-linkage entry points a host binds by name: each forwards to the
// function of ordinary linkage it is named after.
#include "math/vector_math.h"

extern "C" {

quatf TV_Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) { return Update_f(acc, gyr, mag, timeGap); }
void TV_SetIdentity() { SetIdentity(); }
vecf TV_GetGyrOld_f() { return GetGyrOld_f(); }
Statef TV_GetLastState_f() { return GetLastState_f(); }
vecf TV_GetAccIdentity_f() { return GetAccIdentity_f(); }
vecf TV_GetMagIdentity_f() { return GetMagIdentity_f(); }
void TV_SetAccIdentity(vec v) { SetAccIdentity(v); }
void TV_SetMagIdentity(vec v) { SetMagIdentity(v); }

}  // extern "C"
