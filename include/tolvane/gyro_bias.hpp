// Tolvane: the gyroscope's bias from a still period, on a live host, in C++.
// Header only; the rules are those of tolvane/gyro_bias.h.
//
//     tolvane::GyroBiasFinder finder;          // a still run of 1 s
//     if (finder.Add(acc, gyr, mag, gapSeconds)) bias = finder.bias();
#ifndef TOLVANE_GYRO_BIAS_HPP
#define TOLVANE_GYRO_BIAS_HPP

#include "tolvane/gyro_bias.h"

namespace tolvane {

class GyroBiasFinder {
public:
    explicit GyroBiasFinder(double minSeconds = 1.0) { TolvaneBiasFinderInit(&f_, minSeconds); }
    // Takes one sample (gap to the previous one in seconds); true once a bias is found.
    bool Add(vec acc, vec gyr, vec mag, double gapSeconds) {
        return TolvaneBiasFinderAdd(&f_, acc, gyr, mag, gapSeconds) != 0;
    }
    bool found() const { return f_.found != 0; }
    // The mean gyroscope reading over the still run, in the units fed.
    vec bias() const { return f_.bias; }
    // The time the run spans, in seconds.
    double stillSeconds() const { return f_.still_seconds; }
    // Looks for another still period.
    void Restart() { TolvaneBiasFinderInit(&f_, f_.min_seconds); }

private:
    TolvaneBiasFinder f_;
};

}  // namespace tolvane

#endif
