// Precision conversions between the host's single-precision types and the
// double-precision core. Narrowing rounds to nearest, ties to even.
#include "math/vector_math.h"

vec ftovec(vecf v) { return {v.x, v.y, v.z}; }

vecf tofvec(vec v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

quat ftoquat(quatf q) { return {q.x, q.y, q.z, q.w}; }

quatf tofquat(quat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}
