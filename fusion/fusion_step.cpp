// The fusion step: gyroscope prediction, rating of the two reference sensors,
// the scalar variance, the blend toward the two-vector reference orientation,
// the correction toward the better single sensor, and the smoothing.
#include "fusion/fusion_step.h"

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

}  // namespace

void RunFusionStep(State& S, const State& P, int64_t heldGap) {
    const double dt = static_cast<double>(heldGap);
    const vec gyroAngles = vscl(S.gyr, dt);
    const quat deltaQ = rpy2quat_unity(gyroAngles);
    const quat predicted = qqmul_unity(P.q, deltaQ);
    const double turnAngle = vmag(gyroAngles);
    const double predictedVariance = P.variance + std::pow(turnAngle * VARIANCE_GROWTH, 3);

    const double accAngle = angle_degree(S.accFiltered, P.accFiltered);
    const double accDeviation = std::fabs(vmag(S.accFiltered) - EXPECTED_ACC_LENGTH) / EXPECTED_ACC_LENGTH;
    const double accError =
        std::fmax(turnAngle, accAngle) + std::pow(accDeviation * LENGTH_DEVIATION_SCALE, 4);
    const double magAngle = angle_degree(S.magFiltered, P.magFiltered);
    const double magDeviation = std::fabs(vmag(S.magFiltered) - EXPECTED_MAG_LENGTH);
    const double magError =
        std::fmax(turnAngle, magAngle) + std::pow(magDeviation * LENGTH_DEVIATION_SCALE, 4);

    S.variance = QuotientOrZero(predictedVariance * (accError + magError),
                                (predictedVariance + accError) + magError);

    const quat reference = FormQuaternion(AccIdentity, MagIdentity, S.accFiltered, S.magFiltered,
                                          QuotientOrZero(accError, accError + magError));
    const double referenceBlend =
        QuotientOrZero(predictedVariance, predictedVariance + std::fmax(accError, magError));
    const double vectorBlend =
        QuotientOrZero(predictedVariance, predictedVariance + std::fmin(accError, magError));
    const quat blended = qnormalize(qslerp(predicted, reference, referenceBlend));
    const double correctionWeight = QuotientOrZero(vectorBlend - referenceBlend, 1.0 - referenceBlend);

    // Equal terms (and a NaN comparison) take the magnetometer.
    if (accError < magError) {
        S.q = FormQuaternion_q(blended, AccIdentity, S.acc, correctionWeight);
    } else {
        S.q = FormQuaternion_q(blended, MagIdentity, S.mag, correctionWeight);
    }
    // A zero raw sample, or one opposite the reference only up to rounding,
    // yields the zero quaternion: keep the blend instead.
    if (qdot(S.q, S.q) < EPS || !qisfinite(S.q)) S.q = blended;

    S.qSmoothed = qslerp(P.qSmoothed, S.q, SMOOTHING);
}
