// The floor of an accepted update, to time against the update itself: the
// calls of the C math library that one update makes, with arguments of the
// same kind, and the update's count of arithmetic operations done in
// registers, with no loads, stores or moves in between.
#ifndef TOLVANE_BENCH_FLOOR_H
#define TOLVANE_BENCH_FLOOR_H

#include <vector>

#include "stream.h"

// Arguments of the math-library calls of one update.
struct FloorInputs {
    double halfAngle[3];    // sine and cosine each: the step's rotation
    double powBase[3];      // the variance growth (cubed), the two length deviations (to the 4th)
    double cosine[6];       // arc cosines: two sensor angles, three blends, the correction
    double blendWeight[3];  // the three spherical blends
    double tangent;         // the correction's turn
};

// Feeds the stream's samples through the library and derives, from the
// records each one leaves, the arguments its update gave the math library
// (those of the sensor angles, the rotation and the powers as the update
// forms them; those of the blends and the correction of the same kind).
std::vector<FloorInputs> CaptureFloorInputs(const std::vector<Sample>& stream);

// The floor of one update: the 22 math-library calls and the arithmetic
// operations of an accepted update that the look cache does not save.
double RunFloor(const FloorInputs& in);

#endif
