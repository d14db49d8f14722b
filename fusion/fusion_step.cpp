// The fusion step: gyroscope prediction, rating of the two reference sensors,
// the scalar variance, the blend toward the two-vector reference orientation,
// the correction toward the better single sensor, and the smoothing. The
// documented step is compiled here; its body is in fusion_step_body.h.
#include "fusion/fusion_step.h"

#include <cstring>

#include "fusion/fusion_step_body.h"

namespace fusion_step {
namespace {

// The cache's key: everything the looks are computed from.
struct LookKey {
    vec accRef, magRef;
};
static_assert(sizeof(LookKey) == 6 * sizeof(double), "no padding: the key is compared as bytes");

LookKey CurrentLookKey() { return {AccIdentity, MagIdentity}; }

// The look rotations of the reference pair the last step used. References
// change only on calibration, so nearly every step finds them here. Hosts may
// also write the exported references directly, so the key is compared with
// the current one bit for bit (-0 and +0 differ at the degenerate edges, and
// every NaN pattern must miss). Constant-initialised: no load-time code.
struct CachedLooks {
    bool valid;
    LookKey key;
    ReferenceLooks looks;
};
CachedLooks cachedLooks = {};

}  // namespace

const ReferenceLooks& CurrentReferenceLooks() {
    CachedLooks& c = cachedLooks;
    // Compared with the globals in place: no copy of the key unless it missed.
    if (!c.valid || std::memcmp(&c.key.accRef, &AccIdentity, sizeof(vec)) != 0 ||
        std::memcmp(&c.key.magRef, &MagIdentity, sizeof(vec)) != 0) {
        c.key = CurrentLookKey();
        c.looks = LookRotationsOf(c.key.accRef, c.key.magRef);
        c.valid = true;
    }
    return c.looks;
}

// Sanitizer and fuzz builds only: the looks just used must be those of the
// current references in every bit, or the cache has missed a change.
void CheckCachedLooks(const ReferenceLooks& used) {
#ifdef TOLVANE_CHECK_LOOK_CACHE
    static_assert(sizeof(ReferenceLooks) == 8 * sizeof(double),
                  "no padding: the looks are compared as bytes");
    const ReferenceLooks fresh = LookRotationsOf(AccIdentity, MagIdentity);
    if (std::memcmp(&fresh, &used, sizeof fresh) != 0) __builtin_trap();
#else
    (void)used;
#endif
}

}  // namespace fusion_step

using namespace fusion_step;

StepRating RateStep(const State& S, const State& P, int64_t heldGap) {
    return RateStepWith(S, P, heldGap, DocumentedSettings{});
}

bool ReferenceDefined(const State& S) { return vhaslength(S.accFiltered) && vhaslength(S.magFiltered); }

BlendFactors ComputeBlendFactors(const StepRating& r, bool referenceDefined) {
    const double pv = r.predictedVariance;
    // Fixed arithmetic: the sums are grouped as written.
    BlendFactors b;
    b.variance = QuotientOrZero(pv * (r.accError + r.magError), (pv + r.accError) + r.magError);
    b.referenceWeight = QuotientOrZero(r.accError, r.accError + r.magError);
    b.referenceBlend = referenceDefined ? QuotientOrZero(pv, pv + LargerOf(r.accError, r.magError)) : 0.0;
    b.vectorBlend = QuotientOrZero(pv, pv + SmallerOf(r.accError, r.magError));
    b.correctionWeight = QuotientOrZero(b.vectorBlend - b.referenceBlend, 1.0 - b.referenceBlend);
    return b;
}

double TurnAngleDegrees(quat a, quat b) {
    const double d = std::fabs(qdot(a, b));
    return d < 1.0 ? degrees(2.0 * std::acos(d)) : 0.0;
}

// Flattened: every step it takes is inlined into it, so that the step's
// values stay in registers and what two steps share is computed once.
void RunFusionStep(State& S, const State& P, int64_t heldGap) {
    FusionStep(S, P, heldGap, DocumentedSettings{});
}
