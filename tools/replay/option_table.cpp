/*
 * Defines the command line as one table, from which option lookup, the usage text and a JSON
 * description are all made. Each entry holds an option's names, kind, value hints, uses and help,
 * and a handler that parses the value and stores it in Options. The small parsers above the table
 * serve the handlers: they return a checked value or throw UsageError naming the option and the
 * text it got. A handler sees one value at a time, so rules that join several options cannot be
 * enforced here; handlers leave flags and a counter in Options for that.
 */
#include "option_table.hpp"

#include <cmath>

#include "options.hpp"
#include "readings.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

// Typed by hand, so it has to follow the code: the 1 MiB line limit is LineReader::kMaxLineBytes,
// and the input is read twice because the survey and the replay each pass over it.
const char* const kPreamble =
    "usage: tolvane-replay [options] INPUT.csv\n"
    "\n"
    "Input: CSV with a header line. The first column is the timestamp (any name;\n"
    "t_s, t_ms, t_us, t_ns or any name ending so gives its unit);\n"
    "ax,ay,az,gx,gy,gz,mx,my,mz are found by name (without mx,my,mz: no compass,\n"
    "a zero field is fed); qx,qy,qz,qw (any order) are the true orientation if\n"
    "present; a 'moving' column limits the error to rows != 0.\n"
    "Other columns are ignored; a column the tool reads must be named once. Lines\n"
    "starting with '#' and empty lines are skipped; a line holds at most 1 MiB.\n"
    "The input must be a regular file: it is read twice, to check every row first.\n";

// Describes the columns of the output CSV; a change to what is written there has to be repeated
// here.
const char* const kEpilogue =
    "\n"
    "Output columns: the timestamp, qx,qy,qz,qw (returned orientation),\n"
    "sqx,sqy,sqz,sqw (qSmoothed of the newest record), variance, pitch,yaw,roll\n"
    "(degrees, of the returned orientation: q = Ry(yaw) Rx(pitch) Rz(roll)),\n"
    "accepted (1 if the library made a new record of the row, 0 if it refused it).\n";

// Ticks per second for a unit. Names are tried first and anything else has to be a number, so
// '250' means 250 ticks per second.
double Ticks(const char* value, const char* opt) {
    const std::string u = value;
    for (const TimeUnitName& t : kTimeUnits)
        if (u == t.name) return t.ticksPerSecond;
    double v;
    // The test v > 0 refuses zero, negative numbers and NaN; infinity passes it, so isfinite is
    // needed as well.
    if (ParseDouble(u, &v) && v > 0 && std::isfinite(v)) return v;
    throw UsageError(std::string(opt) + ": expected ns, us, ms, s or a positive number, got '" + u + "'");
}

// Three finite numbers X,Y,Z.
bool TryParseVec(const std::string& s, vec* out) {
    // The numbers are written straight into *out, so a failure at the second or third leaves the
    // earlier components changed. Callers must not use *out after false.
    double* c[3] = {&out->x, &out->y, &out->z};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two numbers end at a comma, the third at the end of the text. For '1,2,3' the
        // ends are 1, 3 and 5. For '1,2' the second search starts at 2 and finds no comma, so the
        // text is refused before substr is reached.
        const size_t comma = i < 2 ? s.find(',', pos) : s.size();
        if (comma == std::string::npos || !ParseDouble(s.substr(pos, comma - pos), c[i]) ||
            !std::isfinite(*c[i]))
            return false;
        pos = comma + 1;
    }
    return true;
}

// The throwing form of TryParseVec, for options that take nothing but a vector. --gyro-bias calls
// TryParseVec itself, because its message must also offer 'auto'.
vec Vector(const char* s, const char* opt) {
    vec v;
    if (!TryParseVec(s, &v))
        throw UsageError(std::string(opt) + ": expected three numbers X,Y,Z, got '" + s + "'");
    return v;
}

// A reference the library takes: each component at most 1e30 in magnitude
// (it ignores any other), and not the zero vector, which points nowhere.
vec Reference(const char* s, const char* opt) {
    const vec v = Vector(s, opt);
    if (!VectorTaken(v, false))
        throw UsageError(std::string(opt) + ": components beyond 1e30 in magnitude, got '" + s + "'");
    // Negative zero compares equal to 0, so '-0,0,0' is refused too.
    if (v.x == 0 && v.y == 0 && v.z == 0)
        throw UsageError(std::string(opt) + ": the zero vector has no direction");
    return v;
}

// A finite number above zero.
bool TryPositive(const char* s, double* out) {
    // Leaves the message to the caller, so that --mag-scale can mention 'auto' in its own while
    // Positive words the plain case.
    return ParseDouble(s, out) && *out > 0 && std::isfinite(*out);
}

double Positive(const char* s, const char* opt) {
    double v;
    if (!TryPositive(s, &v))
        throw UsageError(std::string(opt) + ": expected a positive number, got '" + s + "'");
    return v;
}

// Zero and negative numbers pass; a range is the caller's matter, as with --inclination.
double Finite(const char* s, const char* opt) {
    double v;
    if (!ParseDouble(s, &v) || !std::isfinite(v))
        throw UsageError(std::string(opt) + ": expected a number, got '" + s + "'");
    return v;
}

// The smallest value allowed differs by use: row numbers count from 1, while a truth lag may be 0.
long Count(const char* s, const char* opt, long min) {
    int64_t v;
    if (!ParseInt64(s, &v) || v < min)
        throw UsageError(std::string(opt) + ": expected an integer >= " + std::to_string(min) + ", got '" +
                         s + "'");
    return static_cast<long>(v);
}

// The result says for each axis fed which column it comes from and with which sign, so 'y,x,-z'
// feeds the y column first, then x, then z negated.
SignedAxes Axes(const char* s, const char* opt) {
    SignedAxes a;
    if (!ParseAxes(s, &a))
        throw UsageError(std::string(opt) +
                         ": expected three signed names from x, y, z, each used once (e.g. y,x,-z), got '" +
                         s + "'");
    return a;
}

// Only the exact spellings in kGyroUnits match. The table entry repeats them in its choices and
// the message below lists them again, so a new unit has to be added in all these places.
GyroUnit Gyro(const char* s) {
    for (const GyroUnitName& g : kGyroUnits)
        if (std::string(s) == g.name) return g.unit;
    throw UsageError(std::string("--gyro-unit: expected deg/unit, deg/s, rad/s or rad/unit, got '") + s +
                     "'");
}

// The axis as an index, 0 for x to 2 for z, in the order of the vector's components.
int AxisName(const char* s) {
    const std::string v = s;
    if (v == "x") return 0;
    if (v == "y") return 1;
    if (v == "z") return 2;
    throw UsageError("--vertical: expected x, y or z, got '" + v + "'");
}

using K = OptionKind;
// The sets of uses that many entries share. kReading is for options that change how the rows are
// read, which every use of a recording needs; kReplaying leaves out plain reading; kReferences
// adds the use that is concerned with reference vectors.
constexpr unsigned kReading = kForRead | kForReplay | kForCheck;
constexpr unsigned kReplaying = kForReplay | kForCheck;  // the check's trial replays use them too
constexpr unsigned kReferences = kReading | kReference;

// The order of the entries is the order of the usage text. A section title stands only at the
// first entry of its group and is null at the rest, so whoever moves or removes that entry has to
// pass the title on. The fields run: name, alias, JSON keyword, kind, placeholder for the value,
// choices, default, uses, section, help, handler. Choices and default are descriptions here: no
// handler reads them, so they have to be kept equal to what the handlers accept.
const OptionSpec kTable[] = {
    {"--time-unit", nullptr, "time_unit", K::kUnit, "U", "ns,us,ms,s", "ms", kReading, "Time:",
     "unit of the timestamps: ns, us, ms, s, or ticks per second\n"
     "(a number); default: the unit the column's name ends in (t_us), else ms",
     [](Options& o, const char* v) {
         o.fileTicks = Ticks(v, "--time-unit");
         // Two flags, because --gap-unit sets timeUnitGiven as well; timeUnitOption tells that
         // --time-unit itself was used.
         o.timeUnitGiven = o.timeUnitOption = true;
     }},
    {"--gap-unit", nullptr, "gap_unit", K::kUnit, "U", "ns,us,ms,s", nullptr, kReading, nullptr,
     "unit of the time gap passed to the library (default: the\n"
     "timestamp unit); gaps are rounded to whole units, so\n"
     "timestamps with fractions need one (--time-unit s --gap-unit us)",
     [](Options& o, const char* v) {
         o.gapTicks = Ticks(v, "--gap-unit");
         // Naming the gap's unit also counts as giving a time unit, which leaves timeUnitOption as
         // it was.
         o.haveGapUnit = o.timeUnitGiven = true;
     }},
    {"--first-gap", nullptr, "first_gap", K::kInteger, "N", nullptr, nullptr, kReading, nullptr,
     "time gap of the first row (default: the second row's gap)",
     [](Options& o, const char* v) {
         // Zero and negative integers are accepted here, so no value is free to mean 'not given'
         // and haveFirstGap has to say it.
         if (!ParseInt64(v, &o.firstGap))
             throw UsageError(std::string("--first-gap: expected an integer, got '") + v + "'");
         o.haveFirstGap = true;
     }},
    {"--gyro-unit", nullptr, "gyro_unit", K::kChoice, "U", "deg/unit,deg/s,rad/s,rad/unit", "deg/unit",
     kReading, "Units:",
     "deg/unit (default, passed as is), deg/s, rad/s or rad/unit;\n"
     "converted to degrees per gap unit",
     [](Options& o, const char* v) { o.gyro = Gyro(v); }},
    {"--gyro-bias", nullptr, "gyro_bias", K::kVector, "X,Y,Z", "auto", nullptr, kReading, nullptr,
     "subtract this offset from gx,gy,gz (file units, before\n"
     "anything else); 'auto': their mean over the first still\n"
     "period of at least 1 s (needs the right time unit)",
     [](Options& o, const char* v) {
         // Set on both paths, so that numbers given after an earlier 'auto' switch it off again.
         // With 'auto' the vector keeps its value and is not parsed.
         o.gyroBiasAuto = std::string(v) == "auto";
         if (!o.gyroBiasAuto && !TryParseVec(v, &o.gyroBias))
             throw UsageError(std::string("--gyro-bias: expected three numbers X,Y,Z or 'auto', got '") + v +
                              "'");
     }},
    {"--gyro-axes", nullptr, "gyro_axes", K::kAxes, "AXES", nullptr, "x,y,z", kReading, nullptr,
     "the rate fed in terms of the file's columns: three signed\n"
     "names from x,y,z, each once (y,x,-z: gy, gx, -gz)",
     [](Options& o, const char* v) { o.gyroAxes = Axes(v, "--gyro-axes"); }},
    {"--acc-axes", nullptr, "acc_axes", K::kAxes, "AXES", nullptr, "x,y,z", kReading, nullptr,
     "the same for the accelerometer's columns",
     [](Options& o, const char* v) { o.accAxes = Axes(v, "--acc-axes"); }},
    {"--acc-scale", nullptr, "acc_scale", K::kNumber, "S", nullptr, "1", kReading, nullptr,
     "multiply the accelerometer by S (9.8 for readings in g)",
     [](Options& o, const char* v) { o.accScale = Positive(v, "--acc-scale"); }},
    {"--mag-offset", nullptr, "mag_offset", K::kVector, "X,Y,Z", nullptr, "0,0,0", kReading, nullptr,
     "subtract this hard-iron offset (file units) before scaling",
     [](Options& o, const char* v) { o.magOffset = Vector(v, "--mag-offset"); }},
    {"--mag-axes", nullptr, "mag_axes", K::kAxes, "AXES", nullptr, "x,y,z", kReading, nullptr,
     "the same as --gyro-axes for the magnetometer's columns",
     [](Options& o, const char* v) { o.magAxes = Axes(v, "--mag-axes"); }},
    {"--mag-scale", nullptr, "mag_scale", K::kNumber, "S", "auto", "1", kReading, nullptr,
     "divide the magnetometer by S ('auto': by its median length\n"
     "over the rows the library accepts)",
     [](Options& o, const char* v) {
         // Works as for --gyro-bias: a number clears the flag, and 'auto' leaves magScale alone.
         o.magAuto = std::string(v) == "auto";
         if (!o.magAuto && !TryPositive(v, &o.magScale))
             throw UsageError(std::string("--mag-scale: expected a positive number or 'auto', got '") + v +
                              "'");
     }},
    {"--mag-normalize", nullptr, "mag_normalize", K::kFlag, nullptr, nullptr, nullptr, kReading, nullptr,
     "scale every magnetometer sample to length 1\n"
     "Order, per sensor: gyroscope bias, axes, unit;\n"
     "accelerometer axes, scale; magnetometer offset, axes,\n"
     "scale, normalize. Offsets are in the file's columns.",
     [](Options& o, const char*) { o.magNormalize = true; }},
    {"--exchange", nullptr, "exchange", K::kChoice, "none|acc-mag", "none,acc-mag", "none", kReading, nullptr,
     "acc-mag: the accelerometer's readings are in mx,my,mz and\n"
     "the magnetometer's in ax,ay,az (read so before anything\n"
     "else); none (default): as the columns are named",
     [](Options& o, const char* v) {
         const std::string s = v;
         // The accepted words are written out here as well as in the entry's choices; the two
         // lists must change together.
         if (s != "none" && s != "acc-mag")
             throw UsageError("--exchange: expected none or acc-mag, got '" + s + "'");
         o.exchangeAccMag = s == "acc-mag";
     }},
    {"--identity-at-row", nullptr, "identity_at_row", K::kInteger, "N", nullptr, nullptr, kReplaying,
     "Calibration (at most one of the first three; references are set before row 1):",
     "SetIdentity after feeding data row N (1 = first)",
     [](Options& o, const char* v) {
         o.identityRow = Count(v, "--identity-at-row", 1);
         // Each of the three calibration options adds one, so a count above 1 shows that they were
         // combined or that one was repeated.
         ++o.calibrations;
     }},
    {"--identity-at-time", nullptr, "identity_at_time", K::kNumber, "T", nullptr, nullptr, kReplaying,
     nullptr, "SetIdentity after the first row with timestamp >= T",
     [](Options& o, const char* v) {
         o.identityTime = Finite(v, "--identity-at-time");
         // Timestamps may be zero or negative, so a flag records that a time was given. The row
         // options need none, since Count accepts nothing below 1 for them.
         o.haveIdentityTime = true;
         ++o.calibrations;
     }},
    {"--identity-from-records", nullptr, "identity_from_records", K::kInteger, "N", nullptr, nullptr,
     kReplaying, nullptr, "SetIdentityAccordingToRecords after N data rows",
     [](Options& o, const char* v) {
         o.recordsRow = Count(v, "--identity-from-records", 1);
         ++o.calibrations;
     }},
    {"--acc-ref", nullptr, "acc_ref", K::kVector, "X,Y,Z", nullptr, nullptr, kReferences, nullptr,
     "set the accelerometer reference vector",
     [](Options& o, const char* v) {
         o.accRef = Reference(v, "--acc-ref");
         // The zero vector is refused above, yet the flag is kept so that a given reference can be
         // told from the default without looking at its value.
         o.haveAccRef = true;
     }},
    {"--mag-ref", nullptr, "mag_ref", K::kVector, "X,Y,Z", nullptr, nullptr, kReferences, nullptr,
     "set the magnetometer reference vector",
     [](Options& o, const char* v) {
         o.magRef = Reference(v, "--mag-ref");
         o.haveMagRef = true;
     }},
    {"--frame", nullptr, "frame", K::kChoice, "enu", "enu", nullptr, kReferences, nullptr,
     "references of an east-north-up frame: the output carries the\n"
     "device frame into x east, y north, z up (acc reference\n"
     "0,0,9.8; mag reference cos I sin D, cos I cos D, -sin I)",
     [](Options& o, const char* v) {
         // The only frame known so far; the handler just records the choice, and the reference
         // vectors are not computed here.
         if (std::string(v) != "enu") throw UsageError(std::string("--frame: expected enu, got '") + v + "'");
         o.frameEnu = true;
     }},
    {"--inclination", nullptr, "inclination", K::kNumber, "DEG", nullptr, nullptr, kReferences, nullptr,
     "with --frame enu: the field's dip I below the horizontal\n"
     "(positive downward, as in the northern hemisphere)",
     [](Options& o, const char* v) {
         o.inclination = Finite(v, "--inclination");
         // Both ends are allowed: 90 passes and 90.5 is refused. Finite has already turned NaN
         // away, which this comparison would let through.
         if (std::fabs(o.inclination) > 90)
             throw UsageError(std::string("--inclination: expected degrees from -90 to 90, got '") + v + "'");
         o.haveInclination = true;
     }},
    {"--declination", nullptr, "declination", K::kNumber, "DEG", nullptr, "0", kReferences, nullptr,
     "with --frame enu: the field's declination D (positive east)",
     [](Options& o, const char* v) {
         // No range is imposed, unlike the inclination: the angle enters only through its sine and
         // cosine, so whole turns make no difference.
         o.declination = Finite(v, "--declination");
         o.haveDeclination = true;
     }},
    {"--truth-lag", nullptr, "truth_lag", K::kInteger, "K", nullptr, "0", kReplaying,
     "Scoring (when the input has truth):", "compare row i's output with the truth of row i-K (default 0)",
     [](Options& o, const char* v) { o.truthLag = Count(v, "--truth-lag", 0); }},
    {"--score", nullptr, "score", K::kChoice, "q|smoothed", "q,smoothed", "q", kReplaying, nullptr,
     "orientation scored: returned q (default) or qSmoothed",
     [](Options& o, const char* v) {
         const std::string s = v;
         // Both words are checked before the flag is set, as a misspelt 'smoothed' would otherwise
         // quietly score the returned orientation.
         if (s != "q" && s != "smoothed")
             throw UsageError("--score: expected q or smoothed, got '" + s + "'");
         o.scoreSmoothed = s == "smoothed";
     }},
    {"--vertical", nullptr, "vertical", K::kChoice, "x|y|z", "x,y,z", nullptr, kReplaying, nullptr,
     "vertical axis for heading/inclination (default: the axis\n"
     "nearest to the accelerometer reference)",
     [](Options& o, const char* v) { o.vertical = AxisName(v); }},
    {"--settings", nullptr, "settings", K::kChoice, "documented|tracking", "documented,tracking",
     "documented", kReplaying, "Estimator settings (default: the documented algorithm):",
     "a preset; tracking limits the correction to 5.7 deg/s,\n"
     "leaves the accelerometer's length out of its rating and\n"
     "smooths the magnetometer over 1 sample; the options below\n"
     "override single values of it",
     [](Options& o, const char* v) { SetSettingsOption("--settings", v, &o.settings); }},
    {"--correction-limit", nullptr, "correction_limit", K::kNumber, "DEG_PER_S", nullptr, "0", kReplaying,
     nullptr,
     "turn toward the references by at most this (0: no limit);\n"
     "needs the gap's unit (--time-unit, --gap-unit or the column)",
     [](Options& o, const char* v) { SetSettingsOption("--correction-limit", v, &o.settings); }},
    {"--acc-length-term", nullptr, "acc_length_term", K::kChoice, "on|off", "on,off", "on", kReplaying,
     nullptr, "rate the accelerometer's length (on: documented)",
     [](Options& o, const char* v) { SetSettingsOption("--acc-length-term", v, &o.settings); }},
    {"--acc-window", nullptr, "acc_window", K::kInteger, "N", nullptr, "5", kReplaying, nullptr,
     "accelerometer smoothing window, 1..5 samples",
     [](Options& o, const char* v) { SetSettingsOption("--acc-window", v, &o.settings); }},
    {"--mag-window", nullptr, "mag_window", K::kInteger, "N", nullptr, "10", kReplaying, nullptr,
     "magnetometer smoothing window, 1..10 samples",
     [](Options& o, const char* v) { SetSettingsOption("--mag-window", v, &o.settings); }},
    {"--check", nullptr, "check", K::kFlag, nullptr, nullptr, nullptr, kForTool, "Check:",
     "report what is wrong with the recording's units, axes, time,\n"
     "bias and magnetometer, with the options that fix it; exit\n"
     "status 0 when nothing is wrong, 3 when an error was found.\n"
     "Nothing is fed to the library, except that with truth\n"
     "columns the fixes of a sensor's frame are replayed against\n"
     "them",
     [](Options& o, const char*) { o.check = true; }},
    {"--json", nullptr, "json", K::kFlag, nullptr, nullptr, nullptr, kForTool, nullptr,
     "with --check: one JSON object on standard output", [](Options& o, const char*) { o.json = true; }},
    {"-o", nullptr, "output", K::kText, "FILE", nullptr, "-", kForReplay | kForCheck | kForTool, "Other:",
     "output CSV (default standard output; '-' too), written\n"
     "whole or not at all; beside a file also FILE.json, a\n"
     "summary of the run (units, vertical, scored orientation,\n"
     "references); with --check the report. A symbolic link is\n"
     "written through: its target is replaced",
     [](Options& o, const char* v) { o.output = v; }},
    {"--with-readings", nullptr, "with_readings", K::kFlag, nullptr, nullptr, nullptr, kForReplay | kForTool,
     nullptr,
     "add the rows as read: time, ax..az, mx..mz, the truth\n"
     "the row is scored against (truth_qx..truth_qw) and moving",
     [](Options& o, const char*) { o.withReadings = true; }},
    {"--float", nullptr, "float", K::kFlag, nullptr, nullptr, nullptr, kReading, nullptr,
     "feed through Update_f (single precision) instead of Update",
     [](Options& o, const char*) { o.useFloat = true; }},
    {"--quiet", "-q", "quiet", K::kFlag, nullptr, nullptr, nullptr, kForTool, nullptr, "no progress display",
     [](Options& o, const char*) { o.quiet = true; }},
    {"--help", "-h", "help", K::kFlag, nullptr, nullptr, nullptr, kForTool, nullptr, "this text",
     [](Options& o, const char*) { o.help = true; }},
};

// The word for a kind in the JSON description. The switch has no default case, so that a compiler
// can warn when a new kind lacks its word; programs that read the JSON depend on these spellings.
const char* KindName(OptionKind k) {
    switch (k) {
        case K::kFlag:
            return "flag";
        case K::kNumber:
            return "number";
        case K::kInteger:
            return "integer";
        case K::kText:
            return "text";
        case K::kVector:
            return "vector";
        case K::kAxes:
            return "axes";
        case K::kChoice:
            return "choice";
        case K::kUnit:
            return "unit";
    }
    return "";
}

// Turns 'ns,us' into a JSON array of the two strings. The text must not be null, so
// OptionTableJson writes an empty array itself for options without choices.
std::string JsonList(const char* commaSeparated) {
    std::string o = "[", item;
    for (const char* c = commaSeparated;; ++c) {
        // The terminating zero closes an item just as a comma does, so the last one needs no extra
        // step after the loop.
        if (*c == ',' || *c == '\0') {
            o += (o.size() > 1 ? ", " : "") + JsonString(item);
            item.clear();
            if (*c == '\0') break;
        } else {
            item += *c;
        }
    }
    return o + "]";
}

}  // namespace

// The pointer goes with OptionCount; the table is static, so both stay valid for the whole run.
const OptionSpec* OptionTable() { return kTable; }
int OptionCount() { return static_cast<int>(sizeof kTable / sizeof kTable[0]); }

// Matches the whole word against the name and the alias; a word such as '--json=1' finds nothing.
// Null means unknown, so the caller has to test the result. The alias is tested for null first,
// because a std::string cannot be compared with a null pointer.
const OptionSpec* FindOption(const std::string& word) {
    for (const OptionSpec& s : kTable)
        if (word == s.name || (s.alias && word == s.alias)) return &s;
    return nullptr;
}

// Lays the table out in two columns, the option on the left and its help from column 22 on.
std::string UsageText() {
    std::string o = std::string(kPreamble) + "\n";
    for (const OptionSpec& s : kTable) {
        if (s.section) o += std::string(s.section) + "\n";
        std::string head = "  " + std::string(s.alias ? std::string(s.alias) + ", " : "") + s.name;
        if (s.metavar) head += std::string(" ") + s.metavar;
        const std::string indent(21, ' ');
        // '  --time-unit U' has 15 characters and gets 6 blanks. A head of 21 or more, such as '
        // --identity-at-time T' with 22, would touch the help, so the help starts on a line of its
        // own.
        head += head.size() < indent.size() ? std::string(indent.size() - head.size(), ' ') : "\n" + indent;
        std::string help = s.help;
        // Indents the further lines of a help text. The step of 22 passes the line break and the
        // 21 blanks just inserted; without it the search would find the same break again and never
        // end.
        for (size_t p = 0; (p = help.find('\n', p)) != std::string::npos; p += indent.size() + 1)
            help.insert(p + 1, indent);
        o += head + help + "\n";
    }
    return o + kEpilogue;
}

std::string OptionTableJson() {
    // The position of a word is the number of its bit in uses, so this list has to keep the order
    // of the kFor constants and kReference.
    static const char* const kUses[] = {"read", "replay", "check", "tool", "reference"};
    std::string o = "[";
    for (const OptionSpec& s : kTable) {
        std::string uses;
        for (size_t b = 0; b < sizeof kUses / sizeof kUses[0]; ++b)
            if (s.uses & (1u << b)) uses += std::string(uses.empty() ? "" : ", ") + "\"" + kUses[b] + "\"";
        // Null pointers become JSON null for the alias and the default but an empty array for the
        // choices, so a reader can loop over the choices without a test. The kind and the uses are
        // fixed plain words and go in without escaping; the other texts pass through JsonString,
        // since the help holds line breaks.
        o += std::string(o.size() > 1 ? ",\n " : "") + "{\"option\": " + JsonString(s.name) +
             ", \"alias\": " + (s.alias ? JsonString(s.alias) : "null") +
             ", \"keyword\": " + JsonString(s.keyword) + ", \"kind\": \"" + KindName(s.kind) +
             "\", \"choices\": " + (s.choices ? JsonList(s.choices) : "[]") +
             ", \"default\": " + (s.fallback ? JsonString(s.fallback) : "null") + ", \"for\": [" + uses +
             "], \"help\": " + JsonString(s.help) + "}";
    }
    return o + "]";
}

}  // namespace replay
