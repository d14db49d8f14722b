// Fuzz target of the recording library's C entries (tolvane_recording.h):
// caller's columns and option words through TVR_Read, TVR_Replay (with the
// check alongside) and TVR_Check.
//
// Input: the lines before the first empty line are option words, one per
// line (-o and its value are dropped: the target writes no file); then one
// byte of flags (1 integer timestamps, 2 no magnetometer, 4 truth columns,
// 8 a moving column, 16 gaps given, 32 columns interleaved with a stride
// of 2); the rest are the rows, 8-byte doubles (an integer timestamp's bits
// as they are), column after column of each row.
//
// Besides the sanitizers' findings, a run fails when an entry returns no
// result, a status outside 0..3, a failure without a message, JSON that is
// not valid UTF-8, or counts that differ between the entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/tool/json_check.h"
#include "tolvane_recording.h"

namespace {

constexpr size_t kMaxWords = 16;
constexpr size_t kMaxRows = 2000;

void Fail(const char* what) {
    std::fprintf(stderr, "recording fuzz: %s\n", what);
    std::abort();
}

void RequireJson(const char* text, const char* what) {
    if (text && !json_check::IsJson(text)) Fail(what);
}

// Checks a result's shape; true when it succeeded (status 0, or 3 of a check).
bool Judge(const TVR_Result* r, const char* entry) {
    if (!r) Fail(entry);
    if (r->status < 0 || r->status > 3) Fail("a status outside 0..3");
    if ((r->status == 1 || r->status == 2) && !r->message) Fail("a failure without a message");
    RequireJson(r->warnings_json, "warnings are not JSON");
    RequireJson(r->summary_json, "the summary is not JSON");
    RequireJson(r->report_json, "the report is not JSON");
    return r->status == 0 || r->status == 3;
}

void SameCounts(const TVR_Result* a, const TVR_Result* b) {
    if (a->rows != b->rows || a->accepted_rows != b->accepted_rows || a->rejected_gap != b->rejected_gap ||
        a->rejected_reading != b->rejected_reading)
        Fail("counts differ between the entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    size_t pos = 0, start = text.size();
    for (size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
        if (end == pos) {
            start = pos + 1;
            break;
        }
        const std::string w = text.substr(pos, end - pos);
        if (w == "-o") {
            pos = text.find('\n', end + 1);  // its value too
            if (pos == std::string::npos) break;
            end = pos;
            continue;
        }
        if (words.size() < kMaxWords) words.push_back(w);
    }
    if (start >= text.size()) return 0;
    const unsigned flags = static_cast<unsigned char>(text[start]);
    const bool integral = flags & 1, noMag = flags & 2, truth = flags & 4, moving = flags & 8,
               gaps = flags & 16;
    const ptrdiff_t stride = (flags & 32) ? 2 : 1;
    const size_t width = 10 + (truth ? 4 : 0) + (moving ? 1 : 0);
    const size_t rows = std::min(kMaxRows, (text.size() - start - 1) / 8 / width);
    // Column-major storage, each column stride apart.
    std::vector<double> cells(width * rows * static_cast<size_t>(stride), 0.0);
    std::vector<int64_t> ticks(rows);
    for (size_t i = 0; i < rows; ++i)
        for (size_t k = 0; k < width; ++k) {
            double v;
            std::memcpy(&v, text.data() + start + 1 + 8 * (i * width + k), 8);
            cells[(k * rows + i) * static_cast<size_t>(stride)] = v;
            if (k == 0) std::memcpy(&ticks[i], &v, 8);
        }
    auto column = [&](size_t k) {
        return TVR_Column{cells.data() + k * rows * static_cast<size_t>(stride), stride};
    };
    TVR_Columns c{};
    c.rows = static_cast<long>(rows);
    c.name = "fuzz";
    c.time_name = (flags & 64) ? "t_us" : "t";
    if (integral)
        c.time_ticks = ticks.data();
    else
        c.time = column(0);
    if (gaps) c.gaps = ticks.data();
    for (int k = 0; k < 3; ++k) {
        c.acc[k] = column(1 + k);
        c.gyr[k] = column(4 + k);
        if (!noMag) c.mag[k] = column(7 + k);
    }
    if (truth)
        for (int k = 0; k < 4; ++k) c.truth[k] = column(10 + k);
    if (moving) c.moving = column(truth ? 14 : 10);
    const TVR_Source source{nullptr, &c};

    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const int argc = static_cast<int>(argv.size());
    TVR_Result* read = TVR_Read(&source, argc, argv.data());
    TVE_Estimator* e = TVE_Create();
    TVR_Result* replayed = TVR_Replay(&source, argc, argv.data(), e, TVR_WITH_CHECK);
    TVR_Result* checked = TVR_Check(&source, argc, argv.data());
    const bool readOk = Judge(read, "TVR_Read returned nothing");
    const bool replayOk = Judge(replayed, "TVR_Replay returned nothing");
    const bool checkOk = Judge(checked, "TVR_Check returned nothing");
    if (readOk && replayOk) SameCounts(read, replayed);
    if (readOk && checkOk) SameCounts(read, checked);
    if (replayOk) {
        long accepted = 0;
        for (long i = 0; i < replayed->rows; ++i) accepted += replayed->accepted[i];
        if (accepted != replayed->accepted_rows) Fail("the accepted flags differ from the count");
    }
    RequireJson(TVR_Options(), "the option list is not JSON");
    RequireJson(TVR_Units(), "the unit list is not JSON");
    TVR_Free(read);
    TVR_Free(replayed);
    TVR_Free(checked);
    TVE_Destroy(e);
    return 0;
}
