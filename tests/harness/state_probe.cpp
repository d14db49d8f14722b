// Prints one line per exported global, its name and the hash of its value:
//   tolvane_state_probe fresh   the state of a freshly loaded library
//   tolvane_state_probe reset   the state after heavy use and ResetLibrary()
// check_reset_equals_fresh.sh compares the two outputs.
#include <cstdio>
#include <cstring>

#include "tests/harness/library_state.h"

namespace {

void Print(const LibraryState& s) {
    for (const NamedBytes& field : LibraryStateFields(s))
        std::printf("%s %016llx\n", field.name, static_cast<unsigned long long>(HashBytes(field.bytes)));
}

// Writes every global: the ring wraps, a call is refused, the filters fill,
// the references are recalibrated and then set.
void UseLibrary() {
    for (int i = 0; i < 250; ++i) {
        const double t = 0.01 * i;
        const vec acc = {t, -9.8 + t * t, 0.5 * t};
        const vec gyr = {0.02 * t, -0.01, 0.03};
        const vec mag = {-0.45 + 0.1 * t, 0.89, 0.05 * t};
        Update(acc, gyr, mag, i == 100 ? 0 : 10 + i % 7);
        if (i == 150) SetIdentity();
        if (i == 200) SetIdentityAccordingToRecords();
    }
    SetAccIdentity({0.1, -9.7, 0.2});
    SetMagIdentity({-0.4, 0.9, 0.1});
}

// A field the use left at its load-time value would make the check vacuous.
bool EveryFieldChanged(const LibraryState& used) {
    bool all = true;
    VisitLibraryState(
        [&all](const char* name, const auto& now, const auto& loaded) {
            if (FieldBytes(now) != FieldBytes(loaded)) return;
            std::fprintf(stderr, "the probe's use left %s at its load-time value\n", name);
            all = false;
        },
        used, LoadTimeLibraryState());
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "fresh") == 0) {
        Print(CaptureLibraryState());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "reset") == 0) {
        UseLibrary();
        if (!EveryFieldChanged(CaptureLibraryState())) return 1;
        ResetLibrary();
        Print(CaptureLibraryState());
        return 0;
    }
    std::fprintf(stderr, "usage: %s fresh|reset\n", argv[0]);
    return 2;
}
