// The library's whole global state, seen through the exported globals only:
// the values a fresh load holds, a snapshot by value, restoring one, and a
// byte form for comparing and hashing. The unit tests, the fuzz target and the
// replay digest all use this one list, so a new global is added here once.
#ifndef TOLVANE_TESTS_HARNESS_LIBRARY_STATE_H
#define TOLVANE_TESTS_HARNESS_LIBRARY_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tolvane/tolvane.hpp"

// Every exported global by value; the two ring pointers as indices into States.
struct LibraryState {
    State records[TOLVANE_HISTORY_SIZE];
    int64_t newest;        // state - States
    int64_t secondNewest;  // last - States
    int32_t statesNum;
    vec accOld, gyrOld, magOld;
    int64_t timeGapOld;
    FilterWindow<5> accfilter;
    FilterWindow<10> magfilter;
    vec accIdentity, magIdentity;
};

// Calls visit(name, field of each state...) for every field, in one fixed
// order, under the name of the exported global it mirrors.
template <typename Visit, typename... S>
void VisitLibraryState(Visit&& visit, S&... s) {
    visit("States", s.records...);
    visit("state", s.newest...);
    visit("last", s.secondNewest...);
    visit("statesNum", s.statesNum...);
    visit("AccOld", s.accOld...);
    visit("GyrOld", s.gyrOld...);
    visit("MagOld", s.magOld...);
    visit("TimeGapOld", s.timeGapOld...);
    visit("accfilter", s.accfilter...);
    visit("magfilter", s.magfilter...);
    visit("AccIdentity", s.accIdentity...);
    visit("MagIdentity", s.magIdentity...);
}

// The values the globals hold when the library has just been loaded.
const LibraryState& LoadTimeLibraryState();
LibraryState CaptureLibraryState();
void RestoreLibraryState(const LibraryState& s);
// Puts every global back to its load-time value.
inline void ResetLibrary() { RestoreLibraryState(LoadTimeLibraryState()); }

// The members' bytes in visiting order, without padding. Two states are the
// same exactly when these are.
template <typename T>
std::string FieldBytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
template <int N>
std::string FieldBytes(const FilterWindow<N>& w) {
    return FieldBytes(w.weights) + FieldBytes(w.samples) + FieldBytes(w.count);
}
struct NamedBytes {
    const char* name;
    std::string bytes;
};
std::vector<NamedBytes> LibraryStateFields(const LibraryState& s);
std::string LibraryStateBytes(const LibraryState& s);
// The name of the first global whose bytes differ, or nullptr when none does.
const char* FirstDifference(const LibraryState& a, const LibraryState& b);
// 64-bit FNV-1a of the bytes.
uint64_t HashBytes(const std::string& bytes);

#endif
