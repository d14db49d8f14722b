/*
 * Builds the JSON text field by field from the survey (time unit, columns, options) and the
 * finished run (settings, counts, references, score). Commas and line ends are part of the
 * literals, so a field added or moved has to bring its own; the score comes last and has no comma.
 */
#include "summary.hpp"

#include <cmath>
#include <cstdio>

#include "text.hpp"

namespace replay {
namespace {

std::string Num(double v) {
    // JSON has no NaN or infinity. With 17 significant digits a double reads back unchanged, and
    // the longest takes 24 characters, within the buffer.
    if (!std::isfinite(v)) return "null";
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string Vector(vec v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// The index has to be 0, 1 or 2; 1 gives "y" with its quotes.
std::string Axis(int a) { return std::string("\"") + "xyz"[a] + "\""; }

}  // namespace

std::string SummaryJson(const Survey& survey, const ReplayRun& run) {
    const Options& o = survey.opt;
    const RowCounts& c = run.counts;
    std::string j = "{\n";
    j += "  \"time_column\": " + JsonString(survey.layout.stampName) + ",\n";
    j += "  \"ticks_per_second\": " + Num(o.fileTicks) + ",\n";
    j += "  \"time_unit_given\": " + std::string(o.timeUnitGiven ? "true" : "false") + ",\n";
    j += "  \"gap_ticks_per_second\": " + Num(o.gapTicks) + ",\n";
    j += "  \"single_precision\": " + std::string(o.useFloat ? "true" : "false") + ",\n";
    const TVE_Settings& f = run.settings;
    // The settings hold the limit per gap unit; times the units per second it is in degrees per
    // second again.
    j += "  \"settings\": {\"correction_limit_deg_per_s\": " + Num(f.correctionLimit * o.gapTicks) +
         ", \"acc_length_term\": " + (f.accLengthTerm ? "true" : "false") +
         ", \"acc_window\": " + std::to_string(f.accWindow) +
         ", \"mag_window\": " + std::to_string(f.magWindow) + "},\n";
    j += "  \"rows\": " + std::to_string(c.rows) + ",\n";
    // Of 200 rows with 3 refused for their gap and 2 for their readings, 195 are accepted.
    j += "  \"accepted\": " + std::to_string(c.accepted()) + ",\n";
    j += "  \"rejected_gap\": " + std::to_string(c.rejectedGap) + ",\n";
    j += "  \"rejected_reading\": " + std::to_string(c.rejectedReading) + ",\n";
    j += "  \"truth_columns\": " + std::string(survey.layout.truthColumns ? "true" : "false") + ",\n";
    j += "  \"mag_columns\": " + std::string(survey.layout.magColumns ? "true" : "false") + ",\n";
    j += "  \"moving_column\": " + std::string(survey.layout.movingColumn ? "true" : "false") + ",\n";
    j += "  \"truth_lag\": " + std::to_string(o.truthLag) + ",\n";
    j += "  \"scored\": " + std::string(o.scoreSmoothed ? "\"smoothed\"" : "\"q\"") + ",\n";
    // Without --vertical the axis comes from the final accelerometer reference, not the one listed
    // as the starting "references".
    j += "  \"vertical\": " + Axis(VerticalAxis(o, run.finalAcc)) + ",\n";
    j += "  \"references\": {\"acc\": " + Vector(run.accReference) +
         ", \"mag\": " + Vector(run.magReference) + "},\n";
    j += "  \"final_references\": {\"acc\": " + Vector(run.finalAcc) + ", \"mag\": " + Vector(run.finalMag) +
         "},\n";
    // Counted from 0, unlike the row options: a calibration after data row 100 (index 99) gives
    // 100. Without a calibration the number means nothing, hence null.
    j += "  \"calibrated_from_row\": " +
         (run.calibrated ? std::to_string(run.calibratedFrom) : std::string("null")) + ",\n";
    j += "  \"score\": ";
    // Null also when truth columns exist but no row was scored; the errors' initial zeros would
    // otherwise read as a perfect result.
    if (survey.layout.truthColumns && run.score.n > 0)
        j += "{\"rows\": " + std::to_string(run.score.n) + ", \"total\": " + Num(run.score.total) +
             ", \"heading\": " + Num(run.score.heading) + ", \"inclination\": " + Num(run.score.inclination) +
             "}\n";
    else
        j += "null\n";
    return j + "}\n";
}

}  // namespace replay
