// The update step gives the same bits in each instruction set it is compiled
// for: the same stream, fed once per set, leaves the same records behind.
#include "fusion/instruction_set.h"

#if TOLVANE_AVX_VARIANT
#include <string>

#include "fusion/settings.h"
#include "fusion/storage.h"
#include "test_support.h"
#include "tests/estimator_object.h"

namespace {

// Turning motion with the readings that take the steps' rare branches: a
// compass reading zero, exact rest (0/0 weights), gravity along the field,
// opposite it, along +z and -z (the looks' half turns), a reading the step
// refuses, and calibrations in between.
template <class Store>
std::string Feed(Store st) {
    std::string out;
    for (int i = 0; i < 600; ++i) {
        const double t = i * 0.01;
        vec acc = {9.8 * std::sin(t), -9.8 * std::cos(t), 0.3 * std::sin(3 * t)};
        vec mag = {0.4 * std::cos(2 * t), 0.5, -0.6 * std::sin(t)};
        const vec gyr = {20 * std::sin(t), 15 * std::cos(2 * t), 5};
        switch (i % 50) {
            case 10:
                mag = {0, 0, 0};
                break;
            case 11:
                acc = {0, -9.8, 0}, mag = {0, -1, 0};
                break;
            case 12:
                acc = {0, -9.8, 0}, mag = {0, 1, 0};
                break;
            case 13:
                acc = {0, 0, 9.8};
                break;
            case 14:
                acc = {0, 0, -9.8};
                break;
            case 15:
                acc = {NAN, 0, 0};
                break;
            case 20:
                SetIdentity(st);
                break;
        }
        const vec rest = {0, 0, 0};
        const quat q = i % 50 >= 30 && i % 50 < 34 ? o0Update(st, {0, -9.8, 0}, rest, {0, 1, 0}, 10)
                                                   : o0Update(st, acc, gyr, mag, 10);
        AppendBytes(out, q);
        AppendBytes(out, GetLastState(st));
    }
    return out;
}

class InstructionSets : public LibraryTest {
protected:
    void TearDown() override { UseInstructionSetForTesting(InstructionSet::Unknown); }

    // The stream fed once in each set, through the plain entries and through
    // an object with the tracking settings.
    template <class Run>
    void ExpectSameInEachSet(Run run) {
        UseInstructionSetForTesting(InstructionSet::Baseline);
        const std::string baseline = run();
        UseInstructionSetForTesting(InstructionSet::Avx);
        EXPECT_TRUE(baseline == run());
    }
};

TEST_F(InstructionSets, PlainEntriesGiveTheSameBits) {
    ExpectSameInEachSet([] {
        ResetLibrary();
        return Feed(GlobalStorage{});
    });
}

TEST_F(InstructionSets, ObjectWithSettingsGivesTheSameBits) {
    ExpectSameInEachSet([] {
        FusionSettings tracking;
        EXPECT_TRUE(TrackingSettings(1000.0, &tracking));
        Object object(tracking);
        return Feed(object.storage());
    });
}

}  // namespace
#endif
