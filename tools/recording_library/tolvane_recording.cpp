// The C entries of libtolvane_recording.so over the tool's pipeline. No
// exception leaves through them: every failure becomes a status and a
// message, and every array and temporary file of a failed run is released.
#include "tolvane_recording.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "check/report.hpp"
#include "column_source.hpp"
#include "replay/locale_guard.hpp"
#include "replay/notice.hpp"
#include "replay/option_table.hpp"
#include "replay/options.hpp"
#include "replay/output.hpp"
#include "replay/output_file.hpp"
#include "replay/pipeline.hpp"
#include "replay/summary.hpp"
#include "replay/survey.hpp"
#include "replay/text.hpp"
#include "replay/tool_error.hpp"

using namespace replay;

namespace {

// The copy comes from malloc because FreeTexts releases it with free. The extra byte carries the
// terminating zero, and a failed allocation throws so that Run can turn it into status 2.
char* CopyOut(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out) throw std::bad_alloc();
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Zeroed storage for rows x width elements, with a negative row count taken as 0. At least one
// element is allocated: calloc may return NULL for a size of zero, which would then be mistaken
// for lack of memory. So 0 rows of width 3 give n = 0 and a block of one element.
template <class T>
T* Array(long rows, int width) {
    const size_t n = static_cast<size_t>(rows > 0 ? rows : 0) * static_cast<size_t>(width);
    T* p = static_cast<T*>(std::calloc(n ? n : 1, sizeof(T)));
    if (!p) throw std::bad_alloc();
    return p;
}

// The pointers are set to NULL after the release because Run still hands the result to the caller
// after a failure, and TVR_Free then goes over the same fields again.
void FreeArrays(TVR_Result* r) {
    void* arrays[] = {r->q,   r->q_smoothed, r->variance, r->accepted, r->time,      r->time_ticks, r->acc,
                      r->gyr, r->mag,        r->gaps,     r->truth,    r->has_truth, r->moving};
    for (void* p : arrays) std::free(p);
    r->q = r->q_smoothed = r->variance = r->time = r->acc = r->gyr = r->mag = r->truth = nullptr;
    r->accepted = r->has_truth = r->moving = nullptr;
    r->time_ticks = r->gaps = nullptr;
}

void FreeTexts(TVR_Result* r) {
    for (char* p : {r->message, r->warnings_json, r->summary_json, r->report_json}) std::free(p);
    r->message = r->warnings_json = r->summary_json = r->report_json = nullptr;
}

// The options of the words, for the entry of use (an OptionUse bit); the
// command line's own options (--check, --help, ...) are refused.
Options WordsToOptions(int argc, const char* const* argv, const std::string& input) {
    std::vector<const char*> words = {"tolvane-replay"};
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) throw UsageError("a null word among the options");
        // A word that FindOption does not know, such as the value of an option, is passed on for
        // ParseOptions to accept or refuse.
        const OptionSpec* option = FindOption(argv[i]);
        if (option && !(option->uses & kForRuns))
            throw UsageError(std::string(argv[i]) + " is for the command line only");
        words.push_back(argv[i]);
    }
    // The input is named after the options are read, so that a name like
    // "-data.csv" is not taken for one.
    words.push_back("input");
    Options o = ParseOptions(static_cast<int>(words.size()), words.data());
    o.input = input;
    return o;
}

struct Source {
    std::unique_ptr<RowSource> rows;
    std::string name;
};

// The path wins when both a path and columns are given. A null source, or one with neither, is
// refused before anything is opened.
Source Open(const TVR_Source* s) {
    if (!s || (!s->path && !s->columns)) throw Fatal("no recording: give a path or columns");
    Source out;
    if (s->path) {
        out.name = s->path;
        out.rows = std::make_unique<FileSource>(out.name);
    } else {
        // ColumnSource keeps a reference to the caller's struct, so the struct has to stay in
        // place until the entry returns.
        auto columns = std::make_unique<ColumnSource>(*s->columns);
        // The name is read before the move on the next line leaves columns empty.
        out.name = columns->name();
        out.rows = std::move(columns);
    }
    return out;
}

void SetCounts(TVR_Result* r, const RowCounts& c) {
    r->rows = c.rows;
    r->accepted_rows = c.accepted();
    r->rejected_gap = c.rejectedGap;
    r->rejected_reading = c.rejectedReading;
}

// Runs body on a fresh result; every failure becomes a status and a message.
template <class Body>
TVR_Result* Run(Body body) {
    // Lives until Run returns, so that body parses and prints under it.
    const CLocale c;
    // Zeroed memory means status 0 and NULL pointers, so body sets only what it fills and
    // FreeArrays can be called on a half-filled result. Without memory even for this there is
    // nothing to carry a message, and the caller gets NULL.
    TVR_Result* r = static_cast<TVR_Result*>(std::calloc(1, sizeof(TVR_Result)));
    if (!r) return nullptr;
    std::string failure;
    try {
        body(r);
        return r;
    } catch (const ToolError& e) {
        r->status = e.status;
        failure = e.what();
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to stand before the general
        // one.
        r->status = 2;
        failure = "tolvane-replay: out of memory";
    } catch (const std::exception& e) {
        r->status = 2;
        failure = std::string("tolvane-replay: internal error: ") + e.what();
    }
    // Counts that body had already set stay in the result, while its arrays and texts go back to
    // NULL.
    FreeArrays(r);
    FreeTexts(r);
    // CopyOut is not used here because it throws, and a throw at this point is past the handlers
    // above. If malloc fails, the status still tells of the failure and message stays NULL.
    r->message = static_cast<char*>(std::malloc(failure.size() + 1));
    if (r->message) std::memcpy(r->message, failure.c_str(), failure.size() + 1);
    return r;
}

// Stores each replayed row's results in the result's arrays.
class ResultSink : public RowSink {
public:
    ResultSink(TVR_Result* r, long capacity) : r_(r), capacity_(capacity) {}
    void Take(const Row&, const Row&, const RowResult& x, const LaggedTruth::Entry&) override {
        // The arrays were sized from the survey's row count, so a row beyond it is dropped instead
        // of being written past their end.
        if (n_ >= capacity_) return;
        const quat q[2] = {x.q, x.smoothed};
        // Quaternions lie row after row, four doubles each: row 2 starts at element 8.
        double* to[2] = {r_->q + 4 * n_, r_->q_smoothed + 4 * n_};
        for (int k = 0; k < 2; ++k)
            to[k][0] = q[k].x, to[k][1] = q[k].y, to[k][2] = q[k].z, to[k][3] = q[k].w;
        r_->variance[n_] = x.variance;
        r_->accepted[n_] = x.accepted ? 1 : 0;
        ++n_;
    }

private:
    TVR_Result* r_;
    long capacity_, n_ = 0;
};

// Both sinks of a replay with -o.
class BothSinks : public RowSink {
public:
    // b may be null, for a replay without an output file; a is required. Both are borrowed and
    // must outlive this object.
    BothSinks(RowSink& a, RowSink* b) : a_(a), b_(b) {}
    void Take(const Row& raw, const Row& fed, const RowResult& x, const LaggedTruth::Entry& t) override {
        a_.Take(raw, fed, x, t);
        if (b_) b_->Take(raw, fed, x, t);
    }

private:
    RowSink& a_;
    RowSink* b_;
};

void Put3(double* to, vec v) { to[0] = v.x, to[1] = v.y, to[2] = v.z; }

}  // namespace

// Goes through the source twice: the survey settles the options, bias, first gap and row count,
// then the arrays are sized from that count and filled on a second pass.
extern "C" TVR_Result* TVR_Read(const TVR_Source* source, int argc, const char* const* argv) {
    return Run([&](TVR_Result* r) {
        Source src = Open(source);
        Survey survey = SurveyRecording(*src.rows, WordsToOptions(argc, argv, src.name));
        NoteGapRounding(survey, &survey.notices);
        const Options& opt = survey.opt;
        const long n = survey.rows;
        // Each array is stored in r as soon as it exists, so that if a later allocation throws,
        // Run finds and frees the earlier ones.
        r->time = Array<double>(n, 1);
        r->time_ticks = Array<int64_t>(n, 1);
        r->acc = Array<double>(n, 3);
        r->gyr = Array<double>(n, 3);
        r->mag = Array<double>(n, 3);
        r->gaps = Array<int64_t>(n, 1);
        r->truth = Array<double>(n, 4);
        r->has_truth = Array<unsigned char>(n, 1);
        r->moving = Array<unsigned char>(n, 1);
        // Each row read must pass through the stepper once and in order, since the gaps and the
        // counts of the result both come from it.
        RowStepper stepper(opt, survey.firstGap);
        bool integral = true;
        src.rows->Rewind();
        Row raw, fed;
        // The bound n keeps the writes inside the arrays should the source now give more rows than
        // the survey counted. Should it give fewer, the remaining entries keep the zeros of
        // calloc.
        for (long i = 0; i < n && ReadRow(*src.rows, opt, raw); ++i) {
            // ApplyUnits changes its row in place, so it works on a copy: timestamps, truth and
            // moving are taken from raw, the readings from fed.
            fed = raw;
            ApplyUnits(fed, opt, survey.magDivisor, survey.gyroBias.bias);
            const Step step = stepper.Next(fed);
            r->time[i] = raw.td;
            r->time_ticks[i] = raw.ti;
            integral = integral && raw.integral;
            Put3(r->acc + 3 * i, fed.acc);
            Put3(r->gyr + 3 * i, fed.gyr);
            Put3(r->mag + 3 * i, fed.mag);
            r->gaps[i] = step.gap;
            const double nan = std::numeric_limits<double>::quiet_NaN();
            const quat t = raw.hasTruth ? raw.truth : quat{nan, nan, nan, nan};
            double* q = r->truth + 4 * i;
            q[0] = t.x, q[1] = t.y, q[2] = t.z, q[3] = t.w;
            r->has_truth[i] = raw.hasTruth ? 1 : 0;
            r->moving[i] = raw.moving ? 1 : 0;
        }
        // A single timestamp that is not an integer withdraws the exact column for the whole
        // recording; time still has the values as doubles. The pointer must become NULL, or
        // TVR_Free would free it again.
        if (!integral) {
            std::free(r->time_ticks);
            r->time_ticks = nullptr;
        }
        SetCounts(r, stepper.counts());
        r->time_ticks_per_second = opt.fileTicks;
        r->gap_ticks_per_second = opt.gapTicks;
        Put3(r->gyro_bias, survey.gyroBias.bias);
        r->mag_divisor = survey.magDivisor;
        r->has_truth_columns = survey.layout.truthColumns;
        r->has_moving_column = survey.layout.movingColumn;
        r->has_mag_columns = survey.layout.magColumns;
        r->first_gap = survey.firstGap;
        r->warnings_json = CopyOut(NoticesJson(survey.notices));
    });
}

extern "C" TVR_Result* TVR_Replay(const TVR_Source* source, int argc, const char* const* argv,
                                  TVE_Estimator* e, unsigned flags) {
    return Run([&](TVR_Result* r) {
        // Tested first, so that a dead handle fails before the source is opened or an output file
        // created.
        if (TVE_RecordCount(e) < 0) throw Fatal("the estimator handle is not live");
        Source src = Open(source);
        Survey survey = SurveyRecording(*src.rows, WordsToOptions(argc, argv, src.name));
        NoteGapRounding(survey, &survey.notices);
        const Options& opt = survey.opt;
        // -o FILE writes what the tool writes, replaced only after success.
        std::optional<OutputFile> out, summaryFile;
        // Declared after out, and so destroyed before it, because it writes to the file that out
        // holds.
        std::optional<CsvSink> csv;
        const OutputFormat format{opt.useFloat, opt.withReadings};
        if (opt.output != "-") {
            out.emplace(opt.output, opt.input);
            // An output that is not a regular file gets no summary beside it.
            if (out->regular()) summaryFile.emplace(opt.output + ".json", opt.input);
            WriteHeader(out->get(), survey.layout, format);
            csv.emplace(out->get(), format);
        }
        const long n = survey.rows;
        r->q = Array<double>(n, 4);
        r->q_smoothed = Array<double>(n, 4);
        r->variance = Array<double>(n, 1);
        r->accepted = Array<unsigned char>(n, 1);
        ResultSink results(r, n);
        BothSinks sinks(results, csv ? &*csv : nullptr);
        std::optional<check::SampleGatherer> gather;
        // The samples for the check are gathered during the replay's own pass, so gather has to
        // exist before ReplayRows starts.
        if (flags & TVR_WITH_CHECK) gather.emplace(opt, survey.firstGap, survey.gyroBias.bias, survey.rows);
        const ReplayRun run = ReplayRows(*src.rows, survey, e, &sinks, gather ? &*gather : nullptr);
        SetCounts(r, run.counts);
        std::vector<Notice> notices = run.notices;
        if (gather) {
            const check::CheckResult judged = JudgeRecording(*src.rows, survey, *gather);
            r->report_json = CopyOut(check::JsonReport(judged));
            notices = MergedNotices(run.notices, judged);
        }
        r->warnings_json = CopyOut(NoticesJson(notices));
        const std::string summary = SummaryJson(survey, run);
        r->summary_json = CopyOut(summary);
        // Comes before the files are completed, so that a replay without an accepted row leaves
        // FILE and FILE.json as they were. Run then also drops the arrays and texts made above.
        RequireAcceptedRows(run.counts);
        if (out) {
            // The rows are finished before the summary is committed, so trouble in completing them
            // stops the run before either file is renamed. Publish comes last, so FILE appears
            // only after its summary.
            out->Finish();
            if (summaryFile) {
                std::fputs(summary.c_str(), summaryFile->get());
                summaryFile->Commit();
            }
            out->Publish();
        }
    });
}

extern "C" TVR_Result* TVR_Check(const TVR_Source* source, int argc, const char* const* argv) {
    return Run([&](TVR_Result* r) {
        Source src = Open(source);
        const Survey survey = SurveyRecording(*src.rows, WordsToOptions(argc, argv, src.name));
        // Opened before the check, so that an output that cannot be opened fails the run before
        // the trial replays are made.
        std::optional<OutputFile> out;
        if (survey.opt.output != "-") out.emplace(survey.opt.output, survey.opt.input);
        RowCounts counts;
        const check::CheckResult result = CheckSource(*src.rows, survey, &counts);
        SetCounts(r, counts);
        const std::string report = check::JsonReport(result);
        r->report_json = CopyOut(report);
        r->warnings_json = CopyOut(NoticesJson(MergedNotices(survey.notices, result)));
        if (out) {
            std::fputs(report.c_str(), out->get());
            out->Commit();
        }
        // Status 3 is a verdict, not a failure: nothing is thrown, so Run returns the result with
        // its report and warnings intact.
        r->status = result.ok() ? 0 : 3;
    });
}

extern "C" void TVR_Free(TVR_Result* r) {
    if (!r) return;
    FreeArrays(r);
    FreeTexts(r);
    std::free(r);
}

// The list is built on the first call, once even when calls run in parallel. The string belongs to
// the library and must not be freed.
extern "C" const char* TVR_Options(void) {
    static const std::string list = OptionTableJson();
    return list.c_str();
}

extern "C" const char* TVR_Units(void) {
    static const std::string units = [] {
        auto number = [](double v) {
            char b[32];
            // 17 significant digits let a double be read back unchanged. The longest such text has
            // 24 characters, which fits the buffer with its terminator.
            std::snprintf(b, sizeof b, "%.17g", v);
            return std::string(b);
        };
        // This entry does not go through Run, so it needs its own guard to print a decimal point
        // whatever the caller's locale.
        const CLocale c;
        std::string o = "{\"time_units\": {";
        // A text still ending in the opening brace marks the first entry, which takes no comma
        // before it.
        for (const TimeUnitName& t : kTimeUnits)
            o += std::string(o.back() == '{' ? "" : ", ") + "\"" + t.name + "\": " + number(t.ticksPerSecond);
        o += "}, \"gyro_units\": {";
        for (const GyroUnitName& g : kGyroUnits)
            o += std::string(o.back() == '{' ? "" : ", ") + "\"" + g.name +
                 "\": " + number(GyroFactor(g.unit, 1e3, 1e6));
        return o + "}}";
    }();
    return units.c_str();
}
