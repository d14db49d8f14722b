// Counts every heap allocation made by the process (malloc and its relatives,
// which operator new also ends in), so a measured loop can prove that the
// library allocates nothing.
#ifndef TOLVANE_BENCH_ALLOC_COUNTER_H
#define TOLVANE_BENCH_ALLOC_COUNTER_H

// Allocations so far; compare two readings around the code under test.
long AllocationCount();

#endif
