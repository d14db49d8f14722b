// Internal entry of the update step with a host's settings.
#ifndef TOLVANE_FUSION_INTAKE_H
#define TOLVANE_FUSION_INTAKE_H

#include <cstdint>

#include "fusion/settings.h"
#include "tolvane/tolvane.hpp"

// o0Update with the given settings instead of the documented ones. The
// windows' weights are those of the sizes the settings choose once the
// first record is taken; a host that changes a size later empties that window.
quat UpdateWithSettings(const FusionSettings& settings, vec acc, vec gyr, vec mag, int64_t timeGap);

#endif
