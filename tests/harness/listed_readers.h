// The entries that the list of exported entries (interface/exports.def) marks
// as reading the library's state without changing it, for checks that they
// keep their word.
#ifndef TOLVANE_TESTS_HARNESS_LISTED_READERS_H
#define TOLVANE_TESTS_HARNESS_LISTED_READERS_H

#include "tolvane/tolvane.hpp"

// Calls visit(name, function) for every listed reader, in the list's order.
template <typename Visit>
void VisitListedReaders(Visit&& visit) {
#define TOLVANE_READER_reads(name) visit(#name, &name);
#define TOLVANE_READER_writes(name)
#define TOLVANE_READER_none(name)
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    TOLVANE_READER_##state(name)
#include "interface/exports.def"
#undef TOLVANE_READER_reads
#undef TOLVANE_READER_writes
#undef TOLVANE_READER_none
}

#endif
