// The one log call the library makes. On Android it is the system log; on
// other hosts a stand-in of the same shape writes the line to standard error.
#ifndef TOLVANE_INTERFACE_PLATFORM_LOG_H
#define TOLVANE_INTERFACE_PLATFORM_LOG_H

#if defined(__ANDROID__)
#include <android/log.h>
#else
constexpr int ANDROID_LOG_INFO = 4;
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((visibility("hidden"), format(printf, 3, 4)));
#endif

#endif
