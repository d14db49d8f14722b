// Precision conversions between the host's single-precision types and the
// double-precision core, exported for hosts.
#include "math/vector_math.h"

vec ftovec(vecf v) { return vwiden(v); }
vecf tofvec(vec v) { return vnarrow(v); }
quat ftoquat(quatf q) { return qwiden(q); }
quatf tofquat(quat q) { return qnarrow(q); }
