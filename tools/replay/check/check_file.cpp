/*
 * Turns a recording into the rows a replay would feed and hands them to CheckRecording. CheckFile
 * keeps two copies of the recording, one as read and one with the units applied, and FedSamples
 * pairs them by row index, so both must hold the same rows in the same order.
 */
#include "check_file.hpp"

#include <cmath>

#include "replay/gaps.hpp"
#include "replay/gyro_bias.hpp"

namespace check {

namespace {

bool finite3(vec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::vector<Sample> FedSamples(const replay::Recording& raw, const replay::Recording& rec,
                               const replay::Options& opt, vec gyroBias) {
    std::vector<Sample> out;
    const replay::Row* last = nullptr;
    for (size_t i = 0; i < rec.rows.size(); ++i) {
        const replay::Row& r = rec.rows[i];
        if (!finite3(r.acc) || !finite3(r.gyr) || !finite3(r.mag)) continue;
        Sample s;
        s.line = r.line;
        // Measured from the last kept row, so a skipped row widens the step: times 0, 10 and 20
        // with a NaN reading at 10 give 20.
        s.timeStep = last ? r.td - last->td : 0.0;
        s.gap = last ? replay::GapBetween(*last, r, opt) : replay::FirstGap(rec, opt);
        s.acc = r.acc;
        s.gyr = r.gyr;
        s.mag = r.mag;
        const vec m = raw.rows[i].mag;
        s.magFile = {m.x - opt.magOffset.x, m.y - opt.magOffset.y, m.z - opt.magOffset.z};
        const vec g = raw.rows[i].gyr;
        s.gyrFile = {g.x - gyroBias.x, g.y - gyroBias.y, g.z - gyroBias.z};
        out.push_back(s);
        last = &r;
    }
    return out;
}

CheckResult CheckFile(const replay::Options& opt, std::string* biasNote, TrialsFor trials) {
    const replay::Recording raw = replay::ReadRecording(opt);
    replay::Recording rec = raw;
    const replay::GyroBias bias = replay::ChooseGyroBias(raw, opt);
    if (biasNote) *biasNote = bias.automatic ? replay::DescribeAutoBias(bias) : std::string();
    replay::ApplyUnits(rec, opt, bias.bias);
    TrialReplay trial;
    // Without truth columns trial stays empty, and judge_gyro then leaves both trial errors NaN.
    if (trials && raw.truthColumns) trial = trials(raw);
    return CheckRecording(static_cast<long>(rec.rows.size()), FedSamples(raw, rec, opt, bias.bias), opt,
                          replay::MagDivisor(raw, opt), bias.bias, trial);
}

}  // namespace check
