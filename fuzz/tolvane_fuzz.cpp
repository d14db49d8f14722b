// Fuzz target: decodes its input into a sequence of calls across the library's
// exported surface and checks the estimator's invariants after every call.
//
// Input format (every byte string is a valid input; a short input reads as
// zeros once it runs out):
//   op      := one byte naming an operation by its code modulo 64 (ops.def;
//              a byte naming an unused code is skipped), then its operands
//   double  := selector byte: < 0x80 a value from NASTY, < 0xc0 a small
//              integer step (int8 / 8), else eight raw bytes
//   vec     := selector byte modulo 8 (see ReadVec): raw components, zero,
//              a realistic reading, repeat or negate the previous vector of
//              the same role, a scaled reference, a poisoned or a nudged copy
//   gap     := selector byte: < 0xc0 a value from GAPS, else eight raw bytes
//   vecf    := selector byte: even a vec narrowed, odd twelve raw bytes
//
// Files: operands.* decode the bytes, ops.def/ops.h name the operations,
// operations.cpp runs and checks them, invariants.* hold the checks that
// apply after every call; the state harness (tests/harness/) restores the
// load-time state before every input.
#include <cstddef>
#include <cstdint>

#include "fuzz/invariants.h"
#include "fuzz/operations.h"
#include "tests/harness/library_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loadTimeChecked = (CheckLoadTimeState(), true);
    (void)loadTimeChecked;
    ResetLibrary();
    Input in(data, size);
    RunOperations(in);
    return 0;
}
