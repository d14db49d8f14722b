#include "no_field.hpp"

#include <cmath>
#include <string>

namespace check {

namespace {

constexpr double kNoFieldLength = 1e-14;

}  // namespace

bool ReadsField(const Sample& s) {
    const vec m = s.mag;
    return std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z) > kNoFieldLength;
}

std::optional<Finding> NoFieldFinding(const std::vector<Sample>& samples) {
    size_t first = 0;
    while (first < samples.size() && !ReadsField(samples[first])) ++first;
    if (first == 0) return std::nullopt;
    if (first == samples.size())
        return Finding{
            "no-field", "info",
            "the magnetometer reads zero throughout: the heading comes from the gyroscope alone, relative "
            "to the start or to a calibration, and drifts with the gyroscope's bias",
            "nothing, for a device without a compass; otherwise start the compass on the host and "
            "calibrate once it reads a field",
            ""};
    const std::string line = std::to_string(samples[first].line);
    return Finding{
        "no-field", "info",
        "the magnetometer reads zero up to line " + line + ", where the field appears (row " +
            std::to_string(first + 1) +
            " of the fed rows): until then the heading comes from the gyroscope alone; from there it "
            "turns toward the field reference",
        "calibrate once the field appears (SetIdentity after the update of line " + line + ")", ""};
}

}  // namespace check
