/* Stand-in of Android's liblog.so for loading the Android libraries on
 * Linux: the log line goes to standard error, prefixed with the priority
 * letter and tag as the system log shows them (as the Linux build's own
 * stand-in writes it). */
#include <stdarg.h>
#include <stdio.h>

int __android_log_print(int priority, const char* tag, const char* format, ...) {
    static const char letters[] = "??VDIWEF";
    const char letter = priority >= 0 && priority < 8 ? letters[priority] : '?';
    int written = fprintf(stderr, "%c/%s: ", letter, tag);
    va_list args;
    va_start(args, format);
    written += vfprintf(stderr, format, args);
    va_end(args);
    written += fprintf(stderr, "\n");
    return written;
}
