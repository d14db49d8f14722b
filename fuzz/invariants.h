// The fuzz target's invariant checks: a broken one aborts with its message.
#ifndef TOLVANE_FUZZ_INVARIANTS_H
#define TOLVANE_FUZZ_INVARIANTS_H

#include <cstdint>

#include "tests/harness/library_state.h"

[[noreturn]] void Fail(const char* what);
inline void Require(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// The call since the snapshot before left every global as it was.
void RequireUnchanged(const LibraryState& before, const char* what);

// Ring pointers, counters and the records taken so far, after `accepted`
// update calls took a record.
void CheckInvariants(int64_t accepted);

// Once per process: the globals as loaded are the harness's load-time values,
// or every later input would start from a state no host ever sees. Also runs
// the diagnostics, which take no input (and log a line).
void CheckLoadTimeState();

#endif
