/*
 * Parses, prints and combines signed permutations of three axes, each held as a source index and a
 * sign per result component. ParseAxes turns text into that form, ApplyAxes uses it on a vector,
 * and composing, inverting and negating derive new permutations from given ones. The list of all
 * 48 is built once and shared, and AxesIndex searches it, so an index depends on the order in
 * which the list is built.
 */
#include "axes.hpp"

#include <vector>

namespace replay {

namespace {

double component(vec v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

}  // namespace

// Writes *out only on success. "y,x,-z" gives from {1, 0, 2} and sign {1, 1, -1}.
bool ParseAxes(const std::string& text, SignedAxes* out) {
    SignedAxes a;
    bool used[3] = {false, false, false};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The last name takes all the remaining text, so a fourth name is refused: "x,y,z,x"
        // leaves "z,x", which is not one letter.
        const size_t end = i < 2 ? text.find(',', pos) : text.size();
        if (end == std::string::npos) return false;
        std::string name = text.substr(pos, end - pos);
        a.sign[i] = 1;
        if (!name.empty() && (name[0] == '-' || name[0] == '+')) {
            a.sign[i] = name[0] == '-' ? -1 : 1;
            name.erase(0, 1);
        }
        if (name.size() != 1 || name[0] < 'x' || name[0] > 'z') return false;
        const int k = name[0] - 'x';
        if (used[k]) return false;
        used[k] = true;
        a.from[i] = k;
        pos = end + 1;
    }
    *out = a;
    return true;
}

std::string FormatAxes(const SignedAxes& a) {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        if (i) s += ',';
        if (a.sign[i] < 0) s += '-';
        s += static_cast<char>('x' + a.from[i]);
    }
    return s;
}

bool IsIdentity(const SignedAxes& a) {
    for (int i = 0; i < 3; ++i)
        if (a.from[i] != i || a.sign[i] != 1) return false;
    return true;
}

// For "y,x,-z" there is one inversion, giving -1, and the signs multiply to -1, so the result is
// +1.
int Determinant(const SignedAxes& a) {
    // Parity of the permutation times the product of the signs.
    int inversions = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (a.from[i] > a.from[j]) ++inversions;
    return (inversions % 2 ? -1 : 1) * a.sign[0] * a.sign[1] * a.sign[2];
}

vec ApplyAxes(const SignedAxes& a, vec v) {
    return {a.sign[0] * component(v, a.from[0]), a.sign[1] * component(v, a.from[1]),
            a.sign[2] * component(v, a.from[2])};
}

SignedAxes ComposeAxes(const SignedAxes& first, const SignedAxes& second) {
    SignedAxes c;
    for (int i = 0; i < 3; ++i) {
        // With first "y,z,x" and second "y,x,z", component 0 takes first.from[1] = 2, the original
        // z.
        c.from[i] = first.from[second.from[i]];
        c.sign[i] = second.sign[i] * first.sign[second.from[i]];
    }
    return c;
}

SignedAxes InverseAxes(const SignedAxes& a) {
    // a puts sign[i] * v[from[i]] at i, so the inverse puts it back at from[i].
    SignedAxes inv;
    // A sign undoes itself, so it only moves: "y,-z,x" becomes "z,x,-y".
    for (int i = 0; i < 3; ++i) {
        inv.from[a.from[i]] = i;
        inv.sign[a.from[i]] = a.sign[i];
    }
    return inv;
}

SignedAxes NegatedAxes(const SignedAxes& a) {
    SignedAxes n = a;
    for (int& s : n.sign) s = -s;
    return n;
}

const SignedAxes* AllSignedAxes() {
    static const std::vector<SignedAxes> all = [] {
        std::vector<SignedAxes> v;
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& p : perms)
            for (int signs = 0; signs < 8; ++signs) {
                SignedAxes a;
                for (int i = 0; i < 3; ++i) {
                    a.from[i] = p[i];
                    // Bit i of signs negates component i, so signs = 5 negates the first and
                    // third.
                    a.sign[i] = (signs >> i) & 1 ? -1 : 1;
                }
                v.push_back(a);
            }
        return v;
    }();
    return all.data();
}

// The index is 8 times the permutation's place plus the sign bits: "y,x,-z" gives 8 * 2 + 4 = 20.
// An entry not in the list gives -1.
int AxesIndex(const SignedAxes& a) {
    const SignedAxes* all = AllSignedAxes();
    for (int k = 0; k < 48; ++k) {
        bool same = true;
        for (int i = 0; i < 3; ++i) same = same && all[k].from[i] == a.from[i] && all[k].sign[i] == a.sign[i];
        if (same) return k;
    }
    return -1;
}

}  // namespace replay
