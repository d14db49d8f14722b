// The header-only gyroscope-bias finder against the replay tool's still
// search (tools/replay/still.cpp), whose rules it repeats for live hosts.
#include "tolvane/gyro_bias.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "still.hpp"

namespace {

constexpr double kRate = 100.0;  // samples per second
constexpr vec kBias = {0.31, -0.22, 0.07};

struct Series {
    std::vector<vec> acc, gyr, mag;
    std::vector<double> seconds;
};

// Turning for 3 s, still (with sensor noise and a gyroscope bias) for
// stillSeconds, turning again for 3 s; magnetometer zero when withField is
// false. The noise is uniform, accNoise and magNoise wide per component.
Series MakeSeries(double stillSeconds, bool withField, double accNoise = 0.05, double magNoise = 0.01) {
    Series s;
    unsigned noise = 12345;
    const auto jitter = [&noise](double scale) {
        noise = noise * 1103515245u + 12345u;
        return scale * ((noise >> 8 & 0xffff) / 65535.0 - 0.5);
    };
    const int moving = static_cast<int>(3 * kRate), still = static_cast<int>(stillSeconds * kRate);
    for (int i = 0; i < 2 * moving + still; ++i) {
        const bool atRest = i >= moving && i < moving + still;
        const double a = atRest ? 0.0 : 0.02 * (i < moving ? i : i - still);  // radians
        s.acc.push_back(
            {9.8 * std::sin(a) + jitter(accNoise), -9.8 * std::cos(a) + jitter(accNoise), jitter(accNoise)});
        s.mag.push_back(withField ? vec{0.4 * std::cos(a) + jitter(magNoise), 0.1 + jitter(magNoise),
                                        0.9 * std::sin(a) + 0.3 + jitter(magNoise)}
                                  : vec{0, 0, 0});
        const double rate = atRest ? 0.0 : 0.02 * kRate * 57.29577951308232;
        s.gyr.push_back({kBias.x + jitter(0.02), kBias.y + rate + jitter(0.02), kBias.z + jitter(0.02)});
        s.seconds.push_back(i / kRate);
    }
    return s;
}

struct Found {
    bool found;
    vec bias;
    double seconds;
};

// The tool's verdicts row by row, and its rule for 'auto': the first whole run
// of still rows whose times span at least a second.
struct StillRun {
    bool found = false;
    size_t first = 0, last = 0;
};

StillRun FirstStillRun(const Series& s) {
    const std::vector<bool> still = replay::FindStillRows(s.acc, s.mag);
    StillRun run;
    for (size_t i = 0; i <= still.size(); ++i) {
        if (i < still.size() && still[i]) {
            if (!run.found) run = {true, i, i};
            run.last = i;
        } else if (run.found) {
            if (s.seconds[run.last] - s.seconds[run.first] >= 1.0) return run;
            run = {};
        }
    }
    return {};
}

Found ByTheTool(const Series& s) {
    const StillRun p = FirstStillRun(s);
    if (!p.found) return {false, {}, 0};
    vec sum = {0, 0, 0};
    for (size_t k = p.first; k <= p.last; ++k)
        sum = {sum.x + s.gyr[k].x, sum.y + s.gyr[k].y, sum.z + s.gyr[k].z};
    const double n = static_cast<double>(p.last - p.first + 1);
    return {true, {sum.x / n, sum.y / n, sum.z / n}, s.seconds[p.last] - s.seconds[p.first]};
}

Found ByTheFinder(const Series& s) {
    tolvane::GyroBiasFinder finder(1.0);
    for (size_t i = 0; i < s.acc.size(); ++i) finder.Add(s.acc[i], s.gyr[i], s.mag[i], 1.0 / kRate);
    return {finder.found(), finder.bias(), finder.stillSeconds()};
}

TEST(GyroBiasFinder, FindsTheToolsStillPeriodAndBias) {
    for (const bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "nine axes" : "no magnetometer");
        const Series s = MakeSeries(2.5, withField);
        const Found tool = ByTheTool(s), finder = ByTheFinder(s);
        ASSERT_TRUE(tool.found);
        ASSERT_TRUE(finder.found);
        EXPECT_EQ(finder.bias.x, tool.bias.x);
        EXPECT_EQ(finder.bias.y, tool.bias.y);
        EXPECT_EQ(finder.bias.z, tool.bias.z);
        EXPECT_NEAR(finder.seconds, tool.seconds, 1e-9);
        EXPECT_NEAR(finder.bias.y, kBias.y, 0.005);
    }
}

// Noise on either side of each sensor's scatter limit: the two agree on
// whether the device held still, and on the bias.
TEST(GyroBiasFinder, AgreesWithTheToolAcrossTheScatterLimits) {
    const double accNoise[] = {0.3, 0.375, 0.385, 0.45};   // the tool's limit lies between 0.375 and 0.385
    const double magNoise[] = {0.03, 0.047, 0.051, 0.07};  // and between 0.047 and 0.051
    int found = 0, cases = 0;
    for (const double a : accNoise) {
        for (const double m : magNoise) {
            SCOPED_TRACE(testing::Message() << "noise " << a << ", " << m);
            const Series s = MakeSeries(2.5, true, a, m);
            const Found tool = ByTheTool(s), finder = ByTheFinder(s);
            ASSERT_EQ(finder.found, tool.found);
            if (tool.found) {
                EXPECT_EQ(finder.bias.x, tool.bias.x);
            }
            found += tool.found;
            ++cases;
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, cases);
}

TEST(GyroBiasFinder, FindsNothingWithoutAStillSecond) {
    for (const double stillSeconds : {0.0, 0.6}) {
        const Series s = MakeSeries(stillSeconds, true);
        EXPECT_FALSE(ByTheTool(s).found);
        EXPECT_FALSE(ByTheFinder(s).found);
    }
}

TEST(GyroBiasFinder, ReportsOnceTheRunSpansTheTimeAndSkipsBadSamples) {
    Series s = MakeSeries(2.5, true);
    s.acc[310].x = NAN;  // skipped; its gap still counts
    tolvane::GyroBiasFinder finder(1.0);
    size_t first = 0;
    for (size_t i = 0; i < s.acc.size() && first == 0; ++i)
        if (finder.Add(s.acc[i], s.gyr[i], s.mag[i], 1.0 / kRate)) first = i;
    // The still run starts at sample 300 plus half a window of lag; one
    // second later it is reported.
    EXPECT_NEAR(static_cast<double>(first), 300 + 25 + kRate, 30);
    finder.Restart();
    EXPECT_FALSE(finder.found());
}

}  // namespace
