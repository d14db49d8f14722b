// What every reader of the list of exported entries (interface/exports.def)
// returns, by its TOLVANE_VALUE line: a part of the tests' view of the state,
// exact or narrowed to single precision. The unit tests and the fuzz target
// call each reader and compare.
#ifndef TOLVANE_TESTS_HARNESS_LISTED_VALUES_H
#define TOLVANE_TESTS_HARNESS_LISTED_VALUES_H

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "tests/harness/library_state.h"

// The parts of a state a reader may return, under the names the list uses.
struct ReaderView {
    State newest, secondNewest;  // the records *state and *last
    vec AccOld, GyrOld, MagOld;
    vec AccIdentity, MagIdentity;
};

inline ReaderView ViewOf(const LibraryState& s) {
    return {s.records[s.newest], s.records[s.secondNewest], s.accOld, s.gyrOld, s.magOld, s.accIdentity,
            s.magIdentity};
}

// The forms of a listed value.
namespace listed_form {

template <typename T>
T exact(const T& v) {
    return v;
}
inline float narrowed(double d) { return static_cast<float>(d); }
inline vecf narrowed(const vec& v) { return {narrowed(v.x), narrowed(v.y), narrowed(v.z)}; }
inline quatf narrowed(const quat& q) { return {narrowed(q.x), narrowed(q.y), narrowed(q.z), narrowed(q.w)}; }
// A record's reserved word is kept and its padding is zero.
inline Statef narrowed(const State& s) {
    Statef r;
    std::memset(&r, 0, sizeof r);
    r.reserved0 = s.reserved0;
    r.acc = narrowed(s.acc);
    r.accFiltered = narrowed(s.accFiltered);
    r.reserved1 = narrowed(s.reserved1);
    r.gyr = narrowed(s.gyr);
    r.mag = narrowed(s.mag);
    r.magFiltered = narrowed(s.magFiltered);
    r.q = narrowed(s.q);
    r.qSmoothed = narrowed(s.qSmoothed);
    r.variance = narrowed(s.variance);
    return r;
}

}  // namespace listed_form

// A listed value of a reader's result type, or the build stops naming it.
#define TOLVANE_VALUE(name, value, form)                                                                \
    static_assert(std::is_same_v<decltype(name()),                                                      \
                                 decltype(listed_form::form(std::declval<const ReaderView&>().value))>, \
                  #name "'s listed value " #value " " #form " is not of its result type");
#include "interface/exports.def"

// The same value: every number of the same bits, or both NaN (a narrowed NaN's
// payload may change).
inline bool SameNumber(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameNumber(float a, float b) {
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}
template <typename V>
bool SameVector(const V& a, const V& b) {
    return SameNumber(a.x, b.x) && SameNumber(a.y, b.y) && SameNumber(a.z, b.z);
}
inline bool SameValue(const vec& a, const vec& b) { return SameVector(a, b); }
inline bool SameValue(const vecf& a, const vecf& b) { return SameVector(a, b); }
inline bool SameValue(const quat& a, const quat& b) { return SameVector(a, b) && SameNumber(a.w, b.w); }
inline bool SameValue(const quatf& a, const quatf& b) { return SameVector(a, b) && SameNumber(a.w, b.w); }
inline bool SameValue(double a, double b) { return SameNumber(a, b); }
inline bool SameValue(float a, float b) { return SameNumber(a, b); }
template <typename Record>
bool SameRecord(const Record& a, const Record& b) {
    return a.reserved0 == b.reserved0 && SameValue(a.acc, b.acc) && SameValue(a.accFiltered, b.accFiltered) &&
           SameNumber(a.reserved1, b.reserved1) && SameValue(a.gyr, b.gyr) && SameValue(a.mag, b.mag) &&
           SameValue(a.magFiltered, b.magFiltered) && SameValue(a.q, b.q) &&
           SameValue(a.qSmoothed, b.qSmoothed) && SameNumber(a.variance, b.variance);
}
inline bool SameValue(const State& a, const State& b) { return SameRecord(a, b); }
inline bool SameValue(const Statef& a, const Statef& b) { return SameRecord(a, b); }

// Calls visit(name, listed, matches) for every TOLVANE_VALUE line, in the
// list's order: listed is the line's value and form as text, matches whether
// the reader, called now, returns that value of view.
template <typename Visit>
void VisitListedValues(const ReaderView& view, Visit&& visit) {
#define TOLVANE_VALUE(name, value, form) \
    visit(#name, #value " " #form, SameValue(name(), listed_form::form(view.value)));
#include "interface/exports.def"
}

// Calls visit(name) for every TOLVANE_VALUE line.
template <typename Visit>
void VisitValueNames(Visit&& visit) {
#define TOLVANE_VALUE(name, value, form) visit(#name);
#include "interface/exports.def"
}

#endif
