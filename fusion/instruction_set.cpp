// Which instruction set the processor offers the update's steps.
#include "fusion/instruction_set.h"

#if TOLVANE_AVX_VARIANT
#include <cpuid.h>

#include <cstdint>

// Constant-initialised: nothing runs at load time. Threads that race on the
// first update each ask the processor and store the same answer.
signed char instructionSetInUse = static_cast<signed char>(InstructionSet::Unknown);

namespace {

// AVX needs the processor's support and the operating system's: it must save
// the full vector registers on a context switch (XCR0 bits 1 and 2, read with
// xgetbv, which the OSXSAVE flag says is available).
bool ProcessorRunsAvx() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
    uint32_t xcr0Low, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    return (xcr0Low & 0x6) == 0x6;
}

}  // namespace

InstructionSet DetectedInstructionSet() {
    const InstructionSet set = ProcessorRunsAvx() ? InstructionSet::Avx : InstructionSet::Baseline;
    __atomic_store_n(&instructionSetInUse, static_cast<signed char>(set), __ATOMIC_RELAXED);
    return set;
}

void UseInstructionSetForTesting(InstructionSet set) {
    if (set == InstructionSet::Avx && !ProcessorRunsAvx()) set = InstructionSet::Baseline;
    __atomic_store_n(&instructionSetInUse, static_cast<signed char>(set), __ATOMIC_RELAXED);
}
#endif
