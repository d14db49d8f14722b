// The update step and the fusion step with a host's settings. A translation
// unit of its own: its instantiations of the step's body take nothing from
// the inlining budget of the documented one, whose code stays as it was.
#include "fusion/fusion_step_body.h"
#include "fusion/intake.h"
#include "fusion/update_step.h"

StepRating RateStep(const State& S, const State& P, int64_t heldGap, const FusionSettings& settings) {
    return fusion_step::RateStepWith(S, P, heldGap, settings);
}

__attribute__((flatten)) void RunFusionStep(State& S, const State& P, int64_t heldGap,
                                            const FusionSettings& settings) {
    fusion_step::FusionStep(S, P, heldGap, settings);
}

quat UpdateWithSettings(const FusionSettings& settings, vec acc, vec gyr, vec mag, int64_t timeGap) {
    return update_step::UpdateStep(acc, gyr, mag, timeGap, settings);
}
