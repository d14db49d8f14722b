// tolvane-replay: feeds a CSV recording through the library, one call per row,
// and writes the orientation of every row as CSV. Uses the public interface
// only. See usage() for the options.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "angles.hpp"
#include "tolvane/tolvane.hpp"

namespace {

// Printed to standard output by parse_options. The option list has to be kept in step with that
// function, and the column list with the header line main writes.
const char* const kUsage =
    "usage: tolvane-replay [options] INPUT.csv\n"
    "\n"
    "Input: CSV with a header line. The first column is the timestamp (any name);\n"
    "ax,ay,az,gx,gy,gz,mx,my,mz are found by name; qx,qy,qz,qw (any order) are the\n"
    "true orientation if present; a 'moving' column limits the error to rows != 0.\n"
    "Other columns are ignored. Lines starting with '#' and empty lines are skipped.\n"
    "\n"
    "Time:\n"
    "  --time-unit U      unit of the timestamps: ns, us, ms, s, or ticks per second\n"
    "                     (a number); needed only for gyroscope conversion (default ms)\n"
    "  --gap-unit U       unit of the time gap passed to the library (default: the\n"
    "                     timestamp unit); gaps are rounded to whole units\n"
    "  --first-gap N      time gap of the first row (default: the second row's gap)\n"
    "Units:\n"
    "  --gyro-unit U      deg/unit (default, passed as is), deg/s, rad/s or rad/unit;\n"
    "                     converted to degrees per gap unit\n"
    "  --mag-scale S      divide the magnetometer by S ('auto': by its mean length)\n"
    "  --mag-normalize    scale every magnetometer sample to length 1\n"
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
    "Other:\n"
    "  -o FILE            output CSV (default standard output; '-' too)\n"
    "  --float            feed through Update_f (single precision) instead of Update\n"
    "  -q, --quiet        no progress display\n"
    "  -h, --help         this text\n"
    "\n"
    "Output columns: the timestamp, qx,qy,qz,qw (returned orientation),\n"
    "sqx,sqy,sqz,sqw (qSmoothed of the newest record), variance, pitch,yaw,roll\n"
    "(degrees, of the returned orientation: q = Ry(yaw) Rx(pitch) Rz(roll)),\n"
    "accepted (1 if the row made a new record, 0 if it was rejected).\n";

// Exits with status 2; a bad value in a data row exits with 1 instead, from read_csv.
[[noreturn]] void die(const std::string& msg) {
    std::fprintf(stderr, "tolvane-replay: %s\n", msg.c_str());
    std::exit(2);
}

// Being noreturn, it can stand as the last statement of a function that returns a value, as in
// parse_ticks_per_second.
[[noreturn]] void usage_error(const std::string& msg) {
    std::fprintf(stderr, "tolvane-replay: %s\n(see tolvane-replay --help)\n", msg.c_str());
    std::exit(2);
}

// Succeeds only when strtod uses up the whole string, so "1.5x" and "" fail and leave *out alone.
// "nan" and "inf" do parse, so a caller that needs a finite number tests for that itself.
bool parse_double(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    *out = v;
    return true;
}

// Decimal only, and a value outside 64 bits is refused rather than clamped. A timestamp such as
// "12.5" fails here, which makes read_csv fall back to parse_double.
bool parse_int64(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    *out = v;
    return true;
}

// The result is finite and above zero, so main can divide by it and 0 stays free to mean "not
// given" in gapTicks. A bare number is ticks per second: "100" means ticks of 10 ms.
double parse_ticks_per_second(const std::string& u, const char* opt) {
    if (u == "ns") return 1e9;
    if (u == "us") return 1e6;
    if (u == "ms") return 1e3;
    if (u == "s") return 1.0;
    double v;
    if (parse_double(u, &v) && v > 0 && std::isfinite(v)) return v;
    usage_error(std::string(opt) + ": expected ns, us, ms, s or a positive number, got '" + u + "'");
}

vec parse_vec(const std::string& s, const char* opt) {
    vec v;
    double* c[3] = {&v.x, &v.y, &v.z};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The last component runs to the end of the string, so "1,2,3,4" hands "3,4" to
        // parse_double, which refuses it. A missing comma is caught as npos before substr is
        // called.
        const size_t comma = i < 2 ? s.find(',', pos) : s.size();
        if (comma == std::string::npos || !parse_double(s.substr(pos, comma - pos), c[i]) ||
            !std::isfinite(*c[i]))
            usage_error(std::string(opt) + ": expected three numbers X,Y,Z, got '" + s + "'");
        pos = comma + 1;
    }
    return v;
}

// Removing '\r' as well lets files with CRLF line ends be read. On a string of blanks b and e meet
// and the result is empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Gives one field more than there are commas: "a,,b" gives three fields, "a," gives two with the
// last one empty. Quotes have no special meaning, so a quoted comma still splits.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t comma = line.find(',', pos);
        out.push_back(trim(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

// Result of parse_options. The initial values are the defaults, and some of them double as "not
// given" marks that main tests.
struct Options {
    std::string input;
    std::string output = "-";
    double fileTicks = 1e3;
    double gapTicks = 0.0;  // 0: same as fileTicks
    bool haveFirstGap = false;
    int64_t firstGap = 0;
    enum { kDegUnit, kDegS, kRadS, kRadUnit } gyro = kDegUnit;
    double magScale = 1.0;
    bool magAuto = false;
    bool magNormalize = false;
    // 0: not given. Data rows count from 1, and count() refuses anything lower.
    long identityRow = 0;
    // A separate flag, because 0 and negative numbers are valid times.
    bool haveIdentityTime = false;
    double identityTime = 0.0;
    // 0: not given, as for identityRow.
    long recordsRow = 0;
    bool haveAccRef = false, haveMagRef = false;
    vec accRef{}, magRef{};
    long truthLag = 0;
    bool scoreSmoothed = false;
    // 0, 1, 2 for x, y, z; -1 lets main choose the axis from the accelerometer reference.
    int vertical = -1;
    bool useFloat = false;
    bool quiet = false;
};

// Walks the arguments from left to right. What depends on several options is settled after the
// loop, so their order on the command line does not matter there. Each calibration option raises
// one counter, so giving the same one twice is refused too.
Options parse_options(int argc, char** argv) {
    Options o;
    // Advances the loop's own index, so the value is not looked at again as an option: "-o -q"
    // writes to a file named "-q".
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) usage_error(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    auto count = [&](int& i, long min) -> long {
        // Taken before value() moves i; afterwards argv[i] is the value, and the message would
        // name that instead of the option.
        const char* opt = argv[i];
        int64_t v;
        const std::string s = value(i);
        if (!parse_int64(s, &v) || v < min)
            usage_error(std::string(opt) + ": expected an integer >= " + std::to_string(min) + ", got '" + s + "'");
        return static_cast<long>(v);
    };
    int calibrations = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "-o") {
            o.output = value(i);
        } else if (a == "--time-unit") {
            o.fileTicks = parse_ticks_per_second(value(i), "--time-unit");
        } else if (a == "--gap-unit") {
            o.gapTicks = parse_ticks_per_second(value(i), "--gap-unit");
        } else if (a == "--first-gap") {
            const std::string s = value(i);
            if (!parse_int64(s, &o.firstGap)) usage_error("--first-gap: expected an integer, got '" + s + "'");
            o.haveFirstGap = true;
        } else if (a == "--gyro-unit") {
            const std::string s = value(i);
            if (s == "deg/unit") o.gyro = Options::kDegUnit;
            else if (s == "deg/s") o.gyro = Options::kDegS;
            else if (s == "rad/s") o.gyro = Options::kRadS;
            else if (s == "rad/unit") o.gyro = Options::kRadUnit;
            else usage_error("--gyro-unit: expected deg/unit, deg/s, rad/s or rad/unit, got '" + s + "'");
        } else if (a == "--mag-scale") {
            const std::string s = value(i);
            if (s == "auto") {
                // magScale keeps its default here; main works out the mean once the rows are read.
                o.magAuto = true;
            } else if (!parse_double(s, &o.magScale) || !(o.magScale > 0) || !std::isfinite(o.magScale)) {
                usage_error("--mag-scale: expected a positive number or 'auto', got '" + s + "'");
            }
        } else if (a == "--mag-normalize") {
            o.magNormalize = true;
        } else if (a == "--identity-at-row") {
            o.identityRow = count(i, 1);
            ++calibrations;
        } else if (a == "--identity-at-time") {
            const std::string s = value(i);
            if (!parse_double(s, &o.identityTime) || !std::isfinite(o.identityTime))
                usage_error("--identity-at-time: expected a number, got '" + s + "'");
            o.haveIdentityTime = true;
            ++calibrations;
        } else if (a == "--identity-from-records") {
            o.recordsRow = count(i, 1);
            ++calibrations;
        } else if (a == "--acc-ref") {
            o.accRef = parse_vec(value(i), "--acc-ref");
            o.haveAccRef = true;
        } else if (a == "--mag-ref") {
            o.magRef = parse_vec(value(i), "--mag-ref");
            o.haveMagRef = true;
        } else if (a == "--truth-lag") {
            o.truthLag = count(i, 0);
        } else if (a == "--score") {
            const std::string s = value(i);
            if (s == "q") o.scoreSmoothed = false;
            else if (s == "smoothed") o.scoreSmoothed = true;
            else usage_error("--score: expected q or smoothed, got '" + s + "'");
        } else if (a == "--vertical") {
            const std::string s = value(i);
            if (s == "x") o.vertical = 0;
            else if (s == "y") o.vertical = 1;
            else if (s == "z") o.vertical = 2;
            else usage_error("--vertical: expected x, y or z, got '" + s + "'");
        } else if (a == "--float") {
            o.useFloat = true;
        } else if (a == "-q" || a == "--quiet") {
            o.quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this test and goes on to be taken as the input name.
            usage_error("unknown option " + a);
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            usage_error("more than one input file");
        }
    }
    if (o.input.empty()) usage_error("no input file");
    if (calibrations > 1) usage_error("give at most one of --identity-at-row, --identity-at-time, --identity-from-records");
    // Done after the loop, so that a --time-unit that follows other options still sets the gap
    // unit.
    if (o.gapTicks == 0.0) o.gapTicks = o.fileTicks;
    return o;
}

// One data line. td is set for each row; ti holds the timestamp only when integral is true.
struct Row {
    int line;
    std::string stamp;  // timestamp as written
    bool integral;      // timestamp is an integer
    int64_t ti;
    double td;
    vec acc, gyr, mag;
    bool hasTruth;  // truth columns present and all finite
    quat truth;
    bool moving;
};

// The whole file in memory. stampName is the header of the first column, which main repeats as the
// first output column.
struct Recording {
    std::vector<Row> rows;
    bool truthColumns = false;
    bool movingColumn = false;
    std::string stampName;
};

// The first line that is neither blank nor a comment is the header; columns are then looked up by
// name, and each later line must have exactly as many fields. Problems with the file or its header
// end in die; a bad row is reported with line and column and exits with 1. lineNo counts skipped
// lines too, so messages match what an editor shows.
Recording read_csv(const std::string& path) {
    std::ifstream in(path);
    if (!in) die(path + ": cannot open: " + std::strerror(errno));
    Recording rec;
    std::string line;
    int lineNo = 0;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        names = split(t);
        break;
    }
    if (names.empty()) die(path + ": no header line");
    // With a repeated column name the first one is used; -1 means there is none.
    auto find = [&](const char* name) -> int {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    const char* sensorNames[9] = {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"};
    int sensorCol[9];
    for (int k = 0; k < 9; ++k) {
        sensorCol[k] = find(sensorNames[k]);
        if (sensorCol[k] < 0) die(path + ":" + std::to_string(lineNo) + ": header has no column " + sensorNames[k]);
        // Column 0 is read as the timestamp whatever its name, so a sensor column there would
        // serve as both.
        if (sensorCol[k] == 0) die(path + ":" + std::to_string(lineNo) + ": the first column is the timestamp, not " + sensorNames[k]);
    }
    const char* truthNames[4] = {"qx", "qy", "qz", "qw"};
    int truthCol[4];
    int truthFound = 0;
    for (int k = 0; k < 4; ++k) {
        truthCol[k] = find(truthNames[k]);
        // Greater than 0, not at least 0: a truth name on the first column labels the timestamp
        // and does not count as truth.
        if (truthCol[k] > 0) ++truthFound;
    }
    // All four or none: a part of a quaternion cannot be scored, and going on without it would
    // silently drop the scoring.
    if (truthFound != 0 && truthFound != 4) {
        for (int k = 0; k < 4; ++k)
            if (truthCol[k] <= 0)
                die(path + ":" + std::to_string(lineNo) + ": header has some truth columns but not " + truthNames[k]);
    }
    rec.truthColumns = truthFound == 4;
    const int movingCol = find("moving");
    rec.movingColumn = movingCol > 0;
    rec.stampName = names[0];

    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const std::vector<std::string> f = split(t);
        // Columns within the header are reported by name. An extra field has none and is given by
        // its number counted from 1: with ten header columns the first extra field is "column 11".
        auto fail = [&](int col, const std::string& msg) {
            const std::string name = col < static_cast<int>(names.size()) ? names[col] : std::to_string(col + 1);
            std::fprintf(stderr, "%s:%d: column %s: %s\n", path.c_str(), lineNo, name.c_str(), msg.c_str());
            std::exit(1);
        };
        if (f.size() < names.size()) fail(static_cast<int>(f.size()), "missing value (row has " + std::to_string(f.size()) + " of " + std::to_string(names.size()) + " fields)");
        if (f.size() > names.size()) fail(static_cast<int>(names.size()), "extra field (row has " + std::to_string(f.size()) + " fields, header " + std::to_string(names.size()) + ")");
        // The braces zero every field, so hasTruth stays false when the file has no truth columns.
        Row r{};
        r.line = lineNo;
        r.stamp = f[0];
        // Integers are tried first because a double holds whole numbers exactly only up to 2^53;
        // nanosecond timestamps can exceed that, and gap_between subtracts ti without loss.
        r.integral = parse_int64(f[0], &r.ti);
        if (r.integral) {
            r.td = static_cast<double>(r.ti);
        } else if (!parse_double(f[0], &r.td) || !std::isfinite(r.td)) {
            fail(0, "not a number: '" + f[0] + "'");
        }
        double v[9];
        // Only text that is no number, an empty field included, stops the run here. nan and inf
        // get through, and main leaves such rows out of the feed.
        for (int k = 0; k < 9; ++k)
            if (!parse_double(f[sensorCol[k]], &v[k])) fail(sensorCol[k], "not a number: '" + f[sensorCol[k]] + "'");
        r.acc = {v[0], v[1], v[2]};
        r.gyr = {v[3], v[4], v[5]};
        r.mag = {v[6], v[7], v[8]};
        if (rec.truthColumns) {
            double q[4];
            bool finite = true;
            for (int k = 0; k < 4; ++k) {
                if (!parse_double(f[truthCol[k]], &q[k])) fail(truthCol[k], "not a number: '" + f[truthCol[k]] + "'");
                // One non-finite component marks the truth of this row as absent; the row is still
                // replayed, only not used as truth.
                finite = finite && std::isfinite(q[k]);
            }
            r.hasTruth = finite;
            r.truth = {q[0], q[1], q[2], q[3]};
        }
        // Without a moving column every row counts as moving and can be scored.
        r.moving = true;
        if (rec.movingColumn) {
            double m;
            if (!parse_double(f[movingCol], &m)) fail(movingCol, "not a number: '" + f[movingCol] + "'");
            r.moving = m != 0.0;
        }
        rec.rows.push_back(r);
    }
    // getline stops in the same way at the end of the file and on a read error; without this test
    // a cut-off recording would pass as complete.
    if (in.bad()) die(path + ": read error");
    return rec;
}

bool finite3(vec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
double len3(vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
vec scale3(vec v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// Ties go to z before y and y before x, so (1, 1, 0) gives 1 and the zero vector gives 2.
int nearest_axis(vec v) {
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (az >= ax && az >= ay) return 2;
    return ay >= ax ? 1 : 0;
}

// Holds sums of squares, not means. The user divides by n and takes the root, and must rule out n
// == 0 first. Errors of 3 and 4 degrees sum to 25, which gives sqrt(25 / 2) = 3.54.
struct Rms {
    double total = 0, heading = 0, inclination = 0;
    long n = 0;
    void add(const replay::AngleError& e) {
        total += e.total * e.total;
        heading += e.heading * e.heading;
        inclination += e.inclination * e.inclination;
        ++n;
    }
};

// Progress on standard error, only when it is a terminal, at most 4 per second.
class Progress {
public:
    // Descriptor 2 is standard error. Recordings under 20000 rows show nothing.
    Progress(bool enabled, size_t total) : enabled_(enabled && isatty(2) && total >= 20000), total_(total) {}
    void update(size_t done) {
        // Lets through only multiples of 1024, so the clock is not read for each row.
        if (!enabled_ || (done & 1023) != 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        std::fprintf(stderr, "\rtolvane-replay: %zu/%zu rows (%d%%)", done, total_, static_cast<int>(100.0 * done / total_));
        shown_ = true;
    }
    void finish() {
        // Overwrites the line with 60 blanks and returns to its start, so that the summary begins
        // on a clear line.
        if (shown_) std::fprintf(stderr, "\r%60s\r", "");
    }

private:
    bool enabled_;
    size_t total_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace

// Parses, reads the whole recording, converts the readings in place, then feeds and writes row by
// row, and last prints the summary and the score. The rows have to be in memory first: the
// automatic magnetometer scale needs all of them, the first gap needs the second row, and the
// score pairs rows that lie apart.
int main(int argc, char** argv) {
    const Options opt = parse_options(argc, argv);
    Recording rec = read_csv(opt.input);
    std::vector<Row>& rows = rec.rows;

    // Unit conversions of the readings.
    double gyroFactor = 1.0;  // to degrees per gap unit
    // A rate per timestamp unit is multiplied by ticks per second to get a rate per second, and
    // dividing by gapTicks gives the rate per gap unit. With gaps in ms, 90 deg/s becomes 90 /
    // 1000 = 0.09. With timestamps in ms and gaps in us, deg/unit is scaled by 1e3 / 1e6 = 0.001.
    // 57.29577951308232 is degrees per radian.
    switch (opt.gyro) {
        case Options::kDegUnit: gyroFactor = opt.fileTicks / opt.gapTicks; break;
        case Options::kRadUnit: gyroFactor = 57.29577951308232 * opt.fileTicks / opt.gapTicks; break;
        case Options::kDegS: gyroFactor = 1.0 / opt.gapTicks; break;
        case Options::kRadS: gyroFactor = 57.29577951308232 / opt.gapTicks; break;
    }
    double magScale = opt.magScale;
    if (opt.magAuto) {
        // Mean length over the samples as read, before any conversion. Non-finite ones are left
        // out, since a single nan would spoil the sum.
        double sum = 0;
        long n = 0;
        for (const Row& r : rows)
            if (finite3(r.mag)) sum += len3(r.mag), ++n;
        // Samples that are all zero give a sum of 0, and the scaling below would divide by it.
        if (n == 0 || !(sum > 0)) die(opt.input + ": --mag-scale auto: no usable magnetometer samples");
        magScale = sum / n;
    }
    for (Row& r : rows) {
        if (gyroFactor != 1.0) r.gyr = scale3(r.gyr, gyroFactor);
        if (magScale != 1.0) r.mag = scale3(r.mag, 1.0 / magScale);
        if (opt.magNormalize) {
            const double l = len3(r.mag);
            // A zero vector has no direction and stays zero. A nan length fails the test as well,
            // so that row keeps its non-finite reading and is skipped when feeding.
            if (l > 0) r.mag = scale3(r.mag, 1.0 / l);
        }
    }

    // Time gaps, in gap units.
    const double gapFactor = opt.gapTicks / opt.fileTicks;
    // Whole timestamps in the gap's own unit are subtracted exactly. Otherwise the difference is
    // scaled and rounded to the nearest unit, halves away from zero: from 10 to 12.5 ms is a gap
    // of 3 in ms, but 2500 with gaps in us.
    auto gap_between = [&](const Row& a, const Row& b) -> int64_t {
        if (a.integral && b.integral && gapFactor == 1.0) return b.ti - a.ti;
        return static_cast<int64_t>(std::llround((b.td - a.td) * gapFactor));
    };
    // The gap of a row is measured from the last row fed to the library, so a
    // row skipped for a non-finite reading does not shorten the next gap.
    int64_t firstGap = 1;
    // The first row has no predecessor. Unless a gap was given it borrows that of the second row,
    // so timestamps 100 and 110 start with 10; a recording of one row keeps 1.
    if (opt.haveFirstGap) firstGap = opt.firstGap;
    else if (rows.size() > 1) firstGap = gap_between(rows[0], rows[1]);
    // Index of the last row fed, -1 before the first. If the recording opens with skipped rows,
    // the first row that is fed still gets firstGap.
    long lastFed = -1;

    FILE* out = stdout;
    // Opening with "w" empties the file, so it comes after the input has been read and checked: a
    // bad recording ends the run before an earlier output is lost.
    if (opt.output != "-") {
        out = std::fopen(opt.output.c_str(), "w");
        if (!out) die(opt.output + ": cannot open for writing: " + std::strerror(errno));
    }
    std::fprintf(out, "%s,qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted\n",
                 rec.stampName.c_str());

    // Set before the first update, so that the references apply from row 1.
    if (opt.haveAccRef) SetAccIdentity(opt.accRef);
    if (opt.haveMagRef) SetMagIdentity(opt.magRef);

    long rejectedGap = 0, rejectedReading = 0;
    int firstRejectedLine = 0;
    std::string firstRejectedWhy;
    bool calibrated = false;
    // One orientation per row, skipped rows included, so that indices match rows when the truth
    // lag is applied after the loop.
    std::vector<quat> scored(rows.size());
    // The identity rotation, which is what rows skipped before the first fed one print.
    quat lastQ{0, 0, 0, 1};
    Progress progress(!opt.quiet, rows.size());

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        bool accepted = false;
        if (!finite3(r.acc) || !finite3(r.gyr) || !finite3(r.mag)) {
            // A non-finite reading would stay in the estimator for good: it is
            // not fed, and the row repeats the previous orientation.
            ++rejectedReading;
            // Line numbers start at 1, so 0 means that no row has been rejected yet. Only the
            // first reason is kept for the summary.
            if (!firstRejectedLine) firstRejectedLine = r.line, firstRejectedWhy = "non-finite reading";
        } else {
            const int64_t gap = lastFed < 0 ? firstGap : gap_between(rows[lastFed], r);
            lastFed = static_cast<long>(i);
            if (opt.useFloat) {
                // The readings are narrowed to float and the result is widened again, so the rest
                // of the loop works in double on both paths.
                const quatf qf = Update_f(tofvec(r.acc), tofvec(r.gyr), tofvec(r.mag), gap);
                lastQ = ftoquat(qf);
            } else {
                lastQ = Update(r.acc, r.gyr, r.mag, gap);
            }
            if (gap > 0) {
                accepted = true;
            } else {
                // The library refuses it and keeps the samples for the next call.
                ++rejectedGap;
                if (!firstRejectedLine)
                    firstRejectedLine = r.line, firstRejectedWhy = "non-positive time gap " + std::to_string(gap);
            }
        }
        // Asked for after every row, skipped ones too, because each input row gets an output line.
        quat sq;
        double variance;
        if (opt.useFloat) {
            const Statef s = GetLastState_f();
            sq = ftoquat(s.qSmoothed);
            variance = s.variance;
        } else {
            const State s = GetLastState();
            sq = s.qSmoothed;
            variance = s.variance;
        }
        // Chosen here, while the smoothed value of this row is at hand; later rows replace the
        // library's last state.
        scored[i] = opt.scoreSmoothed ? sq : lastQ;
        const replay::Angles an = replay::ToAngles(lastQ);
        // The timestamp is written as it stood in the input, with no rounding, so output lines can
        // be matched to input lines by text.
        std::fprintf(out, "%s,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.6f,%.6f,%.6f,%d\n", r.stamp.c_str(),
                     lastQ.x, lastQ.y, lastQ.z, lastQ.w, sq.x, sq.y, sq.z, sq.w, variance, an.pitch, an.yaw,
                     an.roll, accepted ? 1 : 0);

        // Calibration takes effect from the next row on.
        if (!calibrated) {
            // Counts from 1 and includes skipped rows, so N is the Nth data line of the file. The
            // calibrated flag makes this happen once; without it the time condition would hold
            // again on each later row.
            const long dataRow = static_cast<long>(i) + 1;
            if (opt.identityRow && dataRow == opt.identityRow) {
                SetIdentity();
                calibrated = true;
            } else if (opt.haveIdentityTime && r.td >= opt.identityTime) {
                SetIdentity();
                calibrated = true;
            } else if (opt.recordsRow && dataRow == opt.recordsRow) {
                SetIdentityAccordingToRecords();
                calibrated = true;
            }
        }
        progress.update(i + 1);
    }
    progress.finish();
    // Buffered data may fail to reach the disk only at the flush or the close, so both results are
    // tested. Standard output is flushed but left open.
    if (std::fflush(out) != 0 || (out != stdout && std::fclose(out) != 0))
        die(opt.output + ": write error");

    // A row raises at most one of the two counters, so the rest were accepted: 1000 rows with 3
    // bad gaps and 2 bad readings leave 995.
    const long accepted = static_cast<long>(rows.size()) - rejectedGap - rejectedReading;
    std::fprintf(stderr, "tolvane-replay: %s: %zu rows, %ld accepted, %ld rejected (%ld non-positive time gap, %ld non-finite reading)\n",
                 opt.input.c_str(), rows.size(), accepted, rejectedGap + rejectedReading, rejectedGap, rejectedReading);
    if (firstRejectedLine)
        std::fprintf(stderr, "tolvane-replay: first rejected row: line %d (%s)\n", firstRejectedLine, firstRejectedWhy.c_str());
    // Happens when the row number is beyond the last row or no timestamp reaches the given time.
    // The output is complete all the same, only uncalibrated.
    if ((opt.identityRow || opt.haveIdentityTime || opt.recordsRow) && !calibrated)
        std::fprintf(stderr, "tolvane-replay: warning: the calibration point was never reached\n");

    if (rec.truthColumns) {
        // Read after the replay, so the axis follows the reference in force at the end of the run.
        const int vertical = opt.vertical >= 0 ? opt.vertical : nearest_axis(GetAccIdentity());
        Rms rms;
        long noTruth = 0;
        // Starting at the lag keeps i - truthLag from going below 0: with a lag of 2, the output
        // of row 2 is compared with the truth of row 0. A lag as long as the recording skips the
        // loop and leaves rms.n at 0.
        for (size_t i = static_cast<size_t>(opt.truthLag); i < rows.size(); ++i) {
            const Row& t = rows[i - opt.truthLag];
            // The moving flag is that of the row whose output is scored, not of the lagged truth
            // row. As it is tested first, noTruth counts only moving rows.
            if (!rows[i].moving) continue;
            if (!t.hasTruth) {
                ++noTruth;
                continue;
            }
            rms.add(replay::ErrorAngles(scored[i], t.truth, vertical));
        }
        // Indexes the three letters, so vertical has to be 0, 1 or 2; both the option and
        // nearest_axis keep to that.
        const char axis = "xyz"[vertical];
        if (calibrated)
            std::fprintf(stderr, "tolvane-replay: note: after the calibration the estimate is measured against the "
                                 "calibrated pose, which need not be the frame of the truth\n");
        // Keeps the divisions below from dividing by zero when no row could be scored.
        if (rms.n == 0) {
            std::fprintf(stderr, "tolvane-replay: no rows with truth to score\n");
        } else {
            std::fprintf(stderr,
                         "tolvane-replay: RMS error over %ld %srows (%ld without truth skipped; vertical %c, truth lag %ld):"
                         " total %.3f deg, heading %.3f deg, inclination %.3f deg\n",
                         rms.n, rec.movingColumn ? "moving " : "", noTruth, axis, opt.truthLag,
                         std::sqrt(rms.total / rms.n), std::sqrt(rms.heading / rms.n),
                         std::sqrt(rms.inclination / rms.n));
        }
    }
    return 0;
}
