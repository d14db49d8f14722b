// What the list of exported entries says about the library's state: an entry
// listed as reading it changes none of it, and returns the value its
// TOLVANE_VALUE line names.
#include <cstring>
#include <set>
#include <string>

#include "test_support.h"
#include "tests/harness/listed_readers.h"
#include "tests/harness/listed_values.h"

namespace {

using ListedEntries = LibraryTest;

// A history with two records and both calibrations taken.
void RunAShortStream() {
    for (int64_t gap : {10, 12, 9}) Update({0.3, -9.7, 0.2}, {0.01, -0.02, 0.03}, {-0.4, 0.9, 0.1}, gap);
    SetIdentityAccordingToRecords();
    Update({0.2, -9.8, 0.4}, {0.02, 0.01, 0.0}, {-0.5, 0.85, 0.0}, 11);
}

// A state in which every number differs from every other and none is a
// float, so that a reader returning another part, or a part in the other
// precision, is told apart.
LibraryState DistinctState() {
    LibraryState s = LoadTimeLibraryState();
    double next = 0.1;
    const auto fill = [&next](auto& value) {
        double* words = reinterpret_cast<double*>(&value);
        for (size_t i = 0; i < sizeof value / sizeof(double); ++i, next += 1.0 / 3.0) {
            std::memcpy(&words[i], &next, sizeof next);
        }
    };
    for (int64_t k = 0; k < TOLVANE_HISTORY_SIZE; ++k) {
        fill(s.records[k]);
        s.records[k].reserved0 = 1000 + k;
    }
    s.newest = 57;
    s.secondNewest = 56;
    s.statesNum = TOLVANE_HISTORY_SIZE;
    fill(s.accOld), fill(s.gyrOld), fill(s.magOld), fill(s.accIdentity), fill(s.magIdentity);
    return s;
}

TEST_F(ListedEntries, ReadersChangeNoGlobal) {
    RunAShortStream();
    VisitListedReaders([](const char* name, auto reader) {
        const LibraryState before = CaptureLibraryState();
        (void)reader();
        const LibraryState after = CaptureLibraryState();
        const char* changed = FirstDifference(before, after);
        EXPECT_EQ(changed, nullptr) << name << " is listed as reading only, but changed " << changed;
    });
}

TEST(ListedValues, EveryReaderHasOneAndOnlyReadersHaveOne) {
    std::set<std::string> valued, readers;
    VisitValueNames([&valued](const char* name) {
        EXPECT_TRUE(valued.insert(name).second) << name << " has two TOLVANE_VALUE lines";
    });
    VisitListedReaders([&](const char* name, auto) {
        readers.insert(name);
        EXPECT_EQ(valued.count(name), 1u)
            << name << " is listed as reading the state, but interface/exports.def "
            << "names no value for it: add TOLVANE_VALUE(" << name << ", value, form) on the line after it";
    });
    for (const std::string& name : valued)
        EXPECT_EQ(readers.count(name), 1u)
            << name << " has a TOLVANE_VALUE line but is not listed as reading";
}

TEST_F(ListedEntries, ReadersReturnTheirListedValues) {
    int checked = 0;
    const auto check = [&checked](const char* name, const char* listed, bool matches) {
        EXPECT_TRUE(matches) << name << " does not return its listed value, " << listed;
        ++checked;
    };
    RestoreLibraryState(DistinctState());
    VisitListedValues(ViewOf(CaptureLibraryState()), check);
    ResetLibrary();
    RunAShortStream();
    VisitListedValues(ViewOf(CaptureLibraryState()), check);
    EXPECT_GT(checked, 0);
}

}  // namespace
