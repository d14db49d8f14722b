/* Recordings read, replayed and checked by the code of tolvane-replay, from
   C and through foreign-function interfaces (the Python package uses it).

   One pipeline does everything: the CSV reader (or the caller's columns),
   the time unit, the unit and axis options, the gaps, the gyroscope bias,
   the row counts, the replay on an estimator object and the recording check
   with its trial replays. The options are the tool's command-line words, so
   every option the tool takes is taken here, by construction, and
   TVR_Options() lists them as data.

   Locale: every entry parses and prints in the C locale whatever the
   calling thread has set; the caller's locale is back in force on return.
   Signals: no handler is installed. Files: with "-o FILE" among the words a
   replay writes FILE and FILE.json (a check its report) under temporary
   names, renamed only once the run has succeeded (FILE.json first); every
   failure removes the temporaries and leaves FILE and FILE.json as they were.

   Threads: entries may run in parallel on different estimators; an
   estimator is serialised by its own lock.

   Link with -ltolvane_recording (it needs libtolvane_estimator.so and
   libTolvane.so). */
#ifndef TOLVANE_RECORDING_H
#define TOLVANE_RECORDING_H

#include <stddef.h>
#include <stdint.h>

#include "tolvane/tolvane_estimator.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TVR_API __attribute__((visibility("default")))

/* One column of numbers: value i is values[i * stride] (stride in elements,
   0 meaning 1). values NULL: the column is absent. */
typedef struct TVR_Column {
    const double* values;
    ptrdiff_t stride;
} TVR_Column;

/* A recording held by the caller, in the file's units and columns, as a CSV
   file would give it (the unit and axis options apply to it exactly as to a
   file). */
typedef struct TVR_Columns {
    long rows;
    /* Names the recording in messages ("DataFrame"); NULL: "columns". */
    const char* name;
    /* The timestamp column's name: a name ending in _s, _ms, _us or _ns
       (t_ns) gives the time unit unless --time-unit is among the words, as a
       CSV header does. NULL: "t", which names no unit. */
    const char* time_name;
    /* Timestamps: integers (subtracted exactly, like integer fields of a
       file) when time_ticks is not NULL, else the numbers of time. One of
       the two is needed unless gaps are given. */
    const int64_t* time_ticks;
    TVR_Column time;
    /* Gaps fed as given, one per row, in gap units (the unit --gap-unit
       names, by default the time unit): row i is fed gaps[i], with no
       difference taken and no --first-gap. NULL: gaps from the timestamps,
       as for a file. */
    const int64_t* gaps;
    /* Readings: x, y, z each. mag[0..2].values all NULL: no magnetometer, a
       zero field is fed (the recording of a device without a compass, with
       the no-field notice). */
    TVR_Column acc[3], gyr[3], mag[3];
    /* The true orientation qx, qy, qz, qw (all four or none), and the
       'moving' column (non-zero: scored); NULL when absent. */
    TVR_Column truth[4];
    TVR_Column moving;
} TVR_Columns;

/* What an entry reads: a CSV file when path is not NULL (it must be a
   regular file, which is read more than once), else *columns. */
typedef struct TVR_Source {
    const char* path;
    const TVR_Columns* columns;
} TVR_Source;

/* Flags of TVR_Replay. */
#define TVR_WITH_CHECK 1u /* also judge the recording: report_json as TVR_Check gives it */

/* What an entry gives back. Arrays have `rows` entries (rows x 3 or rows x 4
   row-major for vectors and quaternions) and are NULL when the entry does
   not fill them. Free with TVR_Free. */
typedef struct TVR_Result {
    /* The tool's exit status: 0 done; 3 (check) an error finding; 1 the
       recording cannot be used (a malformed row, no accepted row, ...); 2 a
       bad option, a file that cannot be read or written, no memory. */
    int status;
    /* Status 1 and 2: the tool's message (UTF-8 where the input was; bytes
       of the input echoed as they are). NULL otherwise. */
    char* message;
    /* A JSON array of what the run warns of, in the order the tool says
       it: objects {"code", "severity" ("error", "warning" or "info"),
       "message", "fix"}. Codes: the check's codes where a check finding is
       meant ("rate", "refused-rows", "no-field", ...), and "time-unit"
       (a --time-unit that contradicts the column's name), "gap-rounding",
       "calibration" (the calibration point was never reached), "gyro-bias-
       auto" (what --gyro-bias auto took; info). With TVR_WITH_CHECK every
       finding of the report is in it too, once. Never NULL on status 0 or 3. */
    char* warnings_json;
    /* TVR_Replay: the summary the tool writes beside -o FILE (FILE.json),
       with counts, units, references and score. NULL otherwise. */
    char* summary_json;
    /* TVR_Check, and TVR_Replay with TVR_WITH_CHECK: the check's JSON report
       (as --check --json prints it). NULL otherwise. */
    char* report_json;

    long rows;
    long accepted_rows, rejected_gap, rejected_reading;

    /* TVR_Replay: per row, the returned orientation (x, y, z, w), qSmoothed
       of the newest record, its variance, and 1 where the library made a
       record of the row. With --float the single-precision values widened. */
    double* q;
    double* q_smoothed;
    double* variance;
    unsigned char* accepted;

    /* TVR_Read: per row, the timestamp as a number and, where every
       timestamp is an integer, exactly (time_ticks, else NULL); the
       readings as they are fed (every option applied, the magnetometer
       zero without columns); the gap fed; the truth the row is scored
       against (NaN without one) and whether it has one; moving (1 without
       the column). */
    double* time;
    int64_t* time_ticks;
    double* acc;
    double* gyr;
    double* mag;
    int64_t* gaps;
    double* truth;
    unsigned char* has_truth;
    unsigned char* moving;
    /* TVR_Read: what the options came to: timestamp and gap ticks per
       second (the time unit after the column's name), the gyroscope bias
       subtracted (file units, gx, gy, gz columns), the magnetometer
       divisor, whether the header (or the columns) had truth, moving and
       magnetometer columns, and the first gap. */
    double time_ticks_per_second, gap_ticks_per_second;
    double gyro_bias[3];
    double mag_divisor;
    int has_truth_columns, has_moving_column, has_mag_columns;
    int64_t first_gap;
} TVR_Result;

/* Reads a recording with the reading options among the words (argc words,
   no program name and no input path; scoring, calibration and reference
   options are accepted and ignored). Fills the TVR_Read fields, the counts
   (as the replay would count) and warnings_json. */
TVR_API TVR_Result* TVR_Read(const TVR_Source* source, int argc, const char* const* argv);

/* Replays a recording on the estimator e, from the state it has: the
   references and calibration of the options are applied to it, every row is
   fed, and e keeps the state of the last row. Pass a fresh TVE_Create() for
   the bits of a fresh process. Fills the TVR_Replay fields, the counts,
   summary_json and warnings_json (an implausible rate, refused rows above
   1 %, ...). A replay with no accepted row fails with status 1 (e has been
   fed all the same). flags: TVR_WITH_CHECK. */
TVR_API TVR_Result* TVR_Replay(const TVR_Source* source, int argc, const char* const* argv, TVE_Estimator* e,
                               unsigned flags);

/* Checks a recording as tolvane-replay --check does, trial replays against
   the truth included (on estimators of its own; no caller's state is
   touched). Status 0 or 3 with report_json and warnings_json, else 1 or 2
   with message. */
TVR_API TVR_Result* TVR_Check(const TVR_Source* source, int argc, const char* const* argv);

/* Frees a result and every array in it; NULL is ignored. */
TVR_API void TVR_Free(TVR_Result* result);

/* The options the words may hold, as a JSON array, one object each:
   "option" ("--gyro-unit"), "keyword" (its Python name, "gyro_unit"),
   "kind" ("flag", "number", "integer", "text", "vector", "axes",
   "choice", "unit": a time unit name or ticks per second), "choices" (for
   "choice", and the words besides a number or vector that the value may
   be, such as "auto"), "default" (as text, or null), "help", and "for":
   the entries that use it, among "read", "replay", "check" and "tool" (the
   command line only, like --quiet), and "reference" for the options that
   set the references (reading takes them only for the check, which
   compares the truth with them). A constant string. */
TVR_API const char* TVR_Options(void);

/* The units the options take, as one JSON object: "time_units" maps each
   name to its ticks per second, "gyro_units" each name to its factor from
   the file's numbers to degrees per gap unit for timestamps in ms and gaps
   in us. A constant string. */
TVR_API const char* TVR_Units(void);

#ifdef __cplusplus
}
#endif

#endif
