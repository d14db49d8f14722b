// The tool's pieces linked directly: the command line into Options, CSV text
// into rows, and the unit options applied to the readings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "replay/angles.hpp"
#include "replay/csv_reader.hpp"
#include "replay/exact_median.hpp"
#include "replay/gaps.hpp"
#include "replay/gyro_bias.hpp"
#include "replay/line_reader.hpp"
#include "replay/median.hpp"
#include "replay/options.hpp"
#include "replay/settings_options.hpp"
#include "replay/text.hpp"
#include "tolvane/estimator.hpp"
#include "tool_parts_support.hpp"

namespace {

using replay::Options;
using tool_parts::ExpectToolError;
using tool_parts::Parse;

using tool_parts::FromText;
using tool_parts::SurveyOf;

TEST(ReplayOptions, BadValuesNameTheOption) {
    const struct {
        // Every list but the empty one names an input, so that "no input file" cannot take the
        // place of the error under test.
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--time-unit", "days", "in.csv"},
         "--time-unit: expected ns, us, ms, s or a positive number, got 'days'"},
        {{"--gap-unit", "-5", "in.csv"}, "--gap-unit: expected"},
        {{"--first-gap", "1.5", "in.csv"}, "--first-gap: expected an integer, got '1.5'"},
        {{"--gyro-unit", "rpm", "in.csv"}, "--gyro-unit: expected deg/unit, deg/s, rad/s or rad/unit"},
        {{"--mag-scale", "0", "in.csv"}, "--mag-scale: expected a positive number or 'auto'"},
        {{"--acc-ref", "1,2", "in.csv"}, "--acc-ref: expected three numbers X,Y,Z, got '1,2'"},
        {{"--mag-ref", "1,2,inf", "in.csv"}, "--mag-ref: expected three numbers"},
        {{"--identity-at-row", "0", "in.csv"}, "--identity-at-row: expected an integer >= 1, got '0'"},
        {{"--truth-lag", "-1", "in.csv"}, "--truth-lag: expected an integer >= 0"},
        {{"--vertical", "w", "in.csv"}, "--vertical: expected x, y or z"},
        {{"--score", "best", "in.csv"}, "--score: expected q or smoothed"},
        {{"in.csv", "-o"}, "-o needs a value"},
        {{"--identity-at-row", "3", "--identity-from-records", "9", "in.csv"}, "give at most one of"},
        {{"--nope", "in.csv"}, "unknown option --nope"},
        {{"in.csv", "-h", "--nope"}, "unknown option --nope"},  // not taken for help
        {{"--acc-ref", "0,1e31,0", "in.csv"},
         "--acc-ref: components beyond 1e30 in magnitude, got '0,1e31,0'"},
        {{"--mag-ref", "0,0,0", "in.csv"}, "--mag-ref: the zero vector has no direction"},
        {{"--settings", "fast", "in.csv"}, "--settings: expected documented or tracking, got 'fast'"},
        {{"--correction-limit", "-1", "in.csv"}, "--correction-limit: expected degrees per second >= 0"},
        {{"--acc-length-term", "yes", "in.csv"}, "--acc-length-term: expected on or off, got 'yes'"},
        {{"--acc-window", "6", "in.csv"}, "--acc-window: expected a window of 1 to 5 samples, got '6'"},
        {{"--mag-window", "0", "in.csv"}, "--mag-window: expected a window of 1 to 10 samples, got '0'"},
        {{"a.csv", "b.csv"}, "more than one input file"},
        {{}, "no input file"},
    };
    // Parse runs inside the lambda, so that its error arises under ExpectToolError and not before
    // it. The 2 is the status of a mistaken command line; the tests below expect 2 for a bad
    // header as well, but 1 for bad data such as an overlong line.
    for (const auto& c : cases) ExpectToolError([&] { Parse(c.args); }, 2, c.message);
}

TEST(ReplayOptions, DefaultsAndUnits) {
    const Options d = Parse({"in.csv"});
    EXPECT_EQ(d.input, "in.csv");
    // Units are held as ticks per second, so the default of 1e3 means milliseconds; "s" gives 1
    // and "us" gives 1e6 below. These are whole numbers that a double holds exactly, which is why
    // plain equality will do.
    EXPECT_EQ(d.fileTicks, 1e3);
    EXPECT_EQ(d.gapTicks, 1e3);  // the gap unit follows the timestamp unit
    const Options o = Parse({"--time-unit", "s", "--gap-unit", "us", "--acc-ref", "0,0,9.81", "in.csv"});
    EXPECT_EQ(o.fileTicks, 1.0);
    EXPECT_EQ(o.gapTicks, 1e6);
    EXPECT_TRUE(o.haveAccRef);
    EXPECT_EQ(o.accRef.z, 9.81);
    // Help needs no input file. The cases above show the other side: -h does not hide an unknown
    // option that follows it.
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_EQ(Parse({"--acc-ref", "0,-1e30,0", "in.csv"}).accRef.y, -1e30);  // the library's limit is taken
}

// The preset and the single settings, whatever their order, as the estimator
// takes them: the limit in degrees per gap unit, which must be known.
TEST(ReplayOptions, SettingsReachTheEstimatorInTheGapUnit) {
    // Reads the settings back from an estimator instead of from Options, so the comparisons see
    // what actually arrived there. Each call makes its own estimator, so nothing carries over from
    // one command line to the next.
    auto applied = [](std::vector<const char*> args) {
        tolvane::Estimator e;
        replay::ApplySettings(Parse(args), e.handle());
        return e.GetSettings();
    };
    EXPECT_FALSE(replay::AnySettingGiven(Parse({"in.csv"}).settings));
    const TVE_Settings d = applied({"--settings", "documented", "in.csv"});
    const TVE_Settings documented = tolvane::Estimator::DocumentedSettings();
    // Comparing the bytes of the whole struct covers every field, including one added to
    // TVE_Settings later.
    EXPECT_EQ(std::memcmp(&d, &documented, sizeof d), 0);
    // No gap unit is given, so it follows the timestamps' microseconds, and the preset has to be
    // the one built for 1e6 ticks per second.
    const TVE_Settings t = applied({"--time-unit", "us", "--settings", "tracking", "in.csv"});
    const TVE_Settings tracking = tolvane::Estimator::TrackingSettings(1e6);
    EXPECT_EQ(std::memcmp(&t, &tracking, sizeof t), 0);
    // The preset stands after two of the single settings and before the third, yet all three must
    // override it. The correction limit is not given singly and so comes from the preset: 5.7
    // degrees per second over 1e3 gap ticks is 0.0057 degrees per ms. Timestamps are in seconds
    // here, so dividing by their unit instead would leave 5.7.
    const TVE_Settings o =
        applied({"--mag-window", "10", "--acc-length-term", "on", "--time-unit", "s", "--gap-unit", "ms",
                 "--settings", "tracking", "--acc-window", "2", "in.csv"});
    EXPECT_EQ(o.correctionLimit, 5.7 / 1e3);
    EXPECT_EQ(o.accLengthTerm, 1);
    EXPECT_EQ(o.accWindow, 2);
    EXPECT_EQ(o.magWindow, 10);
    EXPECT_EQ(applied({"--correction-limit", "2", "--gap-unit", "ms", "in.csv"}).correctionLimit, 2 / 1e3);
    // Neither command line names a time or gap unit, and the millisecond default is not accepted
    // for a limit given per second. The documented preset above passes without a unit, and
    // --gap-unit alone was enough in the line before.
    for (const std::vector<const char*>& limited :
         {std::vector<const char*>{"--settings", "tracking", "in.csv"},
          {"--correction-limit", "3", "in.csv"}})
        ExpectToolError([&] { applied(limited); }, 2, "is in degrees per second: name the unit");
}

TEST(ReplayCsvReader, ReadsColumnsByNameSkippingCommentsAndBlankLines) {
    const replay::Recording rec = FromText(
        "# made by hand\n"
        "\n"
        "stamp, mx,my,mz, gx,gy,gz, ax,ay,az, qw,qx,qy,qz, moving, note\r\n"
        "100,0.1,0.2,0.3,4,5,6,7,8,9,1,0,0,0,0,x\n"
        "# a comment between rows\n"
        "102.5,1,2,3,4,5,6,7,8,9,nan,nan,nan,nan,2,y\n");
    EXPECT_EQ(rec.stampName, "stamp");
    EXPECT_TRUE(rec.truthColumns);
    EXPECT_TRUE(rec.movingColumn);
    ASSERT_EQ(rec.rows.size(), 2u);
    const replay::Row& a = rec.rows[0];
    EXPECT_EQ(a.line, 4);
    // A stamp written as an integer is read from ti, where all 64 bits count; one with a fraction,
    // such as 102.5 below, is read from td. GapBetween relies on the integer form near the ends of
    // the range.
    EXPECT_TRUE(a.integral);
    EXPECT_EQ(a.ti, 100);
    EXPECT_EQ(a.mag.x, 0.1);
    EXPECT_EQ(a.gyr.z, 6);
    EXPECT_EQ(a.acc.x, 7);
    EXPECT_TRUE(a.hasTruth);
    EXPECT_EQ(a.truth.w, 1);
    EXPECT_FALSE(a.moving);
    const replay::Row& b = rec.rows[1];
    EXPECT_EQ(b.line, 6);
    EXPECT_EQ(b.stamp, "102.5");
    EXPECT_FALSE(b.integral);
    EXPECT_EQ(b.td, 102.5);
    EXPECT_FALSE(b.hasTruth);  // nan truth: the row is not scored
    // The field holds 2 here, so a row can count as moving with a value other than 1.
    EXPECT_TRUE(b.moving);

    const replay::Recording bare = FromText("t,ax,ay,az,gx,gy,gz,mx,my,mz\n1,0,0,0,0,0,0,0,0,0\n");
    EXPECT_FALSE(bare.truthColumns);
    EXPECT_TRUE(bare.rows[0].moving);  // no moving column: every row counts
}

TEST(ReplayCsvReader, BadHeaderIsFatal) {
    const struct {
        const char* csv;
        const char* message;
    } cases[] = {
        {"", "rec.csv: no header line"},
        {"t,ax,ay,az,gx,gy,gz,mx,my\n", "rec.csv:1: header has no column mz"},
        {"ax,t,ay,az,gx,gy,gz,mx,my,mz\n", "the first column is the timestamp, not ax"},
        {"t,ax,ay,az,gx,gy,gz,mx,my,mz,qw,qx,qy\n", "header has some truth columns but not qz"},
        {"t,ax,ay,az,gx,gy,gz,mx,my,mz,note,ax\n",
         "rec.csv:1: the header names column ax twice (fields 2 and 12)"},
        {"moving,ax,ay,az,gx,gy,gz,mx,my,mz,moving\n", "names column moving twice (fields 1 and 11)"},
    };
    // Fields are counted from 1 in the messages. The last case shows that the timestamp column,
    // whose name is otherwise free, takes part in the search for duplicates: it is called moving,
    // and so is field 11.
    for (const auto& c : cases) ExpectToolError([&] { FromText(c.csv); }, 2, c.message);
}

// One row with a gyroscope of 1 in every component and a magnetometer of
// (3, 0, 4), converted under each unit option.
TEST(ReplayCsvReader, AppliesGyroscopeAndMagnetometerUnits) {
    // Degrees in one radian, 180 / pi.
    const double kDeg = 57.29577951308232;
    // Rates end up in degrees per gap unit: 1 rad/s with a gap unit of ms is 57.2958 / 1000, and 1
    // degree per us is 0.001 degree per ns. The magnetometer vector (3, 0, 4) has length 5; a
    // scale of 2 divides it to (1.5, 0, 2), while auto and --mag-normalize both divide by 5, since
    // the median length over a single row is that row's own.
    const struct {
        std::vector<const char*> args;
        double gyro;
        vec mag;
    } cases[] = {
        {{}, 1.0, {3, 0, 4}},
        {{"--gyro-unit", "deg/s", "--time-unit", "us"}, 1e-6, {3, 0, 4}},
        {{"--gyro-unit", "rad/s", "--time-unit", "s", "--gap-unit", "ms"}, kDeg / 1e3, {3, 0, 4}},
        {{"--gyro-unit", "rad/unit"}, kDeg, {3, 0, 4}},
        {{"--time-unit", "us", "--gap-unit", "ns"}, 1e-3, {3, 0, 4}},  // deg/us into deg/ns
        {{"--mag-scale", "2"}, 1.0, {1.5, 0, 2}},
        {{"--mag-scale", "auto"}, 1.0, {0.6, 0, 0.8}},
        {{"--mag-normalize"}, 1.0, {0.6, 0, 0.8}},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args = c.args;
        // Added last, the input name also gives args[0] something to print for the case without
        // options.
        args.push_back("in.csv");
        // Parsed anew for each case, because ApplyUnits changes the rows in place and a second
        // conversion would build on the first.
        replay::Recording rec = FromText("t,ax,ay,az,gx,gy,gz,mx,my,mz\n0,0,-9.8,0,1,1,1,3,0,4\n");
        tool_parts::ApplyUnits(rec, Parse(args));
        const replay::Row& r = rec.rows[0];
        EXPECT_DOUBLE_EQ(r.gyr.x, c.gyro) << args[0];
        EXPECT_DOUBLE_EQ(r.gyr.z, c.gyro) << args[0];
        EXPECT_DOUBLE_EQ(r.mag.x, c.mag.x) << args[0];
        EXPECT_DOUBLE_EQ(r.mag.z, c.mag.z) << args[0];
        EXPECT_EQ(r.acc.y, -9.8);  // never scaled
    }
}

TEST(ReplayGaps, ConvertedToWholeGapUnits) {
    const replay::Recording rec = FromText(
        "t,ax,ay,az,gx,gy,gz,mx,my,mz\n"
        "5.000,0,0,0,0,0,0,0,0,0\n"
        "5.010,0,0,0,0,0,0,0,0,0\n"
        "5.0204,0,0,0,0,0,0,0,0,0\n");
    const Options ms = Parse({"--time-unit", "s", "--gap-unit", "ms", "in.csv"});
    // In doubles 5.010 - 5.000 comes out slightly below 0.01, so the product with 1000 is just
    // under 10; cutting off the fraction instead of rounding would give 9.
    EXPECT_EQ(replay::GapBetween(rec.rows[0], rec.rows[1], ms), 10);
    EXPECT_EQ(replay::GapBetween(rec.rows[1], rec.rows[2], ms), 10);  // 10.4 rounded
    // The first row has no row before it to measure from, so its gap comes from the survey of the
    // recording unless --first-gap sets it.
    EXPECT_EQ(SurveyOf(rec, ms).firstGap, 10);
    EXPECT_EQ(SurveyOf(rec, Parse({"--first-gap", "7", "in.csv"})).firstGap, 7);
}

// Timestamps near the ends of the 64-bit range: a step back beyond it is a
// non-positive gap (the library refuses it), a step forward beyond it an
// error naming the line; in doubles (another gap unit) the same.
TEST(ReplayGaps, StepsBeyondTheSixtyFourBitRange) {
    const int64_t kMin = std::numeric_limits<int64_t>::min();
    // The gap of 7 needs integer subtraction, since doubles of this size lie 1024 apart. From the
    // lowest value to -1 is exactly the largest 64-bit integer and still passes. With ms into us,
    // 9223372036854775 is too large for a double to hold exactly and becomes ...776; times 1000
    // that is 9223372036854776000, past the end of the range, hence an error. With us into ms the
    // step of about 1.8e19 shrinks a thousandfold and fits.
    const struct {
        const char *from, *to, *args;
        int64_t gap;  // 0: an error
    } cases[] = {
        {"9223372036854775800", "-9223372036854775806", "", kMin},
        {"9223372036854775800", "9223372036854775807", "", 7},
        {"-9223372036854775800", "9223372036854775800", "", 0},
        {"-9223372036854775808", "-1", "", 9223372036854775807},
        {"9223372036854775800", "-9223372036854775806", "--time-unit ms --gap-unit us", kMin},
        {"-9223372036854775800", "9223372036854775800", "--time-unit us --gap-unit ms", 18446744073709552},
        {"0", "9223372036854775", "--time-unit ms --gap-unit us", 0},
        {"-1e300", "1e300", "--time-unit ms --gap-unit us", 0},
        {"1e300", "-1e300", "", kMin},
    };
    for (const auto& c : cases) {
        const replay::Recording rec = FromText(std::string("t,ax,ay,az,gx,gy,gz,mx,my,mz\n") + c.from +
                                               ",0,0,0,0,0,0,0,0,0\n" + c.to + ",0,0,0,0,0,0,0,0,0\n");
        std::vector<const char*> args;
        std::istringstream words(c.args);
        // Owns the words that args points into. It is filled completely before the first c_str()
        // is taken, because a growing vector moves its strings and would leave those pointers
        // dangling.
        std::vector<std::string> kept{std::istream_iterator<std::string>(words), {}};
        for (const std::string& w : kept) args.push_back(w.c_str());
        args.push_back("in.csv");
        const Options opt = Parse(args);
        if (c.gap == 0)
            ExpectToolError([&] { replay::GapBetween(rec.rows[0], rec.rows[1], opt); }, 1,
                            "in.csv:3: the time step to this row (timestamp " + std::string(c.to) +
                                ") is beyond the 64-bit range");
        else
            EXPECT_EQ(replay::GapBetween(rec.rows[0], rec.rows[1], opt), c.gap) << c.from << " " << c.to;
    }
}

// Lines up to the limit are read whole, NUL bytes and a missing final line
// break included; a longer one is an error naming its line.
TEST(ReplayLineReader, LinesUpToTheLimit) {
    // The length is given because the NUL inside would otherwise end the string early: 9 + 1 + 7 +
    // 4 = 21 bytes, without the literal's own terminator.
    const std::string text("12345678\n\nab\0cd\r\nlast", 21);
    replay::LineReader lines(text, "rec.csv", 8);
    std::string_view line;
    // The first line has exactly the 8 bytes allowed. The carriage return stays in the third, as
    // the reader removes only the line feed.
    const std::string want[] = {"12345678", "", std::string("ab\0cd\r", 6), "last"};
    for (const std::string& w : want) {
        ASSERT_TRUE(lines.Next(line));
        EXPECT_EQ(line, w);
    }
    EXPECT_FALSE(lines.Next(line));
    // The empty line counts, and the call that found the end does not add to the number.
    EXPECT_EQ(lines.lineNumber(), 4);

    replay::LineReader limited(std::string_view("1234\n123456789\n"), "rec.csv", 8);
    ASSERT_TRUE(limited.Next(line));
    ExpectToolError([&] { limited.Next(line); }, 1, "rec.csv:2: line longer than 8 bytes");
}

TEST(ReplayText, PrintableEscapesControlAndNonAsciiBytes) {
    const struct {
        // std::string and not a C string, so that the case with a NUL can carry it as its fourth
        // byte.
        std::string in, out;
    } cases[] = {
        {"plain text, 1.5e3", "plain text, 1.5e3"},
        {"\x1b[31mred\x07", "\\x1b[31mred\\x07"},
        {"a\\b", "a\\\\b"},  // the backslash itself, so that an escape cannot be forged
        {"\xc3\xa9\x7f", "\\xc3\\xa9\\x7f"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"two\nlines", "two\\x0alines"},
    };
    for (const auto& c : cases) EXPECT_EQ(replay::Printable(c.in), c.out) << c.out;
    // With true as second argument a line break passes unchanged, where the last case above turned
    // it into \x0a.
    EXPECT_EQ(replay::Printable("two\nlines", true), "two\nlines");
}

// 1.5 s at rest at 100 Hz with a constant gyroscope offset, then turning
// fast: 'auto' averages the rows whose windows hold still, and only those.
replay::Recording RestThenTurn() {
    std::string csv = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n";
    for (int i = 0; i < 300; ++i) {
        // From index 150 on, gravity and the field turn together by 0.3 rad a row. Both keep their
        // lengths, so the turn shows in the direction of the readings and in the gyroscope, not in
        // their magnitude.
        const double a = i < 150 ? 0 : 0.3 * (i - 150);
        const double g = i < 150 ? 0 : 50;
        char row[200];
        std::snprintf(row, sizeof row, "%d,%.6f,%.6f,0,%.6f,%.6f,%.6f,%.6f,0.5,%.6f\n", 10 * i,
                      9.8 * std::sin(a), -9.8 * std::cos(a), 0.3 + g, -0.2 + g, 0.1 - g, std::cos(a),
                      std::sin(a));
        csv += row;
    }
    return FromText(csv);
}

TEST(ReplayGyroBias, AutoAveragesTheFirstStillSecondAndNamesItsRows) {
    const replay::Recording rec = RestThenTurn();
    const replay::GyroBias b = SurveyOf(rec, Parse({"--gyro-bias", "auto", "in.csv"})).gyroBias;
    ASSERT_TRUE(b.automatic);
    EXPECT_NEAR(b.bias.x, 0.3, 1e-12);
    EXPECT_NEAR(b.bias.y, -0.2, 1e-12);
    EXPECT_NEAR(b.bias.z, 0.1, 1e-12);
    EXPECT_EQ(b.firstRow, 26);  // the first row with 25 rows on either side
    EXPECT_EQ(b.firstLine, 27);
    // Data rows count from 1, so row 150 is index 149, the last one at rest; a later row would
    // bring the turn into the average.
    EXPECT_LE(b.lastRow, 150);
    EXPECT_GE(b.seconds, 1.0);
    EXPECT_NE(replay::DescribeAutoBias(b).find("data rows 26 to"), std::string::npos);

    // The given numbers are taken as they are; 'auto' needs a second of rest
    // in the named time unit.
    EXPECT_EQ(SurveyOf(rec, Parse({"--gyro-bias", "1,2,3", "in.csv"})).gyroBias.bias.y, 2);
    // Read as microseconds, the same 300 rows span about 3 ms, far short of the second of rest
    // required.
    ExpectToolError(
        [&] {
            SurveyOf(rec, Parse({"--gyro-bias", "auto", "--time-unit", "us", "in.csv"})).gyroBias;
        },
        2, "--gyro-bias auto: no still period of 1 s or more");
}

}  // namespace

namespace {

// The median of a series longer than it holds, narrowed pass after pass,
// is the median of the whole series bit for bit: odd and even counts,
// repeated values, signs and a middle pair split across bins.
TEST(ReplayExactMedian, NarrowedPassesGiveTheWholeSeriesMedian) {
    // The empty series has no median and is expected as NaN. In the last one the middle value by
    // size is 1e-310, a subnormal number between -0.0 and 2.
    std::vector<std::vector<double>> series = {{}, {3}, {1, 2}, {5, 5, 5, 5}, {-1e300, 2, -0.0, 1e-310, 7}};
    // A fixed seed for the xorshift steps below, so that each run tests the same values.
    uint64_t x = 88172645463325252ull;
    for (size_t n : {1001u, 1000u}) {
        std::vector<double> v;
        for (size_t i = 0; i < n; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            // At most 4096 distinct offsets, all within about 4.1e-6 of 1.0 and a third of them
            // downwards: values this close need fine narrowing before the middle one stands alone.
            v.push_back(1.0 + static_cast<double>(x % 4096) * 1e-9 * (i % 3 == 0 ? -1 : 1));
        }
        series.push_back(v);
    }
    // The middle pair is 1.0 + 1e-15 and 2.0, each with a close neighbour on its outer side, so
    // the median lies in the wide space between two clusters.
    series.push_back({1.0, 1.0 + 1e-15, 2.0, 2.0 + 1e-15});
    for (const std::vector<double>& v : series) {
        replay::ExactMedian m(4);  // holds four values: longer series take more passes
        int passes = 0;
        // Every pass needs the whole series again, in full, before NextPass is asked; Result is
        // read only once NextPass has returned false.
        do {
            for (double d : v) m.Add(d);
            ++passes;
        } while (m.NextPass());
        const double want = replay::Median(v), got = m.Result();
        // NaN equals nothing and has many bit patterns, so only its being NaN is checked. Numbers
        // are compared byte by byte, which also tells -0.0 from 0.0.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << want << " " << got << " after " << passes;
        }
    }
}

// The three angles of the shared table of rotations, which the Python
// package's and the viewer's decompositions are checked against too.
TEST(ReplayAngles, TheSharedTableOfRotations) {
    std::ifstream table(TOLVANE_ANGLE_TABLE);
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        // Skips blank lines, comments and the header, whose first column name begins with q.
        if (line.empty() || line[0] == '#' || line[0] == 'q') continue;
        double v[7];
        // Anything but seven numbers stops the test here, before unset elements of v could be
        // used: four for the rotation, then pitch, yaw and roll.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                              &v[5], &v[6]),
                  7)
            << line;
        const replay::Angles a = replay::ToAngles({v[0], v[1], v[2], v[3]});
        EXPECT_NEAR(a.pitch, v[4], 1e-9) << line;
        EXPECT_NEAR(a.yaw, v[5], 1e-9) << line;
        EXPECT_NEAR(a.roll, v[6], 1e-9) << line;
        ++rows;
    }
    // A table that cannot be opened yields no lines and would otherwise pass without a single
    // comparison.
    EXPECT_GT(rows, 10) << TOLVANE_ANGLE_TABLE;
}

}  // namespace
