// Rows whose magnetometer reads no field: a device without a compass, or one
// that starts delivering part-way. The library then carries the heading by the
// gyroscope alone; that is no error, but a host needs to know it.
#ifndef TOLVANE_TOOLS_CHECK_NO_FIELD_HPP
#define TOLVANE_TOOLS_CHECK_NO_FIELD_HPP

#include <optional>
#include <vector>

#include "check/estimates.hpp"
#include "check/recording_check.hpp"

namespace check {

// Whether the fed magnetometer reads a field: the library takes a length of
// 1e-14 or less as none.
bool ReadsField(const Sample& s);

// The info finding "no-field" when the magnetometer reads none throughout, or
// up to the row where the field appears; nothing when it reads one from the
// first row.
std::optional<Finding> NoFieldFinding(const std::vector<Sample>& samples);

}  // namespace check

#endif
