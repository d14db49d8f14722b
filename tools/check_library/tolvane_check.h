/* The recording check of tolvane-replay --check, callable from C and through
   foreign-function interfaces (the Python package uses it). Nothing here
   feeds the estimator: the check reads and judges a file only, and so where
   the command line decides between two fixes of a mirrored frame by trial
   replays against the truth, this check gives both. */
#ifndef TOLVANE_CHECK_H
#define TOLVANE_CHECK_H

#ifdef __cplusplus
extern "C" {
#endif

#define TOLVANE_CHECK_API __attribute__((visibility("default")))

/* Checks a recording file. argv holds argc words of the tool's command line
   without the program's name: the options and the input path (--check and
   --json are implied). *status receives the tool's exit status: 0 when the
   check found no error, 3 when it found one, 1 or 2 when the file or the
   options could not be used. The result is the JSON report for 0 and 3, the
   tool's error message otherwise; free it with tolvane_check_free. It is
   NULL only when no memory was left even for the message. */
TOLVANE_CHECK_API char* tolvane_check_json(int argc, const char* const* argv, int* status);

/* The gyroscope bias that --gyro-bias (given among the words, e.g. "auto")
   makes the replay subtract, as JSON: "bias" (file units, the gx, gy, gz
   columns, 17 significant digits), and with 'auto' "rows" and "lines" (the
   first and last averaged) and "note" (the tool's sentence about them).
   Status and result as for tolvane_check_json, 0 on success. */
TOLVANE_CHECK_API char* tolvane_gyro_bias_json(int argc, const char* const* argv, int* status);

TOLVANE_CHECK_API void tolvane_check_free(char* text);

/* The units the command line takes, as one JSON object: "time_units" maps
   each name to its ticks per second, "gyro_units" each name to its factor
   from the file's numbers to degrees per gap unit for timestamps in ms and
   gaps in us. A constant string. */
TOLVANE_CHECK_API const char* tolvane_check_units(void);

#ifdef __cplusplus
}
#endif

#endif
