// Stand-in for the Android log on other hosts: one line on standard error,
// prefixed with the priority letter and tag as the system log shows them.
#include <cstdarg>
#include <cstdio>

#include "interface/platform_log.h"

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
    static const char LETTERS[] = "??VDIWEF";
    const char letter = priority >= 0 && priority < 8 ? LETTERS[priority] : '?';
    int written = std::fprintf(stderr, "%c/%s: ", letter, tag);
    va_list args;
    va_start(args, format);
    written += std::vfprintf(stderr, format, args);
    va_end(args);
    written += std::fprintf(stderr, "\n");
    return written;
}
