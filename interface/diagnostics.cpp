// The diagnostic class Tolvane, which reports the processor ABI the library
// was built for, and the C-linkage function of the same name.
#include "interface/platform_log.h"
#include "math/vector_math.h"

#if defined(__aarch64__)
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
    return "This native library is compiled with ABI: " TOLVANE_ABI ".";
}

extern "C" void Tolvane() {}
