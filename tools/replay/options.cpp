#include "options.hpp"

#include <cmath>

#include "readings.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

const char* const kUsage =
    "usage: tolvane-replay [options] INPUT.csv\n"
    "\n"
    "Input: CSV with a header line. The first column is the timestamp (any name);\n"
    "ax,ay,az,gx,gy,gz,mx,my,mz are found by name; qx,qy,qz,qw (any order) are the\n"
    "true orientation if present; a 'moving' column limits the error to rows != 0.\n"
    "Other columns are ignored; a column the tool reads must be named once. Lines\n"
    "starting with '#' and empty lines are skipped; a line holds at most 1 MiB.\n"
    "The input must be a regular file: it is read twice, to check every row first.\n"
    "\n"
    "Time:\n"
    "  --time-unit U      unit of the timestamps: ns, us, ms, s, or ticks per second\n"
    "                     (a number); needed only for gyroscope conversion (default ms)\n"
    "  --gap-unit U       unit of the time gap passed to the library (default: the\n"
    "                     timestamp unit); gaps are rounded to whole units, so\n"
    "                     timestamps with fractions need one (--time-unit s --gap-unit us)\n"
    "  --first-gap N      time gap of the first row (default: the second row's gap)\n"
    "Units:\n"
    "  --gyro-unit U      deg/unit (default, passed as is), deg/s, rad/s or rad/unit;\n"
    "                     converted to degrees per gap unit\n"
    "  --gyro-bias X,Y,Z  subtract this offset from gx,gy,gz (file units, before\n"
    "                     anything else); 'auto': their mean over the first still\n"
    "                     period of at least 1 s (needs the right --time-unit)\n"
    "  --gyro-axes AXES   the rate fed in terms of the file's columns: three signed\n"
    "                     names from x,y,z, each once (y,x,-z: gy, gx, -gz)\n"
    "  --acc-axes AXES    the same for the accelerometer's columns\n"
    "  --acc-scale S      multiply the accelerometer by S (9.8 for readings in g)\n"
    "  --mag-offset X,Y,Z subtract this hard-iron offset (file units) before scaling\n"
    "  --mag-axes AXES    the same as --gyro-axes for the magnetometer's columns\n"
    "  --mag-scale S      divide the magnetometer by S ('auto': by its median length\n"
    "                     over the rows the library accepts)\n"
    "  --mag-normalize    scale every magnetometer sample to length 1\n"
    "                     Order, per sensor: gyroscope bias, axes, unit;\n"
    "                     accelerometer axes, scale; magnetometer offset, axes,\n"
    "                     scale, normalize. Offsets are in the file's columns.\n"
    "Calibration (at most one of the first three; references are set before row 1):\n"
    "  --identity-at-row N      SetIdentity after feeding data row N (1 = first)\n"
    "  --identity-at-time T     SetIdentity after the first row with timestamp >= T\n"
    "  --identity-from-records N  SetIdentityAccordingToRecords after N data rows\n"
    "  --acc-ref X,Y,Z    set the accelerometer reference vector\n"
    "  --mag-ref X,Y,Z    set the magnetometer reference vector\n"
    "Scoring (when the input has truth):\n"
    "  --truth-lag K      compare row i's output with the truth of row i-K (default 0)\n"
    "  --score q|smoothed orientation scored: returned q (default) or qSmoothed\n"
    "  --vertical x|y|z   vertical axis for heading/inclination (default: the axis\n"
    "                     nearest to the accelerometer reference)\n"
    "Estimator settings (default: the documented algorithm):\n"
    "  --settings documented|tracking  a preset; tracking limits the correction to\n"
    "                     5.7 deg/s, leaves the accelerometer's length out of its\n"
    "                     rating and smooths the magnetometer over 1 sample; the\n"
    "                     options below override single values of it\n"
    "  --correction-limit DEG_PER_S  turn toward the references by at most this\n"
    "                     (0: no limit); needs --time-unit or --gap-unit\n"
    "  --acc-length-term on|off  rate the accelerometer's length (on: documented)\n"
    "  --acc-window N     accelerometer smoothing window, 1..5 samples (documented 5)\n"
    "  --mag-window N     magnetometer smoothing window, 1..10 samples (documented 10)\n"
    "Check:\n"
    "  --check            report what is wrong with the recording's units, axes, time,\n"
    "                     bias and magnetometer, with the options that fix it; exit\n"
    "                     status 0 when nothing is wrong, 3 when an error was found.\n"
    "                     Nothing is fed to the library, except that two fixes of a\n"
    "                     mirrored frame are replayed against the truth columns\n"
    "  --json             with --check: one JSON object on standard output\n"
    "Other:\n"
    "  -o FILE            output CSV (default standard output; '-' too), written\n"
    "                     whole or not at all; beside a file also FILE.json, a\n"
    "                     summary of the run (units, vertical, scored orientation,\n"
    "                     references); with --check the report\n"
    "  --with-readings    add the rows as read: time, ax..az, mx..mz, the truth\n"
    "                     the row is scored against (truth_qx..truth_qw) and moving\n"
    "  --float            feed through Update_f (single precision) instead of Update\n"
    "  -q, --quiet        no progress display\n"
    "  -h, --help         this text\n"
    "\n"
    "Output columns: the timestamp, qx,qy,qz,qw (returned orientation),\n"
    "sqx,sqy,sqz,sqw (qSmoothed of the newest record), variance, pitch,yaw,roll\n"
    "(degrees, of the returned orientation: q = Ry(yaw) Rx(pitch) Rz(roll)),\n"
    "accepted (1 if the library made a new record of the row, 0 if it refused it).\n";

double ParseTicksPerSecond(const std::string& u, const char* opt) {
    for (const TimeUnitName& t : kTimeUnits)
        if (u == t.name) return t.ticksPerSecond;
    double v;
    if (ParseDouble(u, &v) && v > 0 && std::isfinite(v)) return v;
    throw UsageError(std::string(opt) + ": expected ns, us, ms, s or a positive number, got '" + u + "'");
}

GyroUnit ParseGyroUnit(const std::string& u) {
    for (const GyroUnitName& g : kGyroUnits)
        if (u == g.name) return g.unit;
    throw UsageError("--gyro-unit: expected deg/unit, deg/s, rad/s or rad/unit, got '" + u + "'");
}

// Three finite numbers X,Y,Z.
bool TryParseVec(const std::string& s, vec* out) {
    double* c[3] = {&out->x, &out->y, &out->z};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = i < 2 ? s.find(',', pos) : s.size();
        if (comma == std::string::npos || !ParseDouble(s.substr(pos, comma - pos), c[i]) ||
            !std::isfinite(*c[i]))
            return false;
        pos = comma + 1;
    }
    return true;
}

vec ParseVec(const std::string& s, const char* opt) {
    vec v;
    if (!TryParseVec(s, &v))
        throw UsageError(std::string(opt) + ": expected three numbers X,Y,Z, got '" + s + "'");
    return v;
}

// A reference the library takes: each component at most 1e30 in magnitude
// (it ignores any other), and not the zero vector, which points nowhere.
vec ParseReference(const std::string& s, const char* opt) {
    const vec v = ParseVec(s, opt);
    if (!VectorTaken(v, false))
        throw UsageError(std::string(opt) + ": components beyond 1e30 in magnitude, got '" + s + "'");
    if (v.x == 0 && v.y == 0 && v.z == 0)
        throw UsageError(std::string(opt) + ": the zero vector has no direction");
    return v;
}

// A finite number above zero.
bool ParsePositive(const std::string& s, double* out) {
    return ParseDouble(s, out) && *out > 0 && std::isfinite(*out);
}

}  // namespace

const char* UsageText() { return kUsage; }

Options ParseOptions(int argc, const char* const* argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    auto count = [&](int& i, long min) -> long {
        const char* opt = argv[i];
        int64_t v;
        const std::string s = value(i);
        if (!ParseInt64(s, &v) || v < min)
            throw UsageError(std::string(opt) + ": expected an integer >= " + std::to_string(min) +
                             ", got '" + s + "'");
        return static_cast<long>(v);
    };
    auto axes = [&](int& i) -> SignedAxes {
        const std::string opt = argv[i], s = value(i);
        SignedAxes a;
        if (!ParseAxes(s, &a))
            throw UsageError(
                opt + ": expected three signed names from x, y, z, each used once (e.g. y,x,-z), got '" + s +
                "'");
        return a;
    };
    int calibrations = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "-o") {
            o.output = value(i);
        } else if (a == "--time-unit") {
            o.fileTicks = ParseTicksPerSecond(value(i), "--time-unit");
            o.timeUnitGiven = true;
        } else if (a == "--gap-unit") {
            o.gapTicks = ParseTicksPerSecond(value(i), "--gap-unit");
            o.haveGapUnit = true;
            o.timeUnitGiven = true;
        } else if (a == "--first-gap") {
            const std::string s = value(i);
            if (!ParseInt64(s, &o.firstGap))
                throw UsageError("--first-gap: expected an integer, got '" + s + "'");
            o.haveFirstGap = true;
        } else if (a == "--gyro-unit") {
            o.gyro = ParseGyroUnit(value(i));
        } else if (a == "--gyro-axes") {
            o.gyroAxes = axes(i);
        } else if (a == "--acc-axes") {
            o.accAxes = axes(i);
        } else if (a == "--mag-axes") {
            o.magAxes = axes(i);
        } else if (a == "--gyro-bias") {
            const std::string s = value(i);
            o.gyroBiasAuto = s == "auto";
            if (!o.gyroBiasAuto && !TryParseVec(s, &o.gyroBias))
                throw UsageError("--gyro-bias: expected three numbers X,Y,Z or 'auto', got '" + s + "'");
        } else if (a == "--acc-scale") {
            const std::string s = value(i);
            if (!ParsePositive(s, &o.accScale))
                throw UsageError("--acc-scale: expected a positive number, got '" + s + "'");
        } else if (a == "--mag-offset") {
            o.magOffset = ParseVec(value(i), "--mag-offset");
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--mag-scale") {
            const std::string s = value(i);
            if (s == "auto") {
                o.magAuto = true;
            } else if (!ParsePositive(s, &o.magScale)) {
                throw UsageError("--mag-scale: expected a positive number or 'auto', got '" + s + "'");
            }
        } else if (a == "--mag-normalize") {
            o.magNormalize = true;
        } else if (a == "--identity-at-row") {
            o.identityRow = count(i, 1);
            ++calibrations;
        } else if (a == "--identity-at-time") {
            const std::string s = value(i);
            if (!ParseDouble(s, &o.identityTime) || !std::isfinite(o.identityTime))
                throw UsageError("--identity-at-time: expected a number, got '" + s + "'");
            o.haveIdentityTime = true;
            ++calibrations;
        } else if (a == "--identity-from-records") {
            o.recordsRow = count(i, 1);
            ++calibrations;
        } else if (a == "--acc-ref") {
            o.accRef = ParseReference(value(i), "--acc-ref");
            o.haveAccRef = true;
        } else if (a == "--mag-ref") {
            o.magRef = ParseReference(value(i), "--mag-ref");
            o.haveMagRef = true;
        } else if (a == "--with-readings") {
            o.withReadings = true;
        } else if (a == "--truth-lag") {
            o.truthLag = count(i, 0);
        } else if (a == "--score") {
            const std::string s = value(i);
            if (s == "q")
                o.scoreSmoothed = false;
            else if (s == "smoothed")
                o.scoreSmoothed = true;
            else
                throw UsageError("--score: expected q or smoothed, got '" + s + "'");
        } else if (a == "--vertical") {
            const std::string s = value(i);
            if (s == "x")
                o.vertical = 0;
            else if (s == "y")
                o.vertical = 1;
            else if (s == "z")
                o.vertical = 2;
            else
                throw UsageError("--vertical: expected x, y or z, got '" + s + "'");
        } else if (a == "--float") {
            o.useFloat = true;
        } else if (a == "-q" || a == "--quiet") {
            o.quiet = true;
        } else if (ParseSettingsOption(
                       a, [&] { return value(i); }, &o.settings)) {
            // taken with its value
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            throw UsageError("more than one input file");
        }
    }
    // Every option is checked with --help too, so that a mistyped one is not
    // taken for help given.
    if (o.help) return o;
    if (o.input.empty()) throw UsageError("no input file");
    if (calibrations > 1)
        throw UsageError(
            "give at most one of --identity-at-row, --identity-at-time, --identity-from-records");
    if (o.json && !o.check) throw UsageError("--json goes with --check");
    if (o.gapTicks == 0.0) o.gapTicks = o.fileTicks;
    CheckSettingsUnit(o.settings, o.timeUnitGiven);
    return o;
}

}  // namespace replay
