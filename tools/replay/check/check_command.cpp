/*
 * Runs the recording check for the command line: the survey reads the input, two kinds of its
 * notices are said at once, and the judged result is written as JSON or text.
 */
#include "check_command.hpp"

#include <cstdio>

#include "check/report.hpp"
#include "replay/messages.hpp"
#include "replay/output_file.hpp"
#include "replay/pipeline.hpp"
#include "replay/text.hpp"

namespace check {

int RunCheck(const replay::Options& given) {
    replay::FileSource source(given.input);
    const replay::Survey survey = replay::SurveyRecording(source, given);
    for (const replay::Notice& n : survey.notices)
        if (n.code == "gyro-bias-auto" || n.code == "time-unit")
            replay::SayRaw("tolvane-replay --check: " +
                           (n.code == "time-unit" ? replay::NoticeLine(n) : n.message));
    // Opened before the judging, so that an output that cannot be opened fails before that work is
    // done.
    replay::OutputFile out(given.output, given.input);
    const CheckResult result = replay::CheckSource(source, survey);
    const std::string report =
        given.json ? JsonReport(result) : TextReport(replay::Printable(given.input), result);
    std::fputs(report.c_str(), out.get());
    out.Commit();
    return result.ok() ? 0 : 3;
}

}  // namespace check
