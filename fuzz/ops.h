// The fuzz target's operations: fixed codes from ops.def and the table that
// maps an input byte to one.
#ifndef TOLVANE_FUZZ_OPS_H
#define TOLVANE_FUZZ_OPS_H

#include <cstdint>

enum Op : uint8_t {
#define FUZZ_OP(code, enumerator, name) enumerator = code,
#include "fuzz/ops.def"
#undef FUZZ_OP
};

// Number of codes a byte can name; fixed, so that adding an operation never
// moves an existing one.
constexpr int kOpCodeSpace = 64;

// Which codes name an operation.
struct OpTable {
    bool used[kOpCodeSpace];
    bool valid;  // codes inside the space and none taken twice
};

constexpr OpTable MakeOpTable() {
    OpTable t = {};
    t.valid = true;
    const int codes[] = {
#define FUZZ_OP(code, enumerator, name) code,
#include "fuzz/ops.def"
#undef FUZZ_OP
    };
    for (const int code : codes) {
        if (code < 0 || code >= kOpCodeSpace || t.used[code]) {
            t.valid = false;
        } else {
            t.used[code] = true;
        }
    }
    return t;
}

constexpr OpTable kOpTable = MakeOpTable();
static_assert(kOpTable.valid, "fuzz/ops.def: every code must be unique and below kOpCodeSpace");

// The operation a byte names; false for a byte naming an unused code.
inline bool DecodeOp(uint8_t byte, Op* op) {
    const int code = byte % kOpCodeSpace;
    if (!kOpTable.used[code]) return false;
    *op = static_cast<Op>(code);
    return true;
}

#endif
