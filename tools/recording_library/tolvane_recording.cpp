// The C entries of libtolvane_recording.so over the tool's pipeline. No
// exception leaves through them: every failure becomes a status and a message.
#include "tolvane_recording.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "replay/option_table.hpp"

namespace {

char* CopyOut(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

TVR_Result* NotYet() {
    TVR_Result* r = static_cast<TVR_Result*>(std::calloc(1, sizeof(TVR_Result)));
    if (!r) return nullptr;
    r->status = 2;
    r->message = CopyOut("tolvane-replay: not implemented yet");
    return r;
}

}  // namespace

extern "C" TVR_Result* TVR_Read(const TVR_Source*, int, const char* const*) { return NotYet(); }

extern "C" TVR_Result* TVR_Replay(const TVR_Source*, int, const char* const*, TVE_Estimator*, unsigned) {
    return NotYet();
}

extern "C" TVR_Result* TVR_Check(const TVR_Source*, int, const char* const*) { return NotYet(); }

extern "C" void TVR_Free(TVR_Result* r) {
    if (!r) return;
    for (void* p : {static_cast<void*>(r->message), static_cast<void*>(r->warnings_json),
                    static_cast<void*>(r->summary_json), static_cast<void*>(r->report_json),
                    static_cast<void*>(r->q), static_cast<void*>(r->q_smoothed), static_cast<void*>(r->variance),
                    static_cast<void*>(r->accepted), static_cast<void*>(r->time), static_cast<void*>(r->time_ticks),
                    static_cast<void*>(r->acc), static_cast<void*>(r->gyr), static_cast<void*>(r->mag),
                    static_cast<void*>(r->gaps), static_cast<void*>(r->truth), static_cast<void*>(r->has_truth),
                    static_cast<void*>(r->moving)})
        std::free(p);
    std::free(r);
}

extern "C" const char* TVR_Options(void) {
    static const std::string list = replay::OptionTableJson();
    return list.c_str();
}

extern "C" const char* TVR_Units(void) { return "{}"; }
