// Coverage pass: calls every function interface/exports.def lists, with
// pseudo-random arguments of the listed types, for a number of rounds, and
// prints one 64-bit digest of every value returned and of the globals after
// each round. The calls follow from the list, so a new entry is exercised here
// without an edit and without changing the pinned replay digest.
//
// An entry listed as reading the state or touching none of it must leave
// every global unchanged; the pass stops with the entry's name if one does.
// The digest is not pinned: scripts/stages/20-aarch64.sh compares it between
// the x86-64 and 64-bit Arm builds.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>

#include "tests/digest/stream_digest.h"

namespace {

template <typename T>
struct Tag {};

constexpr int kScratch = 8;  // slots of the scratch smoothing window

class Pass {
public:
    // Calls the function once with arguments drawn in order, hashes its
    // result, and checks the state where the list says it must not change.
    template <typename R, typename... A>
    void Exercise(const char* name, const char* state, R (*function)(A...)) {
        const std::tuple<A...> arguments{Draw(Tag<A>{})...};  // braces: drawn left to right
        const LibraryState before = CaptureLibraryState();
        if constexpr (std::is_void_v<R>) {
            std::apply(function, arguments);
        } else {
            Hash(std::apply(function, arguments));
        }
        RequireUnchanged(name, state, before);
        ++calls_;
    }

    template <typename C, typename R>
    void ExerciseMethod(const char* name, const char* state, R (C::*method)()) {
        const LibraryState before = CaptureLibraryState();
        C object;
        (void)(object.*method)();  // not hashed: the diagnostic names the build's processor
        RequireUnchanged(name, state, before);
        ++calls_;
    }

    void List(std::FILE* listing) { digest_.listing = listing; }
    void EndRound() { HashGlobals(digest_); }
    void Print(int entries) const {
        std::printf("entry coverage digest: %016" PRIx64 " (%d entries, %ld calls)\n", digest_.h, entries,
                    calls_);
    }

private:
    static void RequireUnchanged(const char* name, const char* state, const LibraryState& before) {
        if (std::string(state) == "writes") return;
        const LibraryState after = CaptureLibraryState();
        if (const char* changed = FirstDifference(before, after)) {
            std::printf("%s is listed in interface/exports.def as state '%s', but changed %s\n", name, state,
                        changed);
            std::exit(1);
        }
    }

    // Readings around their expected magnitudes, now and then exact zeros.
    double Component() { return rng_.chance(0.05) ? 0.0 : 12.0 * rng_.symmetric(); }
    vec Draw(Tag<vec>) {
        const double x = Component(), y = Component(), z = Component();
        return {x, y, z};
    }
    vecf Draw(Tag<vecf>) { return tofvec(Draw(Tag<vec>{})); }
    quat Draw(Tag<quat>) {
        const vec v = Draw(Tag<vec>{});
        return {v.x, v.y, v.z, rng_.symmetric()};
    }
    quatf Draw(Tag<quatf>) { return tofquat(Draw(Tag<quat>{})); }
    double Draw(Tag<double>) { return 1.5 * rng_.symmetric(); }
    int64_t Draw(Tag<int64_t>) { return rng_.chance(0.05) ? -rng_.below(3) : 1 + rng_.below(30); }
    int Draw(Tag<int>) { return rng_.below(kScratch + 1); }  // a window size: 0 .. kScratch
    double* Draw(Tag<double*>) { return scratchWeights_; }
    vec* Draw(Tag<vec*>) { return scratchSamples_; }
    int* Draw(Tag<int*>) { return &scratchCount_; }

    void Hash(double x) { digest_.d(x); }
    void Hash(vec a) { digest_.v(a); }
    void Hash(vecf a) { digest_.v(a); }
    void Hash(quat a) { digest_.q(a); }
    void Hash(quatf a) { digest_.q(a); }
    void Hash(const State& r) { digest_.s(r); }
    void Hash(const Statef& r) { digest_.s(r); }

    Rng rng_{0x5EED0C0FFEE00001ull};
    Digest digest_;
    long calls_ = 0;
    double scratchWeights_[kScratch] = {};
    vec scratchSamples_[kScratch] = {};
    int scratchCount_ = 0;
};

}  // namespace

// Usage: tolvane_entry_coverage [--list] [ROUNDS]; --list prints every output
// before the digest, one per line.
int main(int argc, char** argv) {
    int rounds = 1000;
    Pass pass;
    for (int k = 1; k < argc; ++k) {
        if (std::string(argv[k]) == "--list") {
            pass.List(stdout);
        } else {
            rounds = std::atoi(argv[k]);
        }
    }
    int entries = 0;
    for (int round = 0; round < rounds; ++round) {
        entries = 0;
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    pass.Exercise(#name, #state, &name), ++entries;
#define TOLVANE_METHOD(klass, name, symbol, state, result, parameters)                       \
    if (round == 0) pass.ExerciseMethod(#klass "::" #name, #state, &klass::name); /* logs */ \
    ++entries;
#include "interface/exports.def"
        pass.EndRound();
    }
    pass.Print(entries);
    return 0;
}
