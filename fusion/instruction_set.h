// The instruction set the update's two heavy steps run in. On x86-64 (GCC
// builds) each of them is compiled twice from one body: for the baseline
// instruction set and with the AVX encodings, whose three-operand arithmetic
// needs no register copy before each operation. The operations, their operands and their order
// are the same in both (no fused multiply-add: -ffp-contract=off, and AVX
// alone has none), so every result is the same bit for bit; the AVX form only
// runs fewer instructions. Which one runs is decided on the first update, not
// at load time, from what the processor and the operating system support.
#ifndef TOLVANE_FUSION_INSTRUCTION_SET_H
#define TOLVANE_FUSION_INSTRUCTION_SET_H

// GCC only: clang flattens one level deep, so a body inlined into a
// flattened function would keep its own calls.
#if defined(__x86_64__) && !defined(__clang__)
#define TOLVANE_AVX_VARIANT 1
// A step's body, and the two functions it is inlined into (flattened:
// everything the body calls inline is compiled with their instruction set).
#define TOLVANE_STEP_BODY inline __attribute__((always_inline))
#define TOLVANE_BASELINE_CODE __attribute__((flatten, noinline))
#define TOLVANE_AVX_CODE __attribute__((target("avx"), flatten, noinline))

enum class InstructionSet : signed char { Unknown, Baseline, Avx };

// The set the steps use; the processor is asked once, on the first call.
InstructionSet DetectedInstructionSet();
inline bool UseAvxCode() {
    extern signed char instructionSetInUse;  // an InstructionSet
    const auto set = static_cast<InstructionSet>(__atomic_load_n(&instructionSetInUse, __ATOMIC_RELAXED));
    if (__builtin_expect(set == InstructionSet::Avx, 1)) return true;
    return set == InstructionSet::Unknown && DetectedInstructionSet() == InstructionSet::Avx;
}

// Tests only: makes the steps use set (Baseline, or Avx where the processor
// has it; Unknown asks the processor again).
void UseInstructionSetForTesting(InstructionSet set);
#else
#define TOLVANE_AVX_VARIANT 0
// A step's body, flattened: the steps it calls are inlined into it.
#define TOLVANE_STEP_BODY __attribute__((flatten))
#endif

#endif
