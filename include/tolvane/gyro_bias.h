/* Tolvane: the gyroscope's bias from a still period, on a live host.
 *
 * Header only (C99, needs libm); no library call. Feed every sample as it
 * arrives, in the units you read them in, with the time gap to the previous
 * sample in seconds (from the sensor's clock). The finder judges stillness
 * as the replay tool does (tolvane-replay --gyro-bias auto): a sample is still
 * when, over the window of 51 samples centred on it, both the accelerometer
 * and the magnetometer scatter little around their mean (the root of the
 * summed component variances at most 2 % of the mean's length for the
 * accelerometer, 5 % for the magnetometer) and the means of the window's two
 * halves differ in direction by at most 0.01 rad (accelerometer) and
 * 0.02 rad (magnetometer); a sensor that reads zero counts as still. The bias
 * is the mean gyroscope reading over the first run of still samples that
 * spans at least min_seconds (the tool takes 1 s).
 *
 *     TolvaneBiasFinder finder;
 *     TolvaneBiasFinderInit(&finder, 1.0);
 *     ... for each sample:
 *     if (TolvaneBiasFinderAdd(&finder, acc, gyr, mag, gap_seconds))
 *         bias = finder.bias;   (subtract it from every gyroscope reading)
 *
 * The result lags the samples by half a window (25 samples). Once the run
 * spans min_seconds, TolvaneBiasFinderAdd returns 1 and finder.bias is the mean
 * so far; it is refined while the device stays still and fixed once the run
 * ends. Call TolvaneBiasFinderInit again to look for another still period.
 * A sample with a reading that is not finite is skipped (its gap still
 * counts).
 */
#ifndef TOLVANE_GYRO_BIAS_H
#define TOLVANE_GYRO_BIAS_H

#include <math.h>
#include <string.h>

#include "tolvane/tolvane.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TOLVANE_BIAS_WINDOW 51

typedef struct TolvaneBiasFinder {
    /* The last TOLVANE_BIAS_WINDOW samples (a ring) and their times. */
    vec acc[TOLVANE_BIAS_WINDOW], gyr[TOLVANE_BIAS_WINDOW], mag[TOLVANE_BIAS_WINDOW];
    double seconds[TOLVANE_BIAS_WINDOW];
    int count; /* samples in the ring, up to TOLVANE_BIAS_WINDOW */
    int next;  /* the slot the next sample goes to */
    int started;
    double now; /* the time of the latest sample, from the first one's */
    double min_seconds;
    /* The current run of still samples: its first time and its gyroscope sum. */
    long run_length;
    double run_start;
    vec run_sum;
    /* 1 once a run has spanned min_seconds; then bias is its mean and
     * still_seconds the time it spans; done once that run has ended. */
    int found, done;
    vec bias;
    double still_seconds;
} TolvaneBiasFinder;

static inline void TolvaneBiasFinderInit(TolvaneBiasFinder* f, double min_seconds) {
    memset(f, 0, sizeof *f);
    f->min_seconds = min_seconds;
}

static inline double TolvaneBiasDot_(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/* Whether the n samples of a ring slice, oldest first at slot first, hold
 * still: the scatter around their mean and the turn between the means of
 * the first half (n / 2 samples) and the rest. */
static inline int TolvaneBiasWindowStill_(const vec* ring, int first, double max_scatter, double max_drift) {
    const int n = TOLVANE_BIAS_WINDOW, half = TOLVANE_BIAS_WINDOW / 2;
    const double reciprocal = 1.0 / n;
    vec sum = {0, 0, 0}, head = {0, 0, 0};
    double squares = 0, len, variance, c;
    vec mean, tail;
    int i;
    for (i = 0; i < n; ++i) {
        const vec v = ring[(first + i) % n];
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
        squares += TolvaneBiasDot_(v, v);
        if (i == half - 1) head = sum;
    }
    mean.x = sum.x * reciprocal;
    mean.y = sum.y * reciprocal;
    mean.z = sum.z * reciprocal;
    len = sqrt(TolvaneBiasDot_(mean, mean));
    if (!(len > 0)) return 1; /* a sensor that reads nothing does not move */
    variance = squares / n - TolvaneBiasDot_(mean, mean);
    if (variance < 0) variance = 0;
    if (sqrt(variance) > max_scatter * len) return 0;
    tail.x = sum.x - head.x;
    tail.y = sum.y - head.y;
    tail.z = sum.z - head.z;
    c = TolvaneBiasDot_(head, tail) / (sqrt(TolvaneBiasDot_(head, head)) * sqrt(TolvaneBiasDot_(tail, tail)));
    return acos(c < 1 ? c : 1) <= max_drift;
}

/* Takes one sample; returns 1 while a bias has been found (finder.bias). */
static inline int TolvaneBiasFinderAdd(TolvaneBiasFinder* f, vec acc, vec gyr, vec mag, double gap_seconds) {
    const int n = TOLVANE_BIAS_WINDOW;
    int oldest, centre, still;
    if (f->started && isfinite(gap_seconds)) f->now += gap_seconds;
    f->started = 1;
    if (!isfinite(acc.x) || !isfinite(acc.y) || !isfinite(acc.z) || !isfinite(gyr.x) || !isfinite(gyr.y) ||
        !isfinite(gyr.z) || !isfinite(mag.x) || !isfinite(mag.y) || !isfinite(mag.z))
        return f->found;
    f->acc[f->next] = acc;
    f->gyr[f->next] = gyr;
    f->mag[f->next] = mag;
    f->seconds[f->next] = f->now;
    f->next = (f->next + 1) % n;
    if (f->count < n) ++f->count;
    if (f->count < n || f->done) return f->found;

    /* The window is full: judge the sample at its centre. */
    oldest = f->next;
    centre = (oldest + n / 2) % n;
    still = TolvaneBiasWindowStill_(f->acc, oldest, 0.02, 0.01) &&
            TolvaneBiasWindowStill_(f->mag, oldest, 0.05, 0.02);
    if (!still) {
        if (f->found) f->done = 1; /* the run that gave the bias has ended */
        f->run_length = 0;
        return f->found;
    }
    if (f->run_length == 0) {
        f->run_start = f->seconds[centre];
        f->run_sum.x = f->run_sum.y = f->run_sum.z = 0;
    }
    ++f->run_length;
    f->run_sum.x += f->gyr[centre].x;
    f->run_sum.y += f->gyr[centre].y;
    f->run_sum.z += f->gyr[centre].z;
    if (f->seconds[centre] - f->run_start >= f->min_seconds) {
        f->found = 1;
        f->bias.x = f->run_sum.x / f->run_length;
        f->bias.y = f->run_sum.y / f->run_length;
        f->bias.z = f->run_sum.z / f->run_length;
        f->still_seconds = f->seconds[centre] - f->run_start;
    }
    return f->found;
}

#ifdef __cplusplus
}
#endif

#endif
