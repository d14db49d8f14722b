/*
 * Copies the library's exported globals into a plain value and back, and turns such a value into
 * named bytes for comparing and hashing. Capture and restore name each global by hand, while the
 * byte forms and the comparison go through VisitLibraryState, so a new global needs a line in all
 * three places.
 */
#include "tests/harness/library_state.h"

#include <cstring>

namespace {

// Compares bits, not values: 0.0 and -0.0 differ, while a NaN matches a NaN of the same pattern.
template <typename T>
bool SameFieldBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Goes member by member, so padding in a window cannot make equal windows differ.
template <int N>
bool SameFieldBytes(const FilterWindow<N>& a, const FilterWindow<N>& b) {
    return SameFieldBytes(a.weights, b.weights) && SameFieldBytes(a.samples, b.samples) && a.count == b.count;
}

LibraryState MakeLoadTimeState() {
    LibraryState s;
    // All-zero bits are also 0.0, so only the ring positions and the references need assigning
    // afterwards.
    std::memset(&s, 0, sizeof s);
    s.newest = TOLVANE_HISTORY_SIZE - 1;
    s.secondNewest = TOLVANE_HISTORY_SIZE - 2;
    s.accIdentity = {0.0, -1.0, 0.0};
    s.magIdentity = {-0.4472135955, 0.894427191, 0.0};
    return s;
}

}  // namespace

const LibraryState& LoadTimeLibraryState() {
    static const LibraryState loaded = MakeLoadTimeState();
    return loaded;
}

LibraryState CaptureLibraryState() {
    LibraryState s;
    std::memcpy(s.records, States, sizeof States);
    // An index stays meaningful in a copied snapshot; restoring turns it back into a pointer into
    // the live ring.
    s.newest = state - States;
    s.secondNewest = last - States;
    s.statesNum = statesNum;
    s.accOld = AccOld;
    s.gyrOld = GyrOld;
    s.magOld = MagOld;
    s.timeGapOld = TimeGapOld;
    s.accfilter = accfilter;
    s.magfilter = magfilter;
    s.accIdentity = AccIdentity;
    s.magIdentity = MagIdentity;
    return s;
}

void RestoreLibraryState(const LibraryState& s) {
    std::memcpy(States, s.records, sizeof States);
    state = &States[s.newest];
    last = &States[s.secondNewest];
    statesNum = s.statesNum;
    AccOld = s.accOld;
    GyrOld = s.gyrOld;
    MagOld = s.magOld;
    TimeGapOld = s.timeGapOld;
    accfilter = s.accfilter;
    magfilter = s.magfilter;
    AccIdentity = s.accIdentity;
    MagIdentity = s.magIdentity;
}

std::vector<NamedBytes> LibraryStateFields(const LibraryState& s) {
    std::vector<NamedBytes> fields;
    VisitLibraryState(
        [&fields](const char* name, const auto& field) {
            fields.push_back({name, FieldBytes(field)});
        },
        s);
    return fields;
}

std::string LibraryStateBytes(const LibraryState& s) {
    std::string bytes;
    for (const NamedBytes& field : LibraryStateFields(s)) bytes += field.bytes;
    return bytes;
}

const char* FirstDifference(const LibraryState& a, const LibraryState& b) {
    const char* differs = nullptr;
    VisitLibraryState(
        [&differs](const char* name, const auto& x, const auto& y) {
            // Visiting continues after a mismatch, so the null check is what keeps the first name.
            if (differs == nullptr && !SameFieldBytes(x, y)) differs = name;
        },
        a, b);
    return differs;
}

uint64_t HashBytes(const std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    // Reading as unsigned char matters: a sign-extended byte of 0x80 or more would flip the upper
    // bits of h too.
    for (const unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}
