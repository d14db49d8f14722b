// The fusion step: gyroscope prediction, rating of the two reference sensors,
// the scalar variance, the blend toward the two-vector reference orientation,
// the correction toward the better single sensor, and the smoothing.
#include "fusion/fusion_step.h"

#include <cstring>

#include "fusion/instruction_set.h"
#include "fusion/reference_orientation.h"
#include "fusion/storage.h"
#include "math/vector_math.h"

namespace {

constexpr double EXPECTED_ACC_LENGTH = 9.8;
constexpr double EXPECTED_MAG_LENGTH = 1.0;
constexpr double LENGTH_DEVIATION_SCALE = 5.0;
constexpr double VARIANCE_GROWTH = 0.3;
constexpr double SMOOTHING = 0.3;

// A device at rest with exact readings turns these quotients into 0/0; taking
// them as 0 keeps every weight in 0..1 and the variance finite.
double QuotientOrZero(double numerator, double denominator) {
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

// std::fmax and std::fmin without a library call: a NaN operand yields the
// other one, and equal operands the second. (Only a +0 against a -0 could
// tell the second from the first, and no operand here is ever -0.)
double LargerOf(double a, double b) { return a > b || b != b ? a : b; }
double SmallerOf(double a, double b) { return a < b || b != b ? a : b; }

}  // namespace

// The look cache of the plain entries' estimator. Constant-initialised: no
// load-time code.
CachedLooks& GlobalStorage::looks() {
    static CachedLooks cache = {};
    return cache;
}

namespace {

// The cache's key: everything the looks are computed from.
template <class Store>
LookKey CurrentLookKey(Store st) {
    return {st.AccIdentity(), st.MagIdentity()};
}

// Whether every bit of a and b is the same: -0 and +0 differ, and so do NaNs
// of different patterns.
uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
bool SameBits(const vec& a, const vec& b) {
    return ((BitsOf(a.x) ^ BitsOf(b.x)) | (BitsOf(a.y) ^ BitsOf(b.y)) | (BitsOf(a.z) ^ BitsOf(b.z))) == 0;
}

// A miss of the cache, out of line: the fusion step's own copy of the looks is
// for the measured vectors.
template <class Store>
__attribute__((noinline)) void RefreshLooks(Store st) {
    CachedLooks& c = st.looks();
    c.key = CurrentLookKey(st);
    c.looks = {lookRotation_unity(c.key.accRef, c.key.magRef),
               lookRotation_unity(c.key.magRef, c.key.accRef)};
    c.accUnit = vnormalize(c.key.accRef);
    c.magUnit = vnormalize(c.key.magRef);
    c.valid = true;
}

// The look rotations and the normalised references of the storage's current
// references, from its cache. Hosts may also write the exported references
// directly, so the key is compared with the current one bit for bit (-0 and
// +0 differ at the degenerate edges, and every NaN pattern must miss).
template <class Store>
const CachedLooks& CurrentReferenceLooks(Store st) {
    CachedLooks& c = st.looks();
    // Compared with the references in place: no copy of the key unless it missed.
    if (!c.valid || !SameBits(c.key.accRef, st.AccIdentity()) || !SameBits(c.key.magRef, st.MagIdentity()))
        RefreshLooks(st);
    return c;
}

// Sanitizer and fuzz builds only: what the cache gave must be what the
// current references give in every bit, or the cache has missed a change.
template <class Store>
void CheckCachedLooks(Store st, const CachedLooks& used) {
#ifdef TOLVANE_CHECK_LOOK_CACHE
    static_assert(sizeof(ReferenceLooks) == 8 * sizeof(double),
                  "no padding: the looks are compared as bytes");
    const ReferenceLooks fresh = {lookRotation_unity(st.AccIdentity(), st.MagIdentity()),
                                  lookRotation_unity(st.MagIdentity(), st.AccIdentity())};
    const vec units[2] = {vnormalize(st.AccIdentity()), vnormalize(st.MagIdentity())};
    const vec usedUnits[2] = {used.accUnit, used.magUnit};
    if (std::memcmp(&fresh, &used.looks, sizeof fresh) != 0 ||
        std::memcmp(units, usedUnits, sizeof units) != 0)
        __builtin_trap();
#else
    (void)st;
    (void)used;
#endif
}

}  // namespace

namespace {

template <class Settings>
StepRating RateStepWith(const State& S, const State& P, int64_t heldGap, const Settings& settings) {
    StepRating r;
    const double dt = static_cast<double>(heldGap);
    r.gyroAngles = vscl(S.gyr, dt);
    r.deltaQ = rpy2quat_unity(r.gyroAngles);
    r.predicted = qqmul_unity(P.q, r.deltaQ);
    r.turnAngle = vmag(r.gyroAngles);
    // Fixed arithmetic: pow stays pow here and below (x * x * x rounds
    // differently), and the accelerometer's length deviation is divided by
    // 9.8 before it is scaled (not multiplied by 5 / 9.8).
    r.predictedVariance = P.variance + std::pow(r.turnAngle * VARIANCE_GROWTH, 3);

    // Each error term: the larger of the step's turn and the change of the
    // smoothed vector's direction, plus a steep penalty on its length.
    r.accAngle = angle_degree(S.accFiltered, P.accFiltered);
    const double accDeviation = std::fabs(vmag(S.accFiltered) - EXPECTED_ACC_LENGTH) / EXPECTED_ACC_LENGTH;
    r.accError = LargerOf(r.turnAngle, r.accAngle);
    if (settings.accLengthTerm) r.accError = r.accError + std::pow(accDeviation * LENGTH_DEVIATION_SCALE, 4);
    r.magAngle = angle_degree(S.magFiltered, P.magFiltered);
    const double magDeviation = std::fabs(vmag(S.magFiltered) - EXPECTED_MAG_LENGTH);
    r.magError = LargerOf(r.turnAngle, r.magAngle) + std::pow(magDeviation * LENGTH_DEVIATION_SCALE, 4);
    return r;
}

}  // namespace

StepRating RateStep(const State& S, const State& P, int64_t heldGap) {
    return RateStepWith(S, P, heldGap, DocumentedSettings{});
}

StepRating RateStep(const State& S, const State& P, int64_t heldGap, const FusionSettings& settings) {
    return RateStepWith(S, P, heldGap, settings);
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

// The fusion step's body, flattened (fusion/instruction_set.h: on x86-64 it
// is inlined into a flattened function for each instruction set): every step
// it takes is inlined into it, so that the step's values stay in registers
// and what two steps share is computed once.
template <class Store>
TOLVANE_STEP_BODY void FusionStep(Store st, State& S, const State& P, int64_t heldGap) {
    const auto& settings = st.settings();
    const StepRating rating = RateStepWith(S, P, heldGap, settings);
    const bool referenceDefined = ReferenceDefined(S);
    const BlendFactors blend = ComputeBlendFactors(rating, referenceDefined);
    S.variance = blend.variance;
    // With a correction limit, both turns toward the references stay within
    // it over the held gap (of either sign, as the turn of the step does).
    // The correction weight is the one formed from the unlimited factors.
    const bool limited = settings.correctionLimit > 0.0;
    const double maxTurn = settings.correctionLimit * std::fabs(static_cast<double>(heldGap));

    // Equal terms (and a NaN comparison) take the magnetometer.
    const bool accelerometerBetter = rating.accError < rating.magError;

    const CachedLooks& cache = CurrentReferenceLooks(st);
    CheckCachedLooks(st, cache);

    // Without a field (no compass) or without gravity the two-vector reference
    // turns about the one known direction arbitrarily: the prediction is kept,
    // and only the single-sensor correction below pulls toward a reference.
    quat blended;
    if (referenceDefined) {
        const Candidates candidates = CandidatesOf(cache.looks, PairLooks(S.accFiltered, S.magFiltered));
        const quat reference = qslerp(candidates.accLed, candidates.magLed, blend.referenceWeight);
        double referenceBlend = blend.referenceBlend;
        if (limited)
            referenceBlend =
                LimitedWeight(referenceBlend, TurnAngleDegrees(rating.predicted, reference), maxTurn);
        blended = qnormalize(qslerp(rating.predicted, reference, referenceBlend));
    } else {
        blended = qnormalize(rating.predicted);
    }

    // The correction: FormQuaternion_q's, with the better sensor's reference
    // normalised from the cache.
    const vec target = accelerometerBetter ? cache.accUnit : cache.magUnit;
    const vec meas = accelerometerBetter ? S.acc : S.mag;
    S.q = limited ? TurnTowardReference<true>(blended, target, meas, blend.correctionWeight, maxTurn)
                  : TurnTowardReference<false>(blended, target, meas, blend.correctionWeight, 0.0);
    // A zero raw sample, or one opposite the reference only up to rounding,
    // yields the zero quaternion: keep the blend instead.
    if (qdot(S.q, S.q) < EPS || !qisfinite(S.q)) S.q = blended;

    S.qSmoothed = qslerp(P.qSmoothed, S.q, SMOOTHING);
}

#if TOLVANE_AVX_VARIANT
template <class Store>
TOLVANE_BASELINE_CODE void FusionStepWithBaseline(Store st, State& S, const State& P, int64_t heldGap) {
    FusionStep(st, S, P, heldGap);
}
template <class Store>
TOLVANE_AVX_CODE void FusionStepWithAvx(Store st, State& S, const State& P, int64_t heldGap) {
    FusionStep(st, S, P, heldGap);
}
template <class Store>
void RunFusionStep(Store st, State& S, const State& P, int64_t heldGap) {
    if (UseAvxCode())
        FusionStepWithAvx(st, S, P, heldGap);
    else
        FusionStepWithBaseline(st, S, P, heldGap);
}
#else
template <class Store>
__attribute__((flatten)) void RunFusionStep(Store st, State& S, const State& P, int64_t heldGap) {
    FusionStep(st, S, P, heldGap);
}
#endif

#if TOLVANE_AVX_VARIANT
#define TOLVANE_INSTANTIATE(Store)                                              \
    template void RunFusionStep(Store, State&, const State&, int64_t);          \
    template void FusionStepWithBaseline(Store, State&, const State&, int64_t); \
    template void FusionStepWithAvx(Store, State&, const State&, int64_t);
#else
#define TOLVANE_INSTANTIATE(Store) template void RunFusionStep(Store, State&, const State&, int64_t);
#endif
TOLVANE_FOR_EACH_STORAGE(TOLVANE_INSTANTIATE)
#undef TOLVANE_INSTANTIATE
