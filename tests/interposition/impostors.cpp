// A plug-in that carries functions of its own under every C++ name the library
// exports, as a plug-in with an older copy of the library linked in statically
// would. Each one does something conspicuously different from the library's:
// it returns NaNs, sevens or zeros and changes nothing. The definitions follow
// from the list of exported entries, so a new entry gets its impostor too,
// whatever its result type.
#include <cmath>
#include <cstring>
#include <tolvane/tolvane.hpp>

namespace {

const double NaN = std::nan("");

// A result of any other type: every byte 0x7f (3.4e38 as a float).
template <typename T>
T Conspicuous() {
    T t;
    std::memset(&t, 0x7f, sizeof t);
    return t;
}
template <>
void Conspicuous() {}
template <>
double Conspicuous() {
    return NaN;
}
template <>
vec Conspicuous() {
    return {NaN, NaN, NaN};
}
template <>
quat Conspicuous() {
    return {NaN, NaN, NaN, NaN};
}
template <>
vecf Conspicuous() {
    return {7.0f, 7.0f, 7.0f};
}
template <>
quatf Conspicuous() {
    return {0.0f, 0.0f, 0.0f, 0.0f};
}
template <>
State Conspicuous() {
    return {};
}
template <>
Statef Conspicuous() {
    return {};
}

}  // namespace

#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TOLVANE_IMPOSTOR_h(name, result, parameters)
#define TOLVANE_IMPOSTOR_hpp(name, result, parameters) \
    result name parameters { return Conspicuous<result>(); }
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    TOLVANE_IMPOSTOR_##header(name, result, parameters)
#include "interface/exports.def"
