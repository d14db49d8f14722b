/*
 * Turns a finished CheckResult into one string, either lines for a person or a JSON object for a
 * program. Both reports read the same estimates and findings and judge nothing themselves; the
 * verdict comes from CheckResult::ok(). They share the number helpers, so a value that is not
 * finite shows as null in either. The text also carries the two gyroscope fits and the comparison
 * with the truth, which the JSON leaves out.
 */
#include "report.hpp"

#include <cmath>
#include <cstdio>

#include "check/wording.hpp"
#include "replay/text.hpp"

namespace check {

namespace {

// JSON has no NaN or infinity, so an undecided estimate must become null here or the whole object
// would fail to parse.
std::string num(double v, const char* f = "%.9g") {
    if (!std::isfinite(v)) return "null";
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string triple(vec v, const char* open, const char* close) {
    return open + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + close;
}

// The turn arrives in radians: the threshold kMinObservedTurn of 3.0 would print as 172 deg.
std::string fit_line(const char* direction, const GyroFit& g, bool chosen) {
    std::string o = std::string("    fit on ") + direction + (chosen ? " (counts)" : "") + ": turning " +
                    num(g.observedTurn * 57.29577951308232, "%.0f") + " deg";
    // A negative index means the fit found no axes; looking it up would read before the start of
    // the table.
    if (g.best.index >= 0) {
        const replay::SignedAxes* all = replay::AllSignedAxes();
        o += ", best " + replay::FormatAxes(all[g.best.index]) + " x" + num(g.best.scale, "%.4g") + " (" +
             num(100 * g.best.unexplained, "%.1f") + " % unexplained, lag " + std::to_string(g.lag) +
             " rows)";
        if (g.runnerUp.index >= 0)
            o += ", runner-up " + replay::FormatAxes(all[g.runnerUp.index]) + " x" +
                 num(g.runnerUp.scale, "%.4g") + " (" + num(100 * g.runnerUp.unexplained, "%.1f") + " %)";
    }
    return o + "\n";
}

}  // namespace

std::string TextReport(const std::string& input, const CheckResult& r) {
    const Estimates& e = r.estimates;
    std::string o = "tolvane-replay --check: " + input + ": " + std::to_string(r.rows) + " rows, " +
                    std::to_string(r.accepted) + " accepted\n";
    // Without a positive median time step the rate is NaN, and the bracket is dropped.
    o += "  time gap        median " + num(e.gapMedian, "%.6g") +
         (std::isfinite(e.rateHz) ? " (" + num(e.rateHz, "%.4g") + " Hz)" : "") + "\n";
    o += "  accelerometer   median magnitude at rest " + num(e.accNorm, "%.4g") + "\n";
    // The spread is printed even without an offset: it is then the RMS deviation from the median
    // magnitude instead of from the fitted sphere.
    o += "  magnetometer    median magnitude " + num(e.magNorm, "%.4g") + ", hard-iron offset " +
         (e.haveMagOffset ? triple(e.magOffset, "(", ")") + " (file units)"
                          : "not determined (directions poorly covered, or the field changed)") +
         ", magnitude spread " + num(100 * e.magResidual, "%.1f") + " %\n";
    // Also undecided when both fits decide but contradict each other; the two lines below then
    // show how.
    o += std::string("  gyroscope       ") +
         (e.haveGyro ? "scale " + num(e.gyroScale, "%.4g") + ", axes " + replay::FormatAxes(e.gyroAxes)
                     : std::string("scale and axes not decided")) +
         "\n";
    // One of the two lines is marked as counting even when neither fit decides.
    o += fit_line("gravity", e.gravityFit, !e.gyroByField);
    o += fit_line("field", e.fieldFit, e.gyroByField);
    if (e.accTruth.rows > 0 || e.magTruth.rows > 0)
        o += "  against truth   accelerometer " + TruthAngles(e.accTruth, 0) + " from its reference (" +
             std::to_string(e.accTruth.rows) + " rows); magnetometer " + TruthAngles(e.magTruth, 0) + " (" +
             std::to_string(e.magTruth.rows) + " rows)\n";
    o += "  gyroscope bias  " +
         (e.haveGyroBias ? triple(e.gyroBiasFile, "(", ")") + " (file units), " +
                               triple(e.gyroBias, "(", ")") + " (fed units)"
                         : "not determined (no still rows)") +
         "\n";
    if (r.findings.empty()) o += "no findings\n";
    for (const Finding& f : r.findings) {
        o += f.severity + " " + f.code + ": " + f.message + "\n  fix: " + f.fix + "\n";
        if (!f.alternative.empty()) o += "  or:  " + f.alternative + "\n";
    }
    // Only errors spoil the verdict: a recording with nothing but a gyro-bias warning still ends
    // in "ok".
    o += r.ok() ? "ok\n" : "errors found\n";
    return o;
}

std::string JsonReport(const CheckResult& r) {
    const Estimates& e = r.estimates;
    std::string o = "{\"ok\": " + std::string(r.ok() ? "true" : "false") +
                    ", \"rows\": " + std::to_string(r.rows) +
                    ", \"accepted\": " + std::to_string(r.accepted) + ",\n \"estimates\": {";
    // The flags matter because undecided fields keep their zero defaults, which a program would
    // take for measurements.
    o += "\"gap_median\": " + num(e.gapMedian) + ", \"rate_hz\": " + num(e.rateHz) +
         ", \"acc_norm\": " + num(e.accNorm) + ", \"mag_norm\": " + num(e.magNorm) +
         ", \"mag_offset\": " + (e.haveMagOffset ? triple(e.magOffset, "[", "]") : "null") +
         ", \"gyro_scale\": " + (e.haveGyro ? num(e.gyroScale) : "null") +
         ", \"gyro_axes\": " + (e.haveGyro ? replay::JsonString(replay::FormatAxes(e.gyroAxes)) : "null") +
         ", \"gyro_bias\": " + (e.haveGyroBias ? triple(e.gyroBias, "[", "]") : "null") +
         ", \"gyro_bias_file\": " + (e.haveGyroBias ? triple(e.gyroBiasFile, "[", "]") : "null") +
         "},\n \"findings\": [";
    for (size_t i = 0; i < r.findings.size(); ++i) {
        const Finding& f = r.findings[i];
        // The comma goes before each finding but the first, since JSON allows no trailing one. The
        // key "alternative" is absent, not empty, when there is no second fix.
        o += std::string(i ? ",\n  " : "\n  ") + "{\"code\": " + replay::JsonString(f.code) +
             ", \"severity\": " + replay::JsonString(f.severity) +
             ", \"message\": " + replay::JsonString(f.message) + ", \"fix\": " + replay::JsonString(f.fix) +
             (f.alternative.empty() ? "" : ", \"alternative\": " + replay::JsonString(f.alternative)) + "}";
    }
    return o + "]}\n";
}

}  // namespace check
