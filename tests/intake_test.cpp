// The update step's intake: held samples, refused calls, the ring of records.
#include "test_support.h"

namespace {

constexpr vec ACC = {0.1, -9.7, 0.3};
constexpr vec GYR = {0.02, -0.01, 0.03};
constexpr vec MAG = {-0.4, 0.9, 0.1};

using Intake = LibraryTest;

// With nothing held yet, the record takes zero samples and this call's own readings wait for the
// next one. Only the gap is this call's own.
TEST_F(Intake, FirstAcceptedCallTakesTheHeldSamplesAndReturnsTheIdentity) {
    EXPECT_TRUE(SameBytes(o0Update(ACC, GYR, MAG, 20), QUAT_IDENTITY));
    EXPECT_EQ(statesNum, 1);
    EXPECT_EQ(state, &States[0]);
    // The slot before 0 wraps round to 199, which no call has written, so the second-newest record
    // read below is all zeros.
    EXPECT_EQ(last, &States[199]);
    const State s = GetLastState();
    EXPECT_TRUE(SameBytes(s.acc, VEC_ZERO));
    EXPECT_TRUE(SameBytes(s.mag, VEC_ZERO));
    // The rate is the mean of the held and the new reading: (0 + GYR) * 0.5.
    EXPECT_TRUE(SameBytes(s.gyr, vscl(GYR, 0.5)));
    EXPECT_TRUE(SameBytes(s.q, QUAT_IDENTITY));
    EXPECT_TRUE(SameBytes(s.qSmoothed, QUAT_IDENTITY));
    EXPECT_EQ(s.variance, 1.0);
    const State zero = {};
    EXPECT_TRUE(SameBytes(GetSecondLastState(), zero));
    EXPECT_TRUE(SameBytes(GetAccOld(), ACC));
    EXPECT_EQ(TimeGapOld, 20);
}

TEST_F(Intake, RefusedGapHoldsTheSamplesAndFillsOnlyTheWeights) {
    EXPECT_TRUE(SameBytes(o0Update(ACC, GYR, MAG, 0), QUAT_IDENTITY));
    EXPECT_EQ(statesNum, 0);
    EXPECT_TRUE(SameBytes(GetAccOld(), ACC));
    EXPECT_TRUE(SameBytes(GetGyrOld(), GYR));
    EXPECT_TRUE(SameBytes(GetMagOld(), MAG));
    EXPECT_EQ(TimeGapOld, 0);
    // The filters' weights are already filled here, while the sample counts and buffers below stay
    // untouched.
    EXPECT_EQ(accfilter.weights[4], 0.25293992189533804);
    EXPECT_EQ(magfilter.weights[9], 0.1271114284304618);
    EXPECT_EQ(accfilter.count, 0);
    EXPECT_TRUE(SameBytes(accfilter.samples[0], VEC_ZERO));

    // The refused call's samples still reach the next record.
    o0Update({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 5);
    EXPECT_TRUE(SameBytes(GetLastState().acc, ACC));
    EXPECT_TRUE(SameBytes(GetLastState().mag, MAG));
    EXPECT_EQ(statesNum, 1);
    // A refused call with one record still returns the identity.
    EXPECT_TRUE(SameBytes(o0Update(ACC, GYR, MAG, 0), QUAT_IDENTITY));
}

// The 0.5 rate about x keeps the orientation moving, so records 3 and 4 differ and the test can
// tell which one a refused call returns.
TEST_F(Intake, RefusedGapReturnsTheSecondNewestOrientation) {
    for (int i = 0; i < 5; ++i) o0Update(ACC, {0.5, 0, 0}, MAG, 10);
    const State newest = GetLastState();
    const quat refused = o0Update(ACC, GYR, MAG, -5);
    EXPECT_TRUE(SameBytes(refused, GetSecondLastState().q));
    EXPECT_FALSE(SameBytes(refused, newest.q));
    EXPECT_TRUE(SameBytes(GetLastState(), newest));
    EXPECT_EQ(statesNum, 5);
    // The refused gap is stored as given, negative sign included.
    EXPECT_EQ(TimeGapOld, -5);
}

TEST_F(Intake, RecordsHoldThePreviousCallsSamplesAndTheMeanRate) {
    o0Update(ACC, GYR, MAG, 10);
    o0Update(ACC, GYR, MAG, 10);
    const State s = GetLastState();
    EXPECT_TRUE(SameBytes(s.acc, ACC));
    EXPECT_TRUE(SameBytes(s.mag, MAG));
    EXPECT_TRUE(SameBytes(s.gyr, GYR));
    o0Update({1, 1, 1}, {0.04, 0, 0}, {0, 1, 0}, 10);
    EXPECT_TRUE(SameBytes(GetLastState().acc, ACC));
    // Mean of the new and the held rate: (0.04 + 0.02) * 0.5, about 0.03.
    EXPECT_EQ(GetLastState().gyr.x, (0.04 + GYR.x) * 0.5);
    EXPECT_EQ(GetLastState().reserved0, 0);
    EXPECT_EQ(GetLastState().reserved1, 0.0);
}

TEST_F(Intake, RingWrapsAfterTwoHundredRecords) {
    for (int i = 0; i < 200; ++i) o0Update(ACC, GYR, MAG, 10);
    EXPECT_EQ(statesNum, 200);
    EXPECT_EQ(state, &States[199]);
    EXPECT_EQ(last, &States[198]);
    // Call 201 overwrites slot 0 and leaves {1, 2, 3} held; call 202 writes that into slot 1,
    // hence the 1 checked at the end.
    o0Update({1, 2, 3}, GYR, MAG, 10);
    o0Update(ACC, GYR, MAG, 10);
    EXPECT_EQ(statesNum, 200);
    EXPECT_EQ(state, &States[1]);
    EXPECT_EQ(last, &States[0]);
    EXPECT_EQ(States[1].acc.x, 1);
}

TEST_F(Intake, UpdateAndUpdateStepAgreeBitForBit) {
    auto run = [](quat (*entry)(vec, vec, vec, int64_t)) {
        ResetLibrary();
        std::string returned;
        for (int i = 0; i < 300; ++i) {
            const double a = i * 0.05;
            const vec acc = {std::sin(a), -9.8 * std::cos(a), 0.2};
            const vec mag = {std::cos(a), std::sin(a), 0.3};
            // Gap 0 at i = 0, 17, ..., 289 refuses 18 calls; the other 282 still take the ring
            // past its 200 slots.
            AppendBytes(returned, entry(acc, {3 * std::cos(a), 0.5, -1}, mag, i % 17 == 0 ? 0 : 10));
        }
        // Appending the globals makes the comparison cover the state left behind as well as the
        // returned orientations.
        return returned + GlobalsSnapshot();
    };
    EXPECT_EQ(run(o0Update), run(Update));
}

// A reading that is not finite or beyond the limit in any component refuses
// the whole call: nothing changes, not even the weights or the held samples.
TEST_F(Intake, BadReadingsChangeNothing) {
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e31, -1.0000000000000002e30};
    for (bool fresh : {true, false}) {
        ResetLibrary();
        if (!fresh)
            for (int i = 0; i < 6; ++i) o0Update(ACC, {0.5, 0, 0}, MAG, 10);
        // A bad reading returns what a refused gap does: the identity without history, otherwise
        // the second-newest orientation.
        const quat refused = fresh ? QUAT_IDENTITY : GetSecondLastState().q;
        for (double b : bad) {
            for (int component = 0; component < 9; ++component) {
                vec v[3] = {ACC, GYR, MAG};
                // Views the three vectors as nine doubles, so component 4 is the gyroscope's y.
                // This relies on vec being three doubles without padding.
                reinterpret_cast<double*>(v)[component] = b;
                const std::string before = GlobalsSnapshot();
                EXPECT_TRUE(SameBytes(o0Update(v[0], v[1], v[2], 10), refused)) << b << " at " << component;
                EXPECT_EQ(GlobalsSnapshot(), before) << b << " at " << component;
            }
        }
    }
    ResetLibrary();
    o0Update({1e30, -1e30, 0}, GYR, MAG, 10);  // the limit itself is accepted
    // A refused reading would not be held, so finding it here proves the call was accepted.
    EXPECT_EQ(AccOld.x, 1e30);
}

TEST_F(Intake, ANanReadingLeavesLaterRecordsFinite) {
    for (int i = 0; i < 300; ++i) {
        const double a = i * 0.03;
        vec acc = {0.5 * std::sin(a), -9.8, 0.5 * std::cos(a)};
        // NaN at i = 7, 57, ... is followed at once by an infinity, so two refusals come in a row.
        if (i % 50 == 7) acc.y = NAN;
        if (i % 50 == 8) acc.x = INFINITY;
        const quat q = o0Update(acc, {1, 2, 3}, {std::cos(a), 0.3, std::sin(a)}, 10);
        ASSERT_TRUE(qisfinite(q)) << i;
        ASSERT_NEAR(qdot(q, q), 1.0, 1e-9) << i;
    }
    // Twelve of the 300 calls are refused, so 288 records are written and the loop covers all 200
    // slots.
    for (int i = 0; i < statesNum; ++i) {
        ASSERT_TRUE(qisfinite(States[i].qSmoothed)) << i;
        ASSERT_TRUE(std::isfinite(States[i].variance)) << i;
    }
}

}  // namespace
