// A signed permutation of the three sensor axes, as the --gyro-axes option
// writes it: "y,x,-z" means the corrected vector is (v.y, v.x, -v.z).
#ifndef TOLVANE_TOOLS_AXES_HPP
#define TOLVANE_TOOLS_AXES_HPP

#include <string>

#include "tolvane/tolvane.hpp"

namespace replay {

struct SignedAxes {
    int from[3] = {0, 1, 2};  // component i of the result takes component from[i]
    int sign[3] = {1, 1, 1};  // ... multiplied by sign[i]
};

// Parses three signed names from x, y, z, each used once; false on anything else.
bool ParseAxes(const std::string& text, SignedAxes* out);
std::string FormatAxes(const SignedAxes& a);
bool IsIdentity(const SignedAxes& a);
int Determinant(const SignedAxes& a);  // +1 or -1; -1 for a mirrored frame
vec ApplyAxes(const SignedAxes& a, vec v);
// The permutation that applies first, then second.
SignedAxes ComposeAxes(const SignedAxes& first, const SignedAxes& second);
// The permutation that undoes a.
SignedAxes InverseAxes(const SignedAxes& a);
// a followed by a change of every sign.
SignedAxes NegatedAxes(const SignedAxes& a);
// All 48 signed permutations, the identity first.
const SignedAxes* AllSignedAxes();
// The index of a into AllSignedAxes().
int AxesIndex(const SignedAxes& a);

}  // namespace replay

#endif
