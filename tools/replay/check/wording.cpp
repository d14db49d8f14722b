/*
 * Puts the check's measurements into words. Each function returning a Text fills three strings:
 * the message, the options or advice that answer it, and an alternative set of options, empty when
 * there is none. The judging is done by the callers, which pass in measured values, flags and
 * ready option strings; the code here picks the phrases and formats the numbers. Nothing is kept
 * between calls. An angle or trial error that is not finite means there was nothing to measure,
 * and the phrase for it is left out or replaced.
 */
#include "wording.hpp"

#include <cmath>
#include <cstdio>

#include "replay/vector_ops.hpp"

namespace check {

namespace {

using replay::GyroUnit;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kNearFactor = 0.10;  // a scale this close to a unit factor is named after it

using replay::norm;

// The format must take exactly one double. snprintf cuts the text at 63 characters, so a longer
// result is shortened rather than written past the buffer.
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
// Six significant digits: 0.0123456789 becomes 0.0123457, and from a million on the exponent form
// appears, so 1000000 becomes 1e+06.
std::string num(double v) { return fmt("%.6g", v); }
// Has no spaces, so the result stays one argument when it follows an option such as --mag-offset.
std::string triple(vec v) { return num(v.x) + "," + num(v.y) + "," + num(v.z); }
std::string line(int n) { return std::to_string(n); }

// What a gyroscope scale factor most likely stands for: a power of 57.2958
// (radians against degrees) times a power of 1000 (one time unit against
// another).
std::string scale_cause(double s) {
    // Indexed by a + 1, the power of 57.2958; the empty middle entry stands for no angle mistake.
    // The time table below works the same way with b + 3.
    const char* rad[3] = {"degrees read as radians", "", "radians read as degrees"};
    const char* time[7] = {
        "a rate per nanosecond read as per second",
        "a rate per microsecond read as per second (or per nanosecond as per millisecond)",
        "a rate per millisecond read as per second (or per microsecond as per millisecond)",
        "",
        "a rate per second read as per millisecond (or per millisecond as per microsecond)",
        "a rate per second read as per microsecond",
        "a rate per second read as per nanosecond"};
    for (int a = -1; a <= 1; ++a)
        for (int b = -3; b <= 3; ++b) {
            // f is what the reading must be multiplied by to undo the mistake. For s = 17.45 the
            // match is a = -1, b = -1: 1000 / 57.2958 = 17.4533, degrees read as radians together
            // with a rate per millisecond read as per second.
            const double f = std::pow(kDegreesPerRadian, a) * std::pow(1e3, -b);
            // The closest two factors, 17.45 and 57.3, are more than three times apart, so at most
            // one lies within 10 % of s and the loop order does not matter.
            if (std::fabs(s / f - 1) > kNearFactor) continue;
            // A scale near 1 has no unit mistake to name.
            if (a == 0 && b == 0) return "";
            std::string c = rad[a + 1];
            if (b != 0) c += std::string(c.empty() ? "" : " and ") + time[b + 3];
            return "likely " + c + " (x" + num(f) + ")";
        }
    return "cause unknown";
}

// Gives an empty string for the identity. With from = {1, 0, 2} and sign = {1, -1, 1} it gives
// "axes swapped and fed x negated".
std::string axes_description(const replay::SignedAxes& p) {
    std::string d;
    bool swapped = false, negated = false;
    for (int i = 0; i < 3; ++i) swapped = swapped || p.from[i] != i, negated = negated || p.sign[i] < 0;
    if (swapped) d = "axes swapped";
    if (negated) {
        std::string axes;
        // The letter comes from p.from[i], not i: the sign is reported on the fed component that
        // is read, not on the axis it ends up on.
        for (int i = 0; i < 3; ++i)
            if (p.sign[i] < 0)
                axes += std::string(axes.empty() ? "" : ", ") + static_cast<char>('x' + p.from[i]);
        d += std::string(d.empty() ? "" : " and ") + "fed " + axes + " negated";
    }
    return d;
}

}  // namespace

// The comparison is exact, so a computed tick rate gets a name just when it equals a table entry;
// otherwise the number itself is printed.
std::string TimeUnitName(double ticks) {
    for (const replay::TimeUnitName& t : replay::kTimeUnits)
        if (ticks == t.ticksPerSecond) return t.name;
    return num(ticks);
}

// A unit that the table lacks gives an empty string.
std::string GyroUnitName(GyroUnit u) {
    for (const replay::GyroUnitName& g : replay::kGyroUnits)
        if (u == g.unit) return g.name;
    return "";
}

// Prints an option for each unit flagged as changed, separated by single spaces, and an empty
// string when none is. The tick and unit fields count only when their flag is set.
std::string UnitOptions(const UnitChange& c) {
    std::string o;
    auto add = [&o](const std::string& s) { o += (o.empty() ? "" : " ") + s; };
    if (c.time) add("--time-unit " + TimeUnitName(c.timeTicks));
    if (c.gap) add("--gap-unit " + TimeUnitName(c.gapTicks));
    if (c.gyro) add("--gyro-unit " + GyroUnitName(c.gyroUnit));
    return o;
}

// Meant for at least one refused gap: with both counts at 0 the first branch would run and report
// a line that means nothing.
Text RefusedGaps(const TimeEstimate& t, const replay::Options& opt) {
    const std::string count =
        std::to_string(t.nonPositive) + " (first at line " + line(t.firstNonPositiveLine) + ")";
    // A finer gap unit helps only if every refused gap was lost to rounding. With 12 of 12 rounded
    // to zero, a unit 1000 times finer is proposed; with 12 of 13, one row really repeats or goes
    // back in time, which no unit cures, so the advice is to sort.
    if (t.roundedToZero == t.nonPositive)
        return {"time gaps that round to 0 whole gap units: " + count + "; the library refuses them",
                "--gap-unit " + TimeUnitName(opt.gapTicks * 1e3), ""};
    return {"rows that do not advance the time: " + count + "; the library refuses a time gap of 0 or less",
            "sort the rows by time and drop repeated timestamps", ""};
}

// The 1.9 is just text here: longGaps arrives already counted, so the wording must follow the
// threshold used for counting. gapSpread is a fraction, 0.034 printing as 3.4 %. With no long gaps
// the line number is left out, as there is no first one.
Text LongGaps(const TimeEstimate& t) {
    return {"gaps of 1.9 times the median gap (" + num(t.gapMedian) +
                ") or more: " + std::to_string(t.longGaps) +
                (t.longGaps ? " (first at line " + line(t.firstLongGapLine) + ")" : "") +
                "; the gaps spread by " + fmt("%.1f", 100 * t.gapSpread) + " % of the median",
            "nothing to change in the options: each row is given its own gap; on the host, check for lost "
            "samples "
            "and pass the measured time since the previous sample",
            ""};
}

// The limits of 1 Hz and 10 kHz are text here and must match the caller's test. assumed marks a
// time unit that was not given by the user.
Text ImplausibleRate(double stepMedian, double ticks, bool assumed, double rateHz, const UnitChange& fix,
                     double fixedRateHz, bool gyroAgrees) {
    std::string msg = "the timestamps step by " + num(stepMedian) + " (median); read as " +
                      TimeUnitName(ticks) + (assumed ? " (the default)" : "") + " that is a sample rate of " +
                      fmt("%.3g", rateHz) + " Hz, outside 1 Hz to 10 kHz";
    // Without a time unit to propose, fixedRateHz and gyroAgrees are not read, and the answer is
    // advice instead of options.
    if (!fix.time) return {msg + "; no time unit gives a plausible rate", "check the timestamps", ""};
    msg += "; as " + TimeUnitName(fix.timeTicks) + " it is " + fmt("%.4g", fixedRateHz) + " Hz";
    if (gyroAgrees) msg += ", and the gyroscope's turns agree";
    return {msg, UnitOptions(fix), ""};
}

// The message gives the factor still missing from the reading as fed, while the option carries
// newScale, the caller's full value; the two can differ. accNorm must not be 0, as it divides.
Text AccScale(double accNorm, double newScale) {
    // True between 0.85 and 1.15. A magnitude of 0.998 is said to read in g and is to be
    // multiplied by 9.8 / 0.998 = 9.8196.
    const std::string why = std::fabs(accNorm - 1) < 0.15 ? " (it reads in g)" : "";
    return {"the accelerometer's median magnitude at rest is " + num(accNorm) + ", not 9.8" + why +
                "; multiply it by " + fmt("%.5g", 9.8 / accNorm),
            "--acc-scale " + fmt("%.5g", newScale), ""};
}

Text MagScale(double magNorm, double newDivisor) {
    // The earth's field is roughly 25 to 65 microtesla, so a median of 48 gets the hint. It
    // changes the wording alone, not the divisor.
    const std::string why = magNorm > 20 && magNorm < 70 ? " (it looks like microtesla)" : "";
    return {"the magnetometer's median magnitude is " + num(magNorm) + ", not 1" + why + "; divide it by " +
                fmt("%.5g", magNorm),
            "--mag-scale " + fmt("%.5g", newDivisor), ""};
}

// offset, the centre named in the message, and newOffset, the value for the option, are passed
// separately and need not be equal. The percentage compares the offset's length with the radius:
// (30, 0, 40) on a radius of 50 is 100 % of the field. The radius must not be 0.
Text MagOffset(const SphereFit& fit, vec offset, vec newOffset) {
    return {"the magnetometer's readings lie on a sphere of radius " + num(fit.radius) + " around (" +
                triple(offset) + ") (file units; fit residual " + fmt("%.1f", 100 * fit.residual) +
                " %): a hard-iron offset of " + fmt("%.0f", 100 * norm(offset) / fit.radius) +
                " % of the field; subtract it before any scaling",
            "--mag-offset " + triple(newOffset), ""};
}

// spread is a fraction of the median. The second string is advice, since no option corrects a
// disturbed field.
Text MagDisturbance(double spread) {
    return {"the magnetometer's magnitude spreads by " + fmt("%.1f", 100 * spread) +
                " % (RMS) around its median: the field is disturbed (magnets, iron, currents nearby), or a "
                "hard-iron offset shows that the turns cover too little to fit",
            "record away from magnets, iron and motors", ""};
}

// Disagreement between the sensors is reported first, and then the other two arguments are
// ignored. observedTurn is in radians: 0.5 prints as 29 degrees, and only when littleTurning is
// set.
Text LittleMotion(bool sensorsDisagree, bool littleTurning, double observedTurn) {
    if (sensorsDisagree)
        return {
            "the gyroscope's scale and axes are not checked: gravity and the field disagree about it (one of "
            "them is disturbed)",
            "record away from magnets, with little linear acceleration", ""};
    const std::string why = littleTurning ? "the device turns too little (" +
                                                fmt("%.0f", observedTurn * kDegreesPerRadian) +
                                                " degrees of observed turning)"
                                          : "the turns do not tell the axes apart";
    return {"the gyroscope's scale and axes are not checked: " + why,
            "record a few seconds of turning about all three axes", ""};
}

// scale is the correction, so the message prints its reciprocal as what the gyroscope reads. A
// scale of 57.2958 becomes "reads 0.0174533 times the rate", with radians read as degrees as the
// likely cause.
Text GyroScale(double scale, const UnitChange& fix, bool fixFound) {
    const std::string msg =
        "the gyroscope reads " + num(1 / scale) + " times the rate the turns show; " + scale_cause(scale);
    // fix is not read here: with no matching unit the factor has to be applied on the host.
    if (!fixFound)
        return {msg, "multiply the rate by " + num(scale) + " on the host (no replay unit matches)", ""};
    return {msg, UnitOptions(fix), ""};
}

// found is the change the turns ask of the components as fed and is used for the description;
// gyroFix, accFix and magFix are what the options print.
Text GyroAxes(const replay::SignedAxes& found, const replay::SignedAxes& gyroFix, bool sensorsAgree,
              bool haveOther, const replay::SignedAxes& accFix, const replay::SignedAxes& magFix,
              double trialGyro, double trialOther, bool decisive) {
    std::string msg = "the turns match the rate (" + replay::FormatAxes(found) +
                      ") of the fed components: " + axes_description(found);
    const std::string gyro = "--gyro-axes " + replay::FormatAxes(gyroFix);
    // An axes change P made to both other sensors alters the rate their turns show by det(P) times
    // P, whose determinant is +1 even when P mirrors. It can therefore not undo a found change of
    // determinant -1, and no alternative is offered.
    if (replay::Determinant(found) < 0)
        return {
            msg +
                "; the gyroscope's frame is mirrored against the accelerometer's and magnetometer's, which "
                "only the gyroscope's axes can undo",
            gyro, ""};
    // accFix and magFix are read only past this point, so they need no meaningful value when
    // haveOther is false.
    if (!haveOther) return {msg, gyro, ""};
    const std::string other =
        "--acc-axes " + replay::FormatAxes(accFix) + " --mag-axes " + replay::FormatAxes(magFix);
    msg +=
        std::string("; ") +
        (sensorsAgree ? "the accelerometer and the magnetometer agree with each other, not "
                        "with the gyroscope"
                      : "the gyroscope disagrees with the other sensors") +
        ": either the gyroscope's axes are off, or the other two sensors' axes are off in a mirrored frame";
    if (std::isfinite(trialGyro) && std::isfinite(trialOther)) {
        msg += "; replayed against the truth, fixing the gyroscope gives " + fmt("%.2f", trialGyro) +
               " deg RMS, fixing the other two " + fmt("%.2f", trialOther) + " deg";
        // A decisive trial leaves one answer: 1.20 deg for the gyroscope against 8.50 for the
        // other two returns the gyroscope's options alone. A tie goes to the gyroscope. Without a
        // decision both sets are returned, the gyroscope's first.
        if (decisive) return {msg, trialGyro <= trialOther ? gyro : other, ""};
        msg += ", too close to tell (are the references those of the truth?)";
    } else {
        msg += "; the data cannot tell which (nothing was replayed against truth columns)";
    }
    msg += ": keep the sensors whose axes are right-handed device axes, as on Android and most IMUs";
    return {msg, gyro, other};
}

namespace {

// Callers append this without a test: it brings its own "; " and is empty unless both errors are
// finite, since one number without the other compares nothing.
std::string trials(double fix, double other, const char* otherName) {
    if (!std::isfinite(fix) || !std::isfinite(other)) return "";
    return "; replayed against the truth: " + fmt("%.2f", fix) + " deg RMS with the fix, " +
           fmt("%.2f", other) + " deg " + otherName;
}

// For reading, with fixed decimals and spaces; option values go through triple instead.
std::string direction(vec v) {
    return "(" + fmt("%.3f", v.x) + ", " + fmt("%.3f", v.y) + ", " + fmt("%.3f", v.z) + ")";
}

}  // namespace

// pg and pf are the axes found from gravity's turns and from the field's. sensor names the one
// blamed, and the trial errors must be in the order fix, then alternative.
Text SensorAxesByTurns(const char* sensor, const replay::SignedAxes& pg, const replay::SignedAxes& pf,
                       const std::string& fix, const std::string& alternative, double trialFix,
                       double trialAlternative) {
    std::string msg = "gravity's turns match the rate (" + replay::FormatAxes(pg) +
                      ") of the fed components, the field's (" + replay::FormatAxes(pf) + "): the " + sensor +
                      " reads in axes of its own, not the other two sensors'" +
                      trials(trialFix, trialAlternative, "with the other sign");
    // An empty alternative means the sign is settled. Otherwise both options are returned, and the
    // text promises that the first fits better, so the caller must pass them in that order.
    if (!alternative.empty())
        msg +=
            "; which of two signs the data cannot tell (the angle between gravity and the field fits the "
            "references' with both or neither, or the references are the library's own): the one printed "
            "first fits them better";
    return {msg, fix, alternative};
}

// Used when one of the two directions gives a clear match and the other does not. magnetometer
// tells which one matched and switches the sensor's name and both possessives together.
Text OneSensorTurns(bool magnetometer, const replay::SignedAxes& p, const std::string& fix,
                    const std::string& alternative, double trialSensor, double trialGyro) {
    const char* sensor = magnetometer ? "magnetometer" : "accelerometer";
    std::string msg = std::string("the ") + (magnetometer ? "field's" : "gravity's") +
                      " turns match the rate (" + replay::FormatAxes(p) +
                      ") of the fed components, and the " + (magnetometer ? "gravity's" : "field's") +
                      " do not decide: either the " + sensor + "'s axes or the gyroscope's are off" +
                      trials(trialSensor, trialGyro, "with the gyroscope's axes instead");
    // An alternative is given when the choice stays open. The reason depends on trialSensor: a
    // finite value means the replays ran but did not separate the two, otherwise nothing was
    // replayed.
    if (!alternative.empty())
        msg += std::string("; the data cannot tell which (") +
               (std::isfinite(trialSensor) ? "the replays are too close"
                                           : "nothing was replayed against truth columns") +
               ")" +
               (magnetometer ? ": a magnetometer is often a chip of its own, with axes of its own" : "");
    return {msg, fix, alternative};
}

// One call covers one sensor of the pair, and fix holds just that sensor's part. The trial error
// is that of the pair, so it describes both parts applied together, not this one alone.
Text MirroredPair(const char* sensor, const replay::SignedAxes& p, const std::string& fix, double trialPair,
                  double trialGyro) {
    return {"gravity and the field both turn with the rate (" + replay::FormatAxes(p) +
                ") of the fed components: the accelerometer and the magnetometer share a frame mirrored "
                "against the gyroscope's; the " +
                sensor + "'s part of the fix" +
                trials(trialPair, trialGyro, "with the gyroscope's axes instead"),
            fix, ""};
}

// a indexes the 48 signed permutations, 0 being the readings as fed. A group whose median is NaN
// is skipped, so the result may name one group, or be empty when neither had enough rows.
std::string TruthAngles(const AgainstTruth& t, int a) {
    std::string o;
    if (std::isfinite(t.atRest[a])) o = fmt("%.1f", t.atRest[a]) + " deg at rest";
    if (std::isfinite(t.inMotion[a]))
        o += (o.empty() ? "" : ", ") + fmt("%.1f", t.inMotion[a]) + " deg in motion";
    return o;
}

// a is the permutation of the proposed fix and is compared with entry 0, the readings as fed.
// before and after are replay errors without and with the fix; trials takes the fix's first, hence
// the swapped order below.
Text TruthAxes(const char* sensor, const AgainstTruth& t, int a, bool refOff, const std::string& fix,
               double before, double after) {
    const std::string carried = std::string("carried by the truth, the ") + sensor + "'s readings ";
    // With the reference itself in doubt, angles to it prove nothing, so the evidence is how well
    // the carried readings agree with each other: a length of 0.980 with the fix against 0.310 as
    // fed, say.
    if (refOff)
        return {
            carried +
                "point alike only when read with the axes of the fix (their mean unit vector has length " +
                fmt("%.3f", t.coherence[a]) + ", " + fmt("%.3f", t.coherence[0]) + " as fed, over " +
                std::to_string(t.rows) + " rows); the reference they then point along is another finding's" +
                trials(after, before, "as given"),
            fix, ""};
    return {carried + "lie " + TruthAngles(t, 0) + " from its reference (medians of " +
                std::to_string(t.rows) + " rows), " + TruthAngles(t, a) +
                " when read with the axes of the fix" + trials(after, before, "as given"),
            fix, ""};
}

// Needs accOff or magOff to be set, or the sentence has no subject. accRef and magRef are the
// directions the sensors were found to read along, not the references in effect, which the message
// mentions without printing.
Text TruthReferences(bool accOff, bool magOff, vec accRef, vec magRef, const AgainstTruth& acc,
                     const AgainstTruth& mag, bool enu, const std::string& fix, double before, double after) {
    std::string msg = "carried by the truth,";
    if (accOff)
        msg += " the accelerometer reads along " + direction(accRef) + " (" + TruthAngles(acc, 0) + ")";
    if (accOff && magOff) msg += " and";
    if (magOff) msg += " the magnetometer along " + direction(magRef) + " (" + TruthAngles(mag, 0) + ")";
    // With both sensors off the likely cause is a different frame for the truth; with one off,
    // another place is possible too, so wording and plural change together.
    msg +=
        std::string(" from ") + (accOff && magOff ? "the references" : "its reference") +
        " in effect, and no axes bring " + (accOff && magOff ? "them" : "it") + " closer: " +
        (accOff && magOff ? "the truth is in another frame than the references"
                          : "the reference is not what the sensor reads in the truth's frame (another place, "
                            "or another frame)");
    if (enu) msg += " (east-north-up: gravity's reaction points along +z)";
    msg += trials(after, before, "as given");
    return {msg, fix, ""};
}

// Both medians are printed as measured under the present column order, so the value that looks
// like gravity's is the one under the magnetometer's name.
Text ExchangedColumns(double accNorm, double magNorm, const std::string& fix) {
    return {"the accelerometer's median magnitude is " + num(accNorm) + " and the magnetometer's " +
                num(magNorm) +
                ", gravity's: the two sensors' columns are exchanged (no scale is judged until they are "
                "read right)",
            fix, ""};
}

// degPerSecond is the rate at rest under the unit given, and ratio is how much too large that is
// if the file holds degrees: 28.6 with a ratio of 57.2958 comes down to 0.5 deg/s. ratio must not
// be 0.
Text GyroUnitAtRest(double degPerSecond, double ratio, const std::string& fix) {
    return {"at rest the gyroscope reads " + fmt("%.3g", degPerSecond) +
                " deg/s with the unit given, far above the bias of a MEMS gyroscope; read in degrees instead "
                "of radians it is " +
                fmt("%.2g", degPerSecond / ratio) + " deg/s: the rate is in degrees",
            fix, ""};
}

// Shows the rest reading twice, in the file's units and as fed, while the option takes newBias,
// the full value to set.
Text GyroBiasFound(vec file, vec fed, vec newBias, double degPerSecond, double timeTicks, bool timeChanged,
                   bool timeAssumed) {
    std::string unit;
    // The figure in deg/s may hang on the time unit, so the unit is named when it is part of a
    // proposed change or was merely assumed. A change wins when both flags are set.
    if (timeChanged)
        unit = " with the time unit " + TimeUnitName(timeTicks);
    else if (timeAssumed)
        unit = " if the time unit is " + TimeUnitName(timeTicks);
    return {"at rest the gyroscope reads (" + triple(file) + ") in the file's units (gx,gy,gz; fed (" +
                triple(fed) + ")), about " + fmt("%.2g", degPerSecond) + " deg/s" + unit +
                "; --gyro-bias auto measures it over the first second at rest",
            "--gyro-bias " + triple(newBias), ""};
}

// No option can supply a missing field, so the second string is advice for either case: a device
// without a compass, or one that was not started.
Text NoFieldThroughout() {
    return {
        "the magnetometer reads zero throughout: the heading comes from the gyroscope alone, relative "
        "to the start or to a calibration, and drifts with the gyroscope's bias",
        "nothing, for a device without a compass; otherwise start the compass on the host and "
        "calibrate once it reads a field",
        ""};
}

// line is the position in the file and row the position among the fed rows, so the two can differ.
// The parameter hides the helper line() of the same name, which is why std::to_string is called
// directly.
Text NoFieldUntil(int line, size_t row) {
    const std::string at = std::to_string(line);
    return {"the magnetometer reads zero up to line " + at + ", where the field appears (row " +
                std::to_string(row) +
                " of the fed rows): until then the heading comes from the gyroscope alone; from there it "
                "turns toward the field reference",
            "calibrate once the field appears (SetIdentity after the update of line " + at + ")", ""};
}

}  // namespace check
