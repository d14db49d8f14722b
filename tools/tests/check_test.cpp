// The recording check's pieces linked directly: signed axis permutations,
// the new reading options, the time and sphere estimates, and the gyroscope
// fit against turns made with the library's own rotation conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "check/estimates.hpp"
#include "check/frame_judgement.hpp"
#include "check/recording_check.hpp"
#include "check/sample_gatherer.hpp"
#include "check/sensor_frames.hpp"
#include "math/vector_math.h"
#include "replay/axes.hpp"
#include "replay/csv_reader.hpp"
#include "replay/options.hpp"
#include "replay/row_source.hpp"
#include "replay/tool_error.hpp"
#include "tool_parts_support.hpp"

namespace {

using replay::SignedAxes;

SignedAxes Axes(const char* text) {
    SignedAxes a;
    EXPECT_TRUE(replay::ParseAxes(text, &a)) << text;
    return a;
}

using tool_parts::Parse;

TEST(CheckAxes, ParseFormatAndMirror) {
    const struct {
        const char* text;
        const char* formatted;  // nullptr: rejected
        int det;
    } cases[] = {
        {"x,y,z", "x,y,z", 1},  {"y,x,-z", "y,x,-z", 1},      {"+z,-x,y", "z,-x,y", -1},
        {"y,x,z", "y,x,z", -1}, {"-x,-y,-z", "-x,-y,-z", -1}, {"x,x,z", nullptr, 0},
        {"x,y", nullptr, 0},    {"x,y,z,", nullptr, 0},       {"x,y,w", nullptr, 0},
        {"", nullptr, 0},       {"-,y,z", nullptr, 0},        {"x, y,z", nullptr, 0},
    };
    for (const auto& c : cases) {
        SignedAxes a;
        ASSERT_EQ(replay::ParseAxes(c.text, &a), c.formatted != nullptr) << c.text;
        if (!c.formatted) continue;
        EXPECT_EQ(replay::FormatAxes(a), c.formatted);
        EXPECT_EQ(replay::Determinant(a), c.det) << c.text;
    }
    const vec v = replay::ApplyAxes(Axes("y,x,-z"), {1, 2, 3});
    EXPECT_EQ(v.x, 2);
    EXPECT_EQ(v.y, 1);
    EXPECT_EQ(v.z, -3);
}

TEST(CheckAxes, AllFortyEightComposeAsApplyingInTurn) {
    const SignedAxes* all = replay::AllSignedAxes();
    EXPECT_TRUE(replay::IsIdentity(all[0]));
    const vec v{1, 2, 3};
    for (int i = 0; i < 48; ++i) {
        EXPECT_TRUE(replay::IsIdentity(replay::ComposeAxes(all[i], replay::InverseAxes(all[i]))))
            << replay::FormatAxes(all[i]);
        for (int j = i + 1; j < 48; ++j) EXPECT_NE(replay::FormatAxes(all[i]), replay::FormatAxes(all[j]));
        for (int j = 0; j < 48; j += 7) {
            const vec once = replay::ApplyAxes(replay::ComposeAxes(all[i], all[j]), v);
            const vec twice = replay::ApplyAxes(all[j], replay::ApplyAxes(all[i], v));
            EXPECT_TRUE(once.x == twice.x && once.y == twice.y && once.z == twice.z)
                << replay::FormatAxes(all[i]) << " then " << replay::FormatAxes(all[j]);
        }
    }
}

TEST(CheckOptions, NewOptionsCheckTheirValues) {
    const struct {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--gyro-axes", "x,x,z", "in.csv"},
         "--gyro-axes: expected three signed names from x, y, z, each used once"},
        {{"--acc-scale", "-1", "in.csv"}, "--acc-scale: expected a positive number, got '-1'"},
        {{"--mag-offset", "1,2", "in.csv"}, "--mag-offset: expected three numbers X,Y,Z, got '1,2'"},
        {{"--acc-axes", "x,y", "in.csv"},
         "--acc-axes: expected three signed names from x, y, z, each used once"},
        {{"--mag-axes", "-z,-z,x", "in.csv"}, "--mag-axes: expected three signed names"},
        {{"--gyro-bias", "automatic", "in.csv"}, "--gyro-bias: expected three numbers X,Y,Z or 'auto', got"},
        {{"--json", "in.csv"}, "--json goes with --check"},
    };
    for (const auto& c : cases) tool_parts::ExpectToolError([&] { Parse(c.args); }, 2, c.message);
}

// The check tries its fixes as the words it prints, appended to the options.
TEST(CheckOptions, FixWordsAmendTheOptionsLaterOptionsWin) {
    const replay::Options given = Parse({"--mag-axes", "z,x,y", "--acc-scale", "2", "in.csv"});
    const replay::Options o = replay::Amended(given, "--mag-axes y,x,z  --frame enu --inclination 60.5");
    EXPECT_EQ(replay::FormatAxes(o.magAxes), "y,x,z");
    EXPECT_EQ(o.accScale, 2);
    EXPECT_TRUE(o.frameEnu);
    EXPECT_EQ(o.inclination, 60.5);
    EXPECT_EQ(replay::FormatAxes(replay::Amended(given, "").magAxes), "z,x,y");
    tool_parts::ExpectToolError([&] { replay::Amended(given, "--mag-axes q"); }, 2, "--mag-axes: expected");
    tool_parts::ExpectToolError([&] { replay::Amended(given, "--frame enu"); }, 2, "needs --inclination");
    tool_parts::ExpectToolError([&] { replay::Amended(given, "y,x,z"); }, 2, "not an option: y,x,z");
}

// --exchange acc-mag reads each of the two sensors from the other's columns,
// before anything else, in every pass over the rows.
TEST(CheckOptions, ExchangedColumnsAreReadFirst) {
    const std::string csv = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n0,1,2,3,0,0,0,7,8,9\n";
    replay::TextSource source(csv, "in.csv");
    source.Rewind();
    replay::Row r;
    ASSERT_TRUE(replay::ReadRow(source, Parse({"--exchange", "acc-mag", "in.csv"}), r));
    EXPECT_EQ(r.acc.x, 7);
    EXPECT_EQ(r.mag.z, 3);
    source.Rewind();
    ASSERT_TRUE(replay::ReadRow(source, Parse({"--exchange", "none", "in.csv"}), r));
    EXPECT_EQ(r.acc.x, 1);
    tool_parts::ExpectToolError(
        [] {
            Parse({"--exchange", "acc,mag", "in.csv"});
        },
        2, "--exchange: expected none or acc-mag");
    replay::TextSource noCompass("t,ax,ay,az,gx,gy,gz\n0,1,2,3,0,0,0\n", "in.csv");
    tool_parts::ExpectToolError(
        [&] {
            replay::SurveyRecording(noCompass, Parse({"--exchange", "acc-mag", "in.csv"}));
        },
        2, "--exchange acc-mag needs magnetometer columns");
}

TEST(CheckOptions, ReadingOrderOffsetsThenAxesThenScale) {
    replay::Recording rec;
    replay::Row r{};
    r.acc = {0.1, -1, 0.2};
    r.gyr = {1, 2, 3};
    r.mag = {50, -20, 10};
    rec.rows = {r, r};
    const replay::Options o = Parse({"--gyro-bias", "0.5,1,0", "--gyro-axes", "y,x,-z", "--gyro-unit",
                                     "deg/s", "--acc-axes", "-y,z,x", "--acc-scale", "9.8", "--mag-offset",
                                     "10,0,-30", "--mag-axes", "z,x,y", "--mag-scale", "40", "in.csv"});
    tool_parts::ApplyUnits(rec, o);
    const replay::Row& f = rec.rows[0];
    EXPECT_DOUBLE_EQ(f.gyr.x, 1e-3);    // (2 - 1) per second
    EXPECT_DOUBLE_EQ(f.gyr.y, 0.5e-3);  // (1 - 0.5) per second
    EXPECT_DOUBLE_EQ(f.gyr.z, -3e-3);
    EXPECT_DOUBLE_EQ(f.acc.x, 9.8);  // -(-1) * 9.8
    EXPECT_DOUBLE_EQ(f.acc.y, 0.2 * 9.8);
    EXPECT_DOUBLE_EQ(f.mag.x, 1.0);   // (10 + 30) / 40
    EXPECT_DOUBLE_EQ(f.mag.y, 1.0);   // (50 - 10) / 40
    EXPECT_DOUBLE_EQ(f.mag.z, -0.5);  // -20 / 40
    // 'auto' divides by the median length after the offset.
    replay::Recording raw;
    raw.rows = {r};
    EXPECT_DOUBLE_EQ(
        tool_parts::SurveyOf(raw, Parse({"--mag-offset", "10,0,-30", "--mag-scale", "auto", "in.csv"}))
            .magDivisor,
        60.0);
}

// Rows the library would refuse (any sensor beyond 1e30 or not finite, after
// the other units) do not count, and one wild length does not move a median.
TEST(CheckOptions, AutoMagnetometerScaleIsTheMedianOfTakenRows) {
    const double inf = HUGE_VAL;
    const struct {
        vec acc, mag;
    } rows[] = {
        {{0, -9.8, 0}, {1, 0, 0}},   {{0, -9.8, 0}, {0, 3, 0}},     {{0, -9.8, 0}, {0, 0, 2}},
        {{0, -9.8, 0}, {0, 0, 1e6}}, {{0, -9.8, 0}, {0, 0, 1e200}}, {{1e31, 0, 0}, {0, 0, 5}},
        {{0, -9.8, 0}, {inf, 0, 0}},
    };
    replay::Recording raw;
    for (const auto& c : rows) {
        replay::Row r{};
        r.acc = c.acc;
        r.mag = c.mag;
        raw.rows.push_back(r);
    }
    EXPECT_EQ(tool_parts::SurveyOf(raw, Parse({"--mag-scale", "auto", "in.csv"})).magDivisor,
              2.5);  // of 1, 2, 3, 1e6
    // 2e30 halved is taken: the rule applies to the fed readings.
    raw.rows[5].acc = {2e30, 0, 0};
    EXPECT_EQ(
        tool_parts::SurveyOf(raw, Parse({"--acc-scale", "0.5", "--mag-scale", "auto", "in.csv"})).magDivisor,
        3.0);
    raw.rows.resize(0);
    tool_parts::ExpectToolError(
        [&] {
            tool_parts::SurveyOf(raw, Parse({"--mag-scale", "auto", "in.csv"})).magDivisor;
        },
        2, "--mag-scale auto: no usable magnetometer samples");
}

// The estimates see at most the first samples; the counts see every row,
// as the replay counts them: a refused reading is not a time step, and a
// repeated timestamp is a refused gap whose readings are kept.
TEST(CheckSamples, BoundedSampleCountsEveryRow) {
    const replay::Options o = Parse({"in.csv"});
    check::SampleGatherer g(o, 10, {0, 0, 0}, 7, 3);
    const struct {
        int64_t t;
        double mz;
    } rows[] = {{0, 0.6}, {10, 0.6}, {20, 1e200}, {30, 0.6}, {30, 0.6}, {40, 0.6}, {50, 0.6}};
    int line = 2;
    for (const auto& c : rows) {
        replay::Row r{};
        r.line = line++;
        r.integral = true;
        r.ti = c.t;
        r.td = static_cast<double>(c.t);
        r.acc = {0, -9.8, 0};
        r.mag = {0, 0, c.mz};
        g.Add(r, r);
    }
    ASSERT_EQ(g.samples().size(), 3u);
    EXPECT_EQ(g.samples()[2].gap, 20);  // from the row before the refused one
    EXPECT_EQ(g.fedRows(), 6);
    const replay::RowCounts& c = g.counts();
    EXPECT_EQ(c.rows, 7);
    EXPECT_EQ(c.accepted(), 5);
    EXPECT_EQ(c.rejectedReading, 1);
    EXPECT_EQ(c.rejectedGap, 1);
    EXPECT_EQ(c.rejectedLines, (std::vector<int>{4, 6}));
}

std::vector<check::Sample> WithGaps(std::vector<int64_t> gaps, std::vector<double> steps) {
    std::vector<check::Sample> s;
    for (size_t i = 0; i < gaps.size(); ++i) {
        check::Sample x{};
        x.line = static_cast<int>(i) + 2;
        x.gap = gaps[i];
        x.timeStep = steps[i];
        s.push_back(x);
    }
    return s;
}

TEST(CheckTime, RefusedLongAndRoundedGaps) {
    // The first row's gap is the replay's own choice and is not judged.
    const check::TimeEstimate t = check::EstimateTime(
        WithGaps({0, 10, 10, 0, 10, 21, 10, -5, 10}, {0, 10, 10, 0.4, 10, 21, 10, -5, 10}));
    EXPECT_EQ(t.nonPositive, 2);
    EXPECT_EQ(t.firstNonPositiveLine, 5);
    EXPECT_EQ(t.roundedToZero, 1);
    EXPECT_EQ(t.gapMedian, 10);
    EXPECT_EQ(t.longGaps, 1);
    EXPECT_EQ(t.firstLongGapLine, 7);
}

TEST(CheckSphere, CentreOfAWellCoveredSphereOnlyWhenCovered) {
    const vec c{0.3, -0.2, 0.25};
    std::vector<vec> sphere, circle;
    for (int i = 0; i < 400; ++i) {
        const double z = -1 + (i + 0.5) / 200, a = i * 2.399963, h = std::sqrt(1 - z * z);
        sphere.push_back({c.x + 0.9 * h * std::cos(a), c.y + 0.9 * h * std::sin(a), c.z + 0.9 * z});
        circle.push_back(
            {c.x + 0.9 * std::cos(a), c.y + 0.9 * std::sin(a), c.z});  // turns about one axis only
    }
    const check::SphereFit fit = check::FitSphere(sphere);
    EXPECT_TRUE(fit.covered);
    EXPECT_NEAR(fit.centre.x, c.x, 1e-9);
    EXPECT_NEAR(fit.centre.y, c.y, 1e-9);
    EXPECT_NEAR(fit.centre.z, c.z, 1e-9);
    EXPECT_NEAR(fit.radius, 0.9, 1e-9);
    EXPECT_LT(fit.residual, 1e-9);
    EXPECT_FALSE(check::FitSphere(circle).covered);
    // A device that hardly turns: noise around one reading, which a small
    // sphere of its own fits as well as any.
    std::vector<vec> cluster;
    for (int i = 0; i < 400; ++i)
        cluster.push_back(
            {0.02 * std::sin(i * 1.7), 0.35 + 0.02 * std::sin(i * 2.9), -0.93 + 0.02 * std::sin(i * 4.3)});
    EXPECT_FALSE(check::FitSphere(cluster).covered);
}

// Turns the device with the library's own step rotation (the rate times the
// gap, as three angles, multiplied on the right of the orientation) and
// records where two fixed directions appear in the sensor frame.
struct Turning {
    std::vector<check::Direction> gravity, field;
    std::vector<vec> rate;  // degrees per gap unit
    std::vector<int64_t> gaps;
    std::vector<quat> truth;  // carries the sensor frame into the reference frame
};

// The references of Turn's world: gravity's reaction as the accelerometer
// reads it, and the field.
const check::References kRefs{{0, -9.8, 0}, {0.2, -0.8, 0.56}};

// fieldTurn scales the turns the field is seen to make (1: the same device);
// axes scales each component of the rate (0 leaves that axis still).
Turning Turn(int rows, double amplitude, double fieldTurn = 1.0, vec axes = {1, 1, 1}) {
    Turning t;
    quat q{0.1, 0.3, -0.2, 0.93};
    q = qnormalize(q);
    quat qf = q;
    const vec down = kRefs.acc, north = kRefs.mag;
    for (int i = 0; i < rows; ++i) {
        const double s = 0.01 * i;
        const vec w{axes.x * amplitude * std::sin(1.3 * s), axes.y * amplitude * std::cos(0.7 * s + 1),
                    axes.z * amplitude * std::sin(0.9 * s + 2)};
        if (i > 0) {
            const vec prev = t.rate.back();
            const vec mean{(prev.x + w.x) * 0.5, (prev.y + w.y) * 0.5, (prev.z + w.z) * 0.5};
            q = qqmul_unity(q, rpy2quat_unity({mean.x * 10, mean.y * 10, mean.z * 10}));
            const double f = 10 * fieldTurn;
            qf = qqmul_unity(qf, rpy2quat_unity({mean.x * f, mean.y * f, mean.z * f}));
        }
        t.rate.push_back(w);
        t.gaps.push_back(10);
        t.truth.push_back(q);
        t.gravity.push_back({true, vnormalize(qvrot(qinv(q), down))});
        t.field.push_back({true, vnormalize(qvrot(qinv(qf), north))});
    }
    return t;
}

TEST(CheckGyroFit, FindsScaleAndAxesOfTheLibrarysOwnTurns) {
    const Turning t = Turn(3000, 0.05);  // 50 deg/s with a 10 ms gap
    for (const char* axes : {"x,y,z", "y,x,-z", "-z,y,x", "z,-x,-y"}) {
        for (double scale : {1.0, 57.29577951308232, 1e-3}) {
            // Feed the rate the other way round: the fit must undo it.
            const SignedAxes p = Axes(axes);
            std::vector<vec> fed;
            for (const vec& w : t.rate) {
                vec f{};
                const double c[3] = {w.x / scale, w.y / scale, w.z / scale};
                double* out[3] = {&f.x, &f.y, &f.z};
                for (int i = 0; i < 3; ++i) *out[p.from[i]] = c[i] * p.sign[i];
                fed.push_back(f);
            }
            for (const auto* track : {&t.gravity, &t.field}) {
                const check::GyroFit fit = check::FitGyro(*track, fed, t.gaps, 10);
                ASSERT_GE(fit.best.index, 0);
                EXPECT_EQ(replay::FormatAxes(replay::AllSignedAxes()[fit.best.index]), axes) << scale;
                EXPECT_NEAR(fit.best.scale / scale, 1.0, 0.01) << axes;
                EXPECT_LT(fit.best.unexplained, 0.01);
                EXPECT_GT(fit.runnerUp.unexplained, 0.2);
            }
        }
    }
}

TEST(CheckGyroFit, NoTurnNoScale) {
    Turning t = Turn(500, 0.0);
    const check::GyroFit fit = check::FitGyro(t.gravity, t.rate, t.gaps, 10);
    EXPECT_EQ(fit.observedTurn, 0.0);
    EXPECT_EQ(fit.best.index, -1);
}

// The rows a device making these turns hands the library, 10 ms apart, with
// the accelerometer and the magnetometer read in the axes given (a host's
// mistake), with their truth.
std::vector<check::Sample> SamplesOf(const Turning& t, const char* accAxes = "x,y,z",
                                     const char* magAxes = "x,y,z") {
    std::vector<check::Sample> s;
    for (size_t i = 0; i < t.rate.size(); ++i) {
        check::Sample x{};
        x.line = static_cast<int>(i) + 2;
        x.timeStep = 10;
        x.gap = 10;
        x.acc = vscl(replay::ApplyAxes(Axes(accAxes), t.gravity[i].u), 9.8);
        x.gyr = t.rate[i];
        x.mag = x.magFile = replay::ApplyAxes(Axes(magAxes), t.field[i].u);
        x.gyrFile = t.rate[i];
        x.hasTruth = true;
        x.truth = t.truth[i];
        s.push_back(x);
    }
    return s;
}

// Each sensor's readings carried by the truth against its reference: a
// sensor read in other axes is named with the axes that undo them (also a
// sign), and references of another frame are given as the truth sees them.
TEST(CheckFrames, TheTruthNamesTheSensorAndItsFix) {
    const Turning t = Turn(3000, 0.05);
    const quat turned = qnormalize({0.5, 0, 0, 0.8});  // a frame turned by 77 degrees about x
    const struct {
        const char *acc, *mag;
        bool otherFrame;
        const char *accFix, *magFix;
    } cases[] = {
        {"x,y,z", "x,y,z", false, "x,y,z", "x,y,z"},
        {"x,y,z", "y,x,z", false, "x,y,z", "y,x,z"},
        {"-x,-y,-z", "x,y,z", false, "-x,-y,-z", "x,y,z"},
        {"y,x,z", "y,z,x", false, "y,x,z", "z,x,y"},
        {"x,y,z", "x,y,z", true, "x,y,z", "x,y,z"},
        // In another frame too: the axes that make the readings point alike.
        {"y,x,z", "y,x,z", true, "y,x,z", "y,x,z"},
    };
    for (const auto& c : cases) {
        const std::vector<check::Sample> s = SamplesOf(t, c.acc, c.mag);
        const check::Directions d =
            check::DirectionsOf(s, check::SphereFit{}, 9.8, 1.0, replay::SignedAxes{});
        const std::vector<bool> still(s.size(), false);
        const vec accRef = c.otherFrame ? qvrot(turned, kRefs.acc) : kRefs.acc;
        const vec magRef = c.otherFrame ? qvrot(turned, kRefs.mag) : kRefs.mag;
        const check::TruthVerdict v =
            check::ProposeFromTruth(check::CompareWithTruth(d.gravity, still, s, accRef),
                                    check::CompareWithTruth(d.field, still, s, magRef));
        EXPECT_EQ(replay::FormatAxes(v.accChange), c.accFix) << c.acc << " " << c.mag;
        EXPECT_EQ(replay::FormatAxes(v.magChange), c.magFix) << c.acc << " " << c.mag;
        EXPECT_EQ(v.accRefOff, c.otherFrame);
        EXPECT_EQ(v.magRefOff, c.otherFrame);
        EXPECT_EQ(v.accVouched && v.magVouched, !c.otherFrame);
        if (c.otherFrame) {
            EXPECT_LT(check::AngleBetween(v.accRef, kRefs.acc), 0.1) << c.acc;
            EXPECT_LT(check::AngleBetween(v.magRef, kRefs.mag), 0.1) << c.mag;
        }
    }
}

// Without truth, gravity's and the field's turns deciding on different axes
// name the sensor whose turns do not match the gyroscope, never the
// gyroscope; the angle between gravity and the field picks the sign when the
// references are given, and the other sign is the alternative when not.
TEST(CheckFrames, GravityAndFieldTurnsNameTheSensorNotTheGyroscope) {
    const Turning t = Turn(3000, 0.05);
    const std::vector<const char*> refs = {"--acc-ref", "0,-9.8,0", "--mag-ref", "0.2,-0.8,0.56"};
    const struct {
        const char *acc, *mag;
        bool refsGiven;
        const char *code, *fix, *alternative;
    } cases[] = {
        {"x,y,z", "y,x,z", true, "mag-axes", "--mag-axes y,x,z", ""},
        {"x,y,z", "y,z,x", true, "mag-axes", "--mag-axes z,x,y", ""},
        {"y,x,z", "x,y,z", true, "acc-axes", "--acc-axes y,x,z", ""},
        {"x,y,z", "y,x,z", false, "mag-axes", "--mag-axes y,x,z", "--mag-axes -y,-x,-z"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args = c.refsGiven ? refs : std::vector<const char*>{};
        args.push_back("in.csv");
        const check::CheckResult r =
            check::CheckRecording(3000, SamplesOf(t, c.acc, c.mag), Parse(args), 1.0, {0, 0, 0}, kRefs, {});
        ASSERT_EQ(r.findings.size(), 1u) << c.acc << " " << c.mag;
        EXPECT_EQ(r.findings[0].code, c.code);
        EXPECT_EQ(r.findings[0].fix, c.fix);
        EXPECT_EQ(r.findings[0].alternative, c.alternative);
    }
}

// The accelerometer reading the field's magnitude and the magnetometer
// gravity's: the columns are exchanged, and no scale is offered for either.
TEST(CheckFrames, ExchangedColumnsAreToldByTheirMagnitudes) {
    std::vector<check::Sample> s = SamplesOf(Turn(3000, 0.05));
    for (check::Sample& x : s) std::swap(x.acc, x.mag), x.magFile = x.mag;
    const check::CheckResult r = check::CheckRecording(3000, s, Parse({"in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].code, "exchanged-columns");
    EXPECT_EQ(r.findings[0].fix, "--exchange acc-mag");
    // Given the other way round, the fix takes the option back.
    EXPECT_EQ(
        check::CheckRecording(3000, s, Parse({"--exchange", "acc-mag", "in.csv"}), 1.0, {0, 0, 0}, kRefs, {})
            .findings[0]
            .fix,
        "--exchange none");
}

// Gravity and field that each tell a clear but different story (a magnet
// fixed to the device bends the field's turns): no verdict on the gyroscope.
TEST(CheckGyroFit, SensorsThatDisagreeDecideNothing) {
    for (double fieldTurn : {1.0, 0.8}) {
        const check::CheckResult r = check::CheckRecording(3000, SamplesOf(Turn(3000, 0.05, fieldTurn)),
                                                           Parse({"in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.estimates.haveGyro, fieldTurn == 1.0);
        EXPECT_EQ(r.estimates.gyroSensorsDisagree, fieldTurn != 1.0);
    }
}

// The accelerometer and the magnetometer read in a frame mirrored against the
// gyroscope's (x and y exchanged): the gyroscope's axes or the other two
// sensors' axes fix it, and without truth the check offers both.
TEST(CheckGyroFit, MirroredOtherSensorsGetBothFixes) {
    const Turning t = Turn(3000, 0.05);
    const SignedAxes swap = Axes("y,x,z");
    std::vector<check::Sample> s;
    for (size_t i = 0; i < t.rate.size(); ++i) {
        const vec g = replay::ApplyAxes(swap, t.gravity[i].u), f = replay::ApplyAxes(swap, t.field[i].u);
        s.push_back(
            {static_cast<int>(i) + 2, 10, 10, {g.x * 9.8, g.y * 9.8, g.z * 9.8}, t.rate[i], f, f, t.rate[i]});
    }
    const check::CheckResult r = check::CheckRecording(3000, s, Parse({"in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
    ASSERT_EQ(r.findings.size(), 1u);
    const check::Finding& f = r.findings[0];
    EXPECT_EQ(f.code, "gyro-axes");
    EXPECT_EQ(f.fix, "--gyro-axes -y,-x,-z");
    EXPECT_EQ(f.alternative, "--acc-axes y,x,z --mag-axes y,x,z");
    EXPECT_NE(f.message.find("right-handed"), std::string::npos);
}

// Turns about one axis only move both directions alike for every choice of
// the two still axes: the best fit has runners-up as good, and the axes stay
// undecided instead of one of the tie being reported.
TEST(CheckGyroFit, TurnsAboutOneAxisLeaveTheAxesUndecided) {
    const check::CheckResult r = check::CheckRecording(3000, SamplesOf(Turn(3000, 0.05, 1.0, {0, 0, 1})),
                                                       Parse({"in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
    EXPECT_LT(r.estimates.gravityFit.best.unexplained, 0.01);
    EXPECT_FALSE(r.estimates.haveGyro);
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].code, "little-motion");
}

// Magnetometers often trail the gyroscope by a few rows: the fit finds the
// lag and explains the turns as well as without one.
TEST(CheckGyroFit, ADirectionThatTrailsTheRateIsFittedAtItsLag) {
    const Turning t = Turn(3000, 0.05);
    for (size_t lag : {0, 3, 8}) {
        std::vector<check::Direction> late;
        for (size_t i = 0; i < t.field.size(); ++i) late.push_back(t.field[i < lag ? 0 : i - lag]);
        const check::GyroFit fit = check::FitGyro(late, t.rate, t.gaps, 10);
        EXPECT_EQ(fit.lag, static_cast<int>(lag));
        EXPECT_LT(fit.best.unexplained, 0.01) << lag;
        EXPECT_NEAR(fit.best.scale, 1.0, 0.01) << lag;
    }
}

// A still device whose gyroscope reads a bias: the warning starts at 0.5 deg/s.
TEST(CheckBias, WarnsFromHalfADegreePerSecond) {
    for (double degPerSecond : {0.45, 0.55, 1.9}) {
        const vec bias{0.6 * degPerSecond / 1000, -0.8 * degPerSecond / 1000, 0};  // degrees per ms
        std::vector<check::Sample> s;
        for (int i = 0; i < 300; ++i)
            s.push_back({i + 2, 10, 10, {0, -9.8, 0}, bias, {0.6, 0.8, 0}, {0.6, 0.8, 0}, bias});
        const check::CheckResult r =
            check::CheckRecording(300, s, Parse({"--time-unit", "ms", "in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
        ASSERT_TRUE(r.estimates.haveGyroBias);
        bool warned = false;
        for (const check::Finding& f : r.findings) warned = warned || f.code == "gyro-bias";
        EXPECT_EQ(warned, degPerSecond > 0.5) << degPerSecond;
    }
}

// A still device whose rate, in the unit given, is far above any MEMS
// gyroscope's at rest and plausible in degrees: degrees labelled radians.
TEST(CheckBias, DegreesLabelledRadiansAtRest) {
    const struct {
        const char* unit;
        double restDegPerSecond;  // as the numbers are in degrees per second
        const char* code;
        const char* fix;
    } cases[] = {
        {"rad/s", 0.6, "gyro-scale", "--gyro-unit deg/s"},
        {"rad/s", 0.1, "gyro-bias", "--gyro-bias 0.06,-0.08,0"},  // 5.7 deg/s read as radians: a bias
        {"rad/s", 12, "gyro-bias", "--gyro-bias 7.2,-9.6,0"},     // 12 deg/s is no MEMS rest rate either way
        {"deg/s", 30, "gyro-bias", "--gyro-bias 18,-24,0"},
    };
    for (const auto& c : cases) {
        const vec bias{0.6 * c.restDegPerSecond, -0.8 * c.restDegPerSecond, 0};
        std::vector<check::Sample> s;
        for (int i = 0; i < 300; ++i)
            s.push_back({i + 2, 10, 10, {0, -9.8, 0}, bias, {0.6, 0.8, 0}, {0.6, 0.8, 0}, bias});
        const check::CheckResult r = check::CheckRecording(
            300, s, Parse({"--time-unit", "ms", "--gyro-unit", c.unit, "in.csv"}), 1.0, {0, 0, 0}, kRefs, {});
        std::vector<const check::Finding*> found;
        for (const check::Finding& f : r.findings)
            if (f.code == "gyro-scale" || f.code == "gyro-bias") found.push_back(&f);
        ASSERT_EQ(found.size(), 1u) << c.unit << " " << c.restDegPerSecond;
        EXPECT_EQ(found[0]->code, c.code);
        EXPECT_EQ(found[0]->fix, c.fix);
    }
}

}  // namespace
