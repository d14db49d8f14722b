// A host that logs what it passes to the library while it runs, and the log
// replayed offline with the tool: the same orientation, smoothed orientation
// and variance to the last bit on every row, through either entry. The host
// works in its own units (g, deg/s, microtesla with a hard-iron offset, a
// nanosecond clock) and logs the values it passes after converting them, its
// gaps as running integer timestamps, its references with 17 significant
// digits (9 for floats) and the row it calibrates after.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/run_tool.hpp"
#include "tolvane/tolvane.hpp"

namespace {

using replay_test::Num;

std::string Num9(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

std::string Vec(vec v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }
std::string Vec(vecf v) { return Num9(v.x) + "," + Num9(v.y) + "," + Num9(v.z); }

// What the host saw online, per row: q, qSmoothed and variance as nine
// numbers, and whether the call made a record.
struct Online {
    std::vector<std::array<double, 9>> values;
    std::vector<bool> recorded;
};

struct HostRun {
    std::string log, replayArgs;
    Online online;
};

HostRun RunHost(bool singlePrecision) {
    const int kRows = 400, kCalibrateAfter = 150, kRepeatedStamp = 57;
    const int64_t firstGap = 2'501'234;
    const vec accRef{0.0123, -9.79, 0.051}, magRef{0.0436, -0.86, 0.51};
    SetAccIdentity(accRef);
    SetMagIdentity(magRef);
    HostRun h;
    h.replayArgs = "--first-gap " + std::to_string(firstGap) + " --acc-ref " + Vec(accRef) + " --mag-ref " +
                   Vec(magRef) + " --identity-at-row " + std::to_string(kCalibrateAfter) +
                   (singlePrecision ? " --float" : "");
    h.log = "t_ns,ax,ay,az,gx,gy,gz,mx,my,mz\n";
    int64_t clock = 1'700'000'000'123'456'789;
    for (int i = 0; i < kRows; ++i) {
        int64_t gap = i == 0 ? firstGap : 2'500'000 + (i * 7919) % 20'000 - 10'000;
        if (i == kRepeatedStamp) gap = 0;  // the clock repeats; the library refuses the call
        if (i > 0) clock += gap;
        // The sensor in its own units, converted as a host would.
        const double a = 0.01 * i;
        const vec accG{0.3 * std::sin(a), -std::cos(0.3 * a), 0.1 + 0.05 * std::sin(2 * a)};
        const vec gyroDps{40 * std::cos(a), -15.0, 25 * std::sin(1.7 * a)};
        const vec magUT{21 + 5 * std::sin(a), -38.0 + 3 * std::cos(a), 30 + std::sin(0.5 * a)};
        const vec hardIron{4.5, -2.25, 1.0};
        const vec acc{accG.x * 9.80665, accG.y * 9.80665, accG.z * 9.80665};
        const vec gyr{gyroDps.x / 1e9, gyroDps.y / 1e9, gyroDps.z / 1e9};  // degrees per ns
        const vec mag{(magUT.x - hardIron.x) / 48.0, (magUT.y - hardIron.y) / 48.0,
                      (magUT.z - hardIron.z) / 48.0};

        const State* const newestBefore = state;
        std::array<double, 9> v;
        if (singlePrecision) {
            const vecf af = tofvec(acc), gf = tofvec(gyr), mf = tofvec(mag);
            const quatf q = Update_f(af, gf, mf, gap);
            const Statef s = GetLastState_f();
            v = {q.x, q.y, q.z, q.w, s.qSmoothed.x, s.qSmoothed.y, s.qSmoothed.z, s.qSmoothed.w, s.variance};
            h.log += std::to_string(clock) + "," + Vec(af) + "," + Vec(gf) + "," + Vec(mf) + "\n";
        } else {
            const quat q = Update(acc, gyr, mag, gap);
            const State s = GetLastState();
            v = {q.x, q.y, q.z, q.w, s.qSmoothed.x, s.qSmoothed.y, s.qSmoothed.z, s.qSmoothed.w, s.variance};
            h.log += std::to_string(clock) + "," + Vec(acc) + "," + Vec(gyr) + "," + Vec(mag) + "\n";
        }
        h.online.values.push_back(v);
        h.online.recorded.push_back(state != newestBefore);
        if (i + 1 == kCalibrateAfter) SetIdentity();
    }
    return h;
}

void ExpectSameBitsOnEveryRow(bool singlePrecision) {
    const HostRun h = RunHost(singlePrecision);
    const replay_test::Result run = replay_test::Replay(h.log, h.replayArgs);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = replay_test::ParseCsv(run.out);
    ASSERT_EQ(rows.size(), h.online.values.size() + 1);
    for (size_t i = 0; i < h.online.values.size(); ++i) {
        const auto& f = rows[i + 1];
        ASSERT_EQ(f.size(), 14u);
        for (int k = 0; k < 9; ++k) {
            const std::string& text = f[1 + k];
            const double want = h.online.values[i][k];
            if (singlePrecision)
                EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(want))
                    << "row " << i << " col " << k;
            else
                EXPECT_EQ(std::strtod(text.c_str(), nullptr), want) << "row " << i << " col " << k;
        }
        EXPECT_EQ(f[13], h.online.recorded[i] ? "1" : "0") << "row " << i;
    }
    EXPECT_FALSE(h.online.recorded[57]);
}

TEST(ReplayBitExact, DoublePrecisionHostLog) { ExpectSameBitsOnEveryRow(false); }
TEST(ReplayBitExact, SinglePrecisionHostLog) { ExpectSameBitsOnEveryRow(true); }

}  // namespace
