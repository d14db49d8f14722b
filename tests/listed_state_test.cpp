// What the list of exported entries says about the library's state: an entry
// listed as reading it changes none of it.
#include "test_support.h"
#include "tests/harness/listed_readers.h"

namespace {

using ListedEntries = LibraryTest;

TEST_F(ListedEntries, ReadersChangeNoGlobal) {
    // A history with two records and both calibrations taken.
    for (int64_t gap : {10, 12, 9}) Update({0.3, -9.7, 0.2}, {0.01, -0.02, 0.03}, {-0.4, 0.9, 0.1}, gap);
    SetIdentityAccordingToRecords();
    Update({0.2, -9.8, 0.4}, {0.02, 0.01, 0.0}, {-0.5, 0.85, 0.0}, 11);
    VisitListedReaders([](const char* name, auto reader) {
        const LibraryState before = CaptureLibraryState();
        (void)reader();
        const LibraryState after = CaptureLibraryState();
        const char* changed = FirstDifference(before, after);
        EXPECT_EQ(changed, nullptr) << name << " is listed as reading only, but changed " << changed;
    });
}

}  // namespace
