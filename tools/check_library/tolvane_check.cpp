// The former check entries, over the recording pipeline; the recording
// library (recording_library/tolvane_recording.h) supersedes them.
#include "tolvane_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "check/report.hpp"
#include "replay/csv_reader.hpp"
#include "replay/gyro_bias.hpp"
#include "replay/locale_guard.hpp"
#include "replay/options.hpp"
#include "replay/pipeline.hpp"
#include "replay/text.hpp"
#include "replay/tool_error.hpp"

namespace {

// The copy comes from malloc because tolvane_check_free releases it with free. A null result means
// the allocation failed.
char* copy_out(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Seventeen significant digits let a reader recover the exact double: 0.1 comes out as
// 0.10000000000000001.
std::string number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string units_json() {
    std::string o = "{\"time_units\": {";
    // The text ends in '{' only before the first entry, so each later one gets a comma in front.
    for (const replay::TimeUnitName& t : replay::kTimeUnits)
        o += std::string(o.back() == '{' ? "" : ", ") + "\"" + t.name + "\": " + number(t.ticksPerSecond);
    o += "}, \"gyro_units\": {";
    for (const replay::GyroUnitName& g : replay::kGyroUnits)
        o += std::string(o.back() == '{' ? "" : ", ") + "\"" + g.name +
             "\": " + number(replay::GyroFactor(g.unit, 1e3, 1e6));
    return o + "}}";
}

// Runs request on the parsed options and turns its exceptions into a status and a message, since
// none may cross into a C caller. A ToolError carries its own status; the other exceptions give 2.
template <class Request>
char* answer(int argc, const char* const* argv, int* status, Request request) {
    // Declared outside the try so that it spans the handlers too. snprintf takes its decimal point
    // from the locale, and a comma there would break the JSON.
    const replay::CLocale c;
    try {
        std::vector<const char*> words = {"tolvane-replay", "--check", "--json"};
        words.insert(words.end(), argv, argv + argc);
        const replay::Options opt = replay::ParseOptions(static_cast<int>(words.size()), words.data());
        if (opt.help) {
            *status = 2;
            return copy_out("tolvane-replay: --help is for the command line");
        }
        // request sets *status before its text is copied; if it throws after that, the handler
        // overwrites the value.
        return copy_out(request(opt, status));
    } catch (const replay::ToolError& e) {
        *status = e.status;
        return copy_out(e.what());
    } catch (const std::bad_alloc&) {
        *status = 2;
        return copy_out("tolvane-replay: out of memory");
    } catch (const std::exception& e) {
        *status = 2;
        return copy_out(std::string("tolvane-replay: ") + e.what());
    }
}

std::string bias_json(const replay::GyroBias& b) {
    std::string o =
        "{\"bias\": [" + number(b.bias.x) + ", " + number(b.bias.y) + ", " + number(b.bias.z) + "]";
    if (b.automatic)
        o += ", \"rows\": [" + std::to_string(b.firstRow) + ", " + std::to_string(b.lastRow) +
             "], \"lines\": [" + std::to_string(b.firstLine) + ", " + std::to_string(b.lastLine) +
             "], \"note\": " + replay::JsonString(replay::DescribeAutoBias(b));
    return o + "}";
}

}  // namespace

extern "C" char* tolvane_check_json(int argc, const char* const* argv, int* status) {
    return answer(argc, argv, status, [](const replay::Options& opt, int* st) {
        replay::FileSource source(opt.input);
        const replay::Survey survey = replay::SurveyRecording(source, opt);
        // The survey has to come first, because the check takes its result along with the same
        // source.
        const check::CheckResult result = replay::CheckSource(source, survey);
        *st = result.ok() ? 0 : 3;
        return check::JsonReport(result);
    });
}

extern "C" char* tolvane_gyro_bias_json(int argc, const char* const* argv, int* status) {
    return answer(argc, argv, status, [](const replay::Options& opt, int* st) {
        replay::FileSource source(opt.input);
        *st = 0;
        // No check runs here, so the status stays 0 unless something throws.
        return bias_json(replay::SurveyRecording(source, opt).gyroBias);
    });
}

extern "C" void tolvane_check_free(char* text) { std::free(text); }

extern "C" const char* tolvane_check_units(void) {
    // Built once, on the first call, and kept until the program ends, so the caller must not free
    // the pointer.
    static const std::string units = units_json();
    return units.c_str();
}
