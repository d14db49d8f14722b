// The C-linkage entry points a host binds by name, and the diagnostic class.
#include "interface/platform_log.h"
#include "math/vector_math.h"

extern "C" {

// Samples are widened to double for the fusion step and only the returned quaternion is narrowed,
// so the stored history keeps full precision.
quatf TV_Update_f(vecf acc, vecf gyr, vecf mag, int64_t timeGap) {
    return Update_f(acc, gyr, mag, timeGap);
}
// Uses the samples stored by the latest update; a near-zero accelerometer reading leaves
// everything unchanged.
void TV_SetIdentity() { SetIdentity(); }
vecf TV_GetGyrOld_f() { return GetGyrOld_f(); }
Statef TV_GetLastState_f() { return GetLastState_f(); }
vecf TV_GetAccIdentity_f() { return GetAccIdentity_f(); }
vecf TV_GetMagIdentity_f() { return GetMagIdentity_f(); }
// Takes doubles although the getter returns floats; a non-finite or over-limit component keeps the
// old reference.
void TV_SetAccIdentity(vec v) { SetAccIdentity(v); }
void TV_SetMagIdentity(vec v) { SetMagIdentity(v); }

}  // extern "C"

#if defined(__aarch64__)
// Each branch must give a string literal, because getPlatformABI concatenates it at compile time.
#define TOLVANE_ABI "arm64-v8a"
#elif defined(__x86_64__)
#define TOLVANE_ABI "x86_64"
#elif defined(__arm__)
#define TOLVANE_ABI "armeabi-v7a"
#elif defined(__i386__)
#define TOLVANE_ABI "x86"
#else
#define TOLVANE_ABI "unknown"
#endif

Tolvane::Tolvane() {}
Tolvane::~Tolvane() {}

const char* Tolvane::getPlatformABI() {
    __android_log_print(ANDROID_LOG_INFO, "Tolvane", "This dynamic shared library is compiled with ABI: %s",
                        TOLVANE_ABI);
    // The joined literal has static storage, so callers must not free it.
    return "This native library is compiled with ABI: " TOLVANE_ABI ".";
}

extern "C" void Tolvane() {}
