/* Runs the recording library under the locale of the environment: prints
   the decimal point it has, the check's report and the replay's results
   (every double's bits in hexadecimal), which must not depend on it. */
#include <inttypes.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "tolvane_recording.h"

int main(int argc, char** argv) {
    if (argc < 2 || !setlocale(LC_ALL, "")) {
        fprintf(stderr, "usage: locale_probe RECORDING.csv [options] (under a locale that exists)\n");
        return 2;
    }
    printf("decimal point '%s'\n", localeconv()->decimal_point);
    const TVR_Source source = {argv[1], NULL};
    const char* const* words = argv + 2;
    TVR_Result* check = TVR_Check(&source, argc - 2, words);
    printf("check %d\n%s\n%s\n", check->status, check->report_json ? check->report_json : check->message,
           check->warnings_json ? check->warnings_json : "");
    TVE_Estimator* e = TVE_Create();
    TVR_Result* replay = TVR_Replay(&source, argc - 2, words, e, 0);
    printf("replay %d %ld\n%s\n", replay->status, replay->accepted_rows,
           replay->summary_json ? replay->summary_json : replay->message);
    for (long i = 0; replay->q && i < 4 * replay->rows; ++i) {
        uint64_t bits;
        memcpy(&bits, &replay->q[i], sizeof bits);
        printf("%016" PRIx64 "\n", bits);
    }
    /* The caller's locale is back in force after the calls. */
    printf("decimal point after '%s'\n", localeconv()->decimal_point);
    TVR_Free(check);
    TVR_Free(replay);
    TVE_Destroy(e);
    return 0;
}
