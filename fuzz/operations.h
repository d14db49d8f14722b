// Runs the operations an input decodes to, checking the invariants after each.
#ifndef TOLVANE_FUZZ_OPERATIONS_H
#define TOLVANE_FUZZ_OPERATIONS_H

#include "fuzz/operands.h"

void RunOperations(Input& in);

#endif
