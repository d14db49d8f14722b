// Tests of the replay tool: the three-angle form against the library's own
// three-angle rotation, the error split, and the tool run as a process on
// small recordings, its output compared with the same samples fed through the
// library in this process. Each TEST runs in a fresh process (ctest), so the
// library's one estimator starts unused in every test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "math/vector_math.h"
#include "replay/angles.hpp"
#include "tests/run_tool.hpp"
#include "tolvane/estimator.hpp"

namespace {

using replay_test::Num;
using replay_test::ParseCsv;
using replay_test::Replay;
using replay_test::Result;

double QuatDistance(quat a, quat b) {  // 0 for equal rotations (q and -q alike)
    const double d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 1.0 - std::min(1.0, d);
}

// One row of a t,ax,ay,az,gx,gy,gz,mx,my,mz recording.
std::string ReadingsRow(int64_t t, vec acc, vec gyr, vec mag) {
    return std::to_string(t) + "," + Num(acc.x) + "," + Num(acc.y) + "," + Num(acc.z) + "," + Num(gyr.x) +
           "," + Num(gyr.y) + "," + Num(gyr.z) + "," + Num(mag.x) + "," + Num(mag.y) + "," + Num(mag.z) +
           "\n";
}

// A short, smooth, noise-free motion in the library's units: gravity 9.8,
// field of length 1, degrees per millisecond, 10 ms apart.
struct Sample {
    int64_t t;
    vec acc, gyr, mag;
};
std::vector<Sample> Motion(int n) {
    std::vector<Sample> s;
    for (int i = 0; i < n; ++i) {
        const double a = 0.05 * i;
        s.push_back({10 * static_cast<int64_t>(i),
                     {9.8 * std::sin(a) * 0.3, -9.8 * std::cos(a * 0.3), 0.5 + 0.1 * i},
                     {0.02 * std::cos(a), -0.01, 0.015 * std::sin(2 * a)},
                     {0.1 * std::sin(a), -0.8, 0.55 + 0.01 * std::cos(a)}});
    }
    return s;
}

TEST(ReplayAngles, RoundTripWithLibraryRotation) {
    // Angles -> library rotation -> angles, including the ends of the ranges.
    const vec table[] = {{0, 0, 0},         {10, 20, 30},        {-45, 170, -120}, {89.9, -30, 60},
                         {-89.9, 135, -15}, {30, -179.5, 179.5}, {0, 90, 0},       {-60, -90, 45}};
    for (const vec& e : table) {
        const replay::Angles a = replay::ToAngles(rpy2quat_unity(e));
        EXPECT_NEAR(a.pitch, e.x, 1e-7) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(a.yaw, e.y, 1e-7) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(a.roll, e.z, 1e-7) << e.x << " " << e.y << " " << e.z;
    }
    // Orientation -> angles -> library rotation gives the same rotation,
    // also exactly at pitch +-90 where only the angle sum is defined.
    const quat qs[] = {{0.1, 0.2, 0.3, 0.9},  {-0.7, 0.1, 0.6, -0.2},
                       {0.5, 0.5, 0.5, 0.5},  {std::sqrt(0.5), 0, 0, std::sqrt(0.5)},
                       {0.3, -0.6, 0.3, 0.6}, {0, 0, 1, 0}};
    for (quat q : qs) {
        q = replay::Normalized(q);
        const replay::Angles a = replay::ToAngles(q);
        EXPECT_LT(QuatDistance(rpy2quat_unity({a.pitch, a.yaw, a.roll}), q), 1e-12)
            << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST(ReplayAngles, ErrorSplitsHeadingFromInclination) {
    const quat truth = replay::Normalized({0.2, -0.1, 0.4, 0.8});
    const double h = 10.0 * PI / 360.0;
    struct Case {
        quat turn;  // applied in the reference frame: est = turn * truth
        int vertical;
        double total, heading, inclination;
    } cases[] = {
        {{0, 0, 0, 1}, 2, 0, 0, 0},
        {{0, 0, std::sin(h), std::cos(h)}, 2, 10, 10, 0},  // about the vertical Z
        {{std::sin(h), 0, 0, std::cos(h)}, 2, 10, 0, 10},  // about a horizontal axis
        {{0, std::sin(h), 0, std::cos(h)}, 1, 10, 10, 0},  // Y as the vertical
        {{0, 0, -1, 0}, 2, 180, 180, 0},                   // half turn: |w| = 0
    };
    for (const Case& c : cases) {
        const replay::AngleError e = replay::ErrorAngles(qqmul_unity(c.turn, truth), truth, c.vertical);
        EXPECT_NEAR(e.total, c.total, 1e-6);
        EXPECT_NEAR(e.heading, c.heading, 1e-6);
        EXPECT_NEAR(e.inclination, c.inclination, 1e-6);
    }
    // The sign of the quaternion does not matter.
    const quat neg = {-truth.x, -truth.y, -truth.z, -truth.w};
    EXPECT_NEAR(replay::ErrorAngles(neg, truth, 2).total, 0.0, 1e-6);
}

// Columns in a scrambled order with extra columns and truth as w first: the
// output matches feeding the same samples straight into Update.
TEST(ReplayTool, OutputMatchesDirectFeedingWhateverTheColumnOrder) {
    const std::vector<Sample> s = Motion(40);
    const quat truth = replay::Normalized({0.1, -0.2, 0.3, 0.9});
    std::string csv = "time_ms,mz,extra,gx,ax,qw,qz,ay,gz,qx,az,my,gy,qy,mx,note\n";
    for (const Sample& r : s)
        csv += std::to_string(r.t) + "," + Num(r.mag.z) + ",7," + Num(r.gyr.x) + "," + Num(r.acc.x) + "," +
               Num(truth.w) + "," + Num(truth.z) + "," + Num(r.acc.y) + "," + Num(r.gyr.z) + "," +
               Num(truth.x) + "," + Num(r.acc.z) + "," + Num(r.mag.y) + "," + Num(r.gyr.y) + "," +
               Num(truth.y) + "," + Num(r.mag.x) + ",x\n";
    const Result run = Replay(csv, "--acc-ref 0.1,-9.8,0.2 --mag-ref 0.05,-0.8,0.6");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = ParseCsv(run.out);
    ASSERT_EQ(rows.size(), s.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"time_ms", "qx", "qy", "qz", "qw", "sqx", "sqy", "sqz",
                                                 "sqw", "variance", "pitch", "yaw", "roll", "accepted"}));
    SetAccIdentity({0.1, -9.8, 0.2});
    SetMagIdentity({0.05, -0.8, 0.6});
    double sum[3] = {0, 0, 0}, smoothedSum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const quat q = Update(s[i].acc, s[i].gyr, s[i].mag, 10);  // first gap: the second row's
        const replay::AngleError e = replay::ErrorAngles(q, truth, 1);
        sum[0] += e.total * e.total, sum[1] += e.heading * e.heading, sum[2] += e.inclination * e.inclination;
        const State st = GetLastState();
        const double es = replay::ErrorAngles(st.qSmoothed, truth, 1).total;
        smoothedSum += es * es;
        const auto& f = rows[i + 1];
        ASSERT_EQ(f.size(), 14u);
        EXPECT_EQ(f[0], std::to_string(s[i].t));
        const double want[9] = {
            q.x, q.y, q.z, q.w, st.qSmoothed.x, st.qSmoothed.y, st.qSmoothed.z, st.qSmoothed.w, st.variance};
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(std::stod(f[1 + k]), want[k], 1e-8 * (1 + std::fabs(want[k])))
                << "row " << i << " col " << k;
        const replay::Angles a = replay::ToAngles(q);
        EXPECT_NEAR(std::stod(f[10]), a.pitch, 1e-5);
        EXPECT_NEAR(std::stod(f[11]), a.yaw, 1e-5);
        EXPECT_NEAR(std::stod(f[12]), a.roll, 1e-5);
        EXPECT_EQ(f[13], "1");
    }
    // The truth is scored against the same row over all rows (no moving
    // column), about the vertical nearest to the accelerometer reference.
    char want[200];
    std::snprintf(
        want, sizeof want,
        "RMS error over 40 rows (returned q scored; 0 without truth skipped; vertical y, truth lag 0): "
        "total %.3f deg, "
        "heading %.3f deg, inclination %.3f deg",
        std::sqrt(sum[0] / 40), std::sqrt(sum[1] / 40), std::sqrt(sum[2] / 40));
    EXPECT_NE(run.err.find(want), std::string::npos) << run.err << "\nwanted: " << want;

    // --score smoothed scores qSmoothed and says so.
    const Result smoothed = Replay(csv, "--acc-ref 0.1,-9.8,0.2 --mag-ref 0.05,-0.8,0.6 --score smoothed");
    std::snprintf(want, sizeof want,
                  "(qSmoothed scored; 0 without truth skipped; vertical y, truth lag 0): total %.3f deg",
                  std::sqrt(smoothedSum / 40));
    EXPECT_NE(smoothed.err.find(want), std::string::npos) << smoothed.err << "\nwanted: " << want;
}

// With settings the tool feeds the update with them, and says which.
TEST(ReplayTool, SettingsReachTheLibrary) {
    const std::vector<Sample> s = Motion(40);
    std::string csv = "time_ms,ax,ay,az,gx,gy,gz,mx,my,mz\n";
    for (const Sample& r : s) csv += ReadingsRow(r.t, r.acc, r.gyr, r.mag);
    const Result run = Replay(csv, "--time-unit ms --settings tracking --acc-window 3");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.err.find("settings: correction limit 5.7 deg/s, accelerometer length term off, windows 3 and 1"),
        std::string::npos)
        << run.err;
    TVE_Settings settings = tolvane::Estimator::TrackingSettings(1e3);
    settings.accWindow = 3;
    tolvane::Estimator e;
    ASSERT_EQ(e.SetSettings(settings), TVE_OK);
    const auto rows = ParseCsv(run.out);
    ASSERT_EQ(rows.size(), s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        const quat q = e.Update(s[i].acc, s[i].gyr, s[i].mag, 10);
        const double want[4] = {q.x, q.y, q.z, q.w};
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(std::stod(rows[i + 1][1 + k]), want[k]) << "row " << i << " col " << k;
    }
}

// Seconds with decimals, gyroscope in rad/s, magnetometer in microtesla:
// converted to whole milliseconds, degrees per millisecond and unit length.
TEST(ReplayTool, ConvertsTimeGyroscopeAndMagnetometerUnits) {
    const std::vector<Sample> s = Motion(25);
    const double kToRadPerS = 1000.0 / 57.29577951308232;
    std::string csv = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n";
    for (const Sample& r : s)
        csv += Num(r.t / 1000.0 + 5.0) + "," + Num(r.acc.x) + "," + Num(r.acc.y) + "," + Num(r.acc.z) + "," +
               Num(r.gyr.x * kToRadPerS) + "," + Num(r.gyr.y * kToRadPerS) + "," + Num(r.gyr.z * kToRadPerS) +
               "," + Num(r.mag.x * 45) + "," + Num(r.mag.y * 45) + "," + Num(r.mag.z * 45) + "\n";
    const Result run =
        Replay(csv, "--time-unit s --gap-unit ms --gyro-unit rad/s --mag-scale 45 --first-gap 7");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = ParseCsv(run.out);
    ASSERT_EQ(rows.size(), s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        const quat q = Update(s[i].acc, s[i].gyr, s[i].mag, i == 0 ? 7 : 10);
        EXPECT_NEAR(std::stod(rows[i + 1][1]), q.x, 1e-7) << i;
        EXPECT_NEAR(std::stod(rows[i + 1][4]), q.w, 1e-7) << i;
    }
}

TEST(ReplayTool, MalformedRowNamesFileLineAndColumn) {
    const std::string head = "t_us,ax,ay,az,gx,gy,gz,mx,my,mz,moving\n";
    const std::string good = "0,0,-9.8,0,0,0,0,0,-0.8,0.6,1\n";
    const struct {
        std::string row, message;
    } cases[] = {
        {"20,0,-9.8,0,0,0.1x,0,0,-0.8,0.6,1\n", ":4: column gy: not a number: '0.1x'"},
        {"20,0,-9.8,0,0,,0,0,-0.8,0.6,1\n", ":4: column gy: not a number: ''"},
        {"20,0,-9.8,0,0,0,0,0,-0.8\n", ":4: column mz: missing value"},
        {"20,0,-9.8,0,0,0,0,0,-0.8,0.6,1,9\n", ":4: column 12: extra field"},
        {"abc,0,-9.8,0,0,0,0,0,-0.8,0.6,1\n", ":4: column t_us: not a number: 'abc'"},
        {"20,0,-9.8,0,0,0,0,0,-0.8,0.6,yes\n", ":4: column moving: not a number: 'yes'"},
    };
    for (const auto& c : cases) {
        const Result run = Replay(head + good + "\n" + c.row + good, "", "bad.csv");
        EXPECT_EQ(run.status, 1) << c.row;
        EXPECT_NE(run.err.find("bad.csv" + c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << "no partial output";
    }
    const Result missing = Replay("t,ax,ay,az,gx,gy,gz,mx,my\n1,0,0,0,0,0,0,0,0\n", "", "bad.csv");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("header has no column mz"), std::string::npos) << missing.err;
}

// A repeated timestamp and readings the library refuses (NaN, infinite,
// beyond 1e30) are counted from what the library did and kept in the output
// with accepted 0; every row carries what the library returned, and a refused
// reading does not shorten the next gap. 200 rows more take the history ring
// past its size, where the record count stops growing.
TEST(ReplayTool, RefusedRowsAreCountedFromTheLibrary) {
    struct Fed {
        int64_t t;
        vec acc, gyr, mag;
    };
    std::vector<Fed> fed;
    const vec acc{0.1, -9.8, 0.2}, gyr{0.001, 0, 0}, mag{0.05, -0.8, 0.6};
    const double nan = std::nan(""), inf = HUGE_VAL;
    const int64_t times[] = {0, 10, 20, 20, 30, 40, 50, 60, 70};
    for (int64_t t : times) fed.push_back({t, acc, gyr, mag});
    fed[5].acc.x = nan;
    fed[6].gyr.y = 1e31;
    fed[7].mag.z = -inf;
    for (int i = 0; i < 200; ++i) fed.push_back({80 + 10 * i, acc, gyr, mag});
    std::string csv = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n";
    for (const Fed& f : fed) csv += ReadingsRow(f.t, f.acc, f.gyr, f.mag);
    const Result run = Replay(csv, "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("209 rows, 205 accepted, 4 rejected (1 non-positive time gap, 3 refused reading)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("first rejected row: line 5 (non-positive time gap 0)"), std::string::npos)
        << run.err;
    const auto rows = ParseCsv(run.out);
    ASSERT_EQ(rows.size(), fed.size() + 1);
    const int64_t gaps[] = {10, 10, 10, 0, 10, 10, 20, 30, 40};  // refused readings are not a time step
    for (size_t i = 0; i < fed.size(); ++i) {
        const quat q = Update(fed[i].acc, fed[i].gyr, fed[i].mag, i < 9 ? gaps[i] : 10);
        const bool accepted = i != 3 && (i < 5 || i > 7);
        EXPECT_EQ(rows[i + 1][13], accepted ? "1" : "0") << i;
        EXPECT_EQ(std::stod(rows[i + 1][1]), q.x) << i;
        EXPECT_EQ(std::stod(rows[i + 1][4]), q.w) << i;
    }
}

// A replay the library takes no row of fails; so do timestamps with
// fractions of their unit, unless a gap unit is chosen, and then rounding
// that changes gaps by more than 1 % is warned about.
TEST(ReplayTool, TimeUnitsThatLoseTheGapsAreCaught) {
    auto recording = [](const char* head, const std::vector<std::string>& stamps) {
        std::string csv = std::string(head) + ",ax,ay,az,gx,gy,gz,mx,my,mz\n";
        for (const std::string& t : stamps) csv += t + ",0.1,-9.8,0.2,0.001,0,0,0.05,-0.8,0.6\n";
        return csv;
    };
    const struct {
        std::vector<std::string> stamps;
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {{"5", "5", "5"}, "--first-gap 0", 1, "no row was accepted: every time gap is 0 or less"},
        {{}, "", 1, "no row was accepted: no data rows"},
        {{"0.01", "0.02", "0.03"},
         "",
         2,
         "fractions of their unit, and gaps are whole units (first at line 3: 0.01 becomes 0); name their "
         "unit "
         "with --time-unit and a finer unit for the gaps with --gap-unit"},
        {{"0.01", "0.02", "0.03"}, "--time-unit s --gap-unit us", 0, "3 rows, 3 accepted"},
        {{"10.0", "20.0", "30.0"}, "", 0, "3 rows, 3 accepted"},  // written as decimals, gaps still whole
        {{"0", "3500", "7000"},
         "--time-unit us --gap-unit ms",
         0,
         "warning: rounding to whole gap units changes 2 gaps by more than 1 % (first at line 3: 3.5 becomes "
         "4)"},
    };
    for (const auto& c : cases) {
        const Result run = Replay(recording("t", c.stamps), c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
