/*
 * Counts the leading rows without a field and words them as one finding; a later dropout is not
 * looked at.
 */
#include "no_field.hpp"

#include "check/wording.hpp"
#include "replay/vector_ops.hpp"

namespace check {

namespace {

constexpr double kNoFieldLength = 1e-14;

}  // namespace

bool ReadsField(const Sample& s) { return replay::norm(s.mag) > kNoFieldLength; }

std::optional<Finding> NoFieldFinding(const std::vector<Sample>& samples) {
    size_t first = 0;
    while (first < samples.size() && !ReadsField(samples[first])) ++first;
    // Empty input also ends here, so a recording without rows is not reported as lacking a field.
    if (first == 0) return std::nullopt;
    const Text t =
        first == samples.size() ? NoFieldThroughout() : NoFieldUntil(samples[first].line, first + 1);
    return Finding{"no-field", "info", t.message, t.fix, t.alternative};
}

}  // namespace check
