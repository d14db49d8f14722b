// Sample streams for the benchmarks and the instruction-count driver: the
// bundled recording when it is present, otherwise a deterministic synthetic
// motion in the library's units (gravity 9.8, unit magnetometer, degrees per
// millisecond, gaps in milliseconds).
#ifndef TOLVANE_BENCH_STREAM_H
#define TOLVANE_BENCH_STREAM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tolvane/tolvane.h"

struct Sample {
    vecf acc, gyr, mag;
    int64_t gap;  // difference to the previous timestamp, in the file's unit
};

// Reads a CSV with a header line: the first column is the timestamp, the
// sensor columns ax..mz are found by name, any other column is ignored. The
// first row takes the second row's gap. Returns false (with a message on
// standard error) when the file cannot be read or a row is malformed.
bool LoadRecording(const std::string& path, std::vector<Sample>* out);

// n samples, 10 ms apart with a little jitter, of a device turning smoothly
// in all three axes, with sensor noise, a gyroscope bias, a magnetic
// disturbance and a stretch at rest. The same n always gives the same stream.
std::vector<Sample> SynthesizeStream(size_t n);

// The recording named by TOLVANE_BENCH_RECORDING, else the bundled recording,
// else a 6000-sample synthetic stream; *source says which.
std::vector<Sample> DefaultStream(std::string* source);

#endif
