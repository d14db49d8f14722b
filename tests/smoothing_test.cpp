// The smoothing filter: weight profile, weight table, window and counter.
#include "fusion/smoothing.h"

#include <climits>

#include "test_support.h"

namespace {

// The weights rise with the slot, so once the window is full the sample in slot 4 counts about two
// and a half times as much as the one in slot 0.
constexpr double ACC_TABLE[5] = {0.10408803866182781, 0.18066894120346633, 0.21987459560339678,
                                 0.24242850263597104, 0.25293992189533804};
constexpr double MAG_TABLE[10] = {
    0.03738607346849865, 0.06670196519332916, 0.0840323657123595,  0.09663657549110682, 0.10624523909047645,
    0.11362935651292033, 0.11920608931238202, 0.12322241332358902, 0.12582849346487623, 0.1271114284304618};

// The profile runs from 0 to 1, and its value at 1/n is the last weight of an n-slot table: 1/5
// gives ACC_TABLE[4], 1/10 gives MAG_TABLE[9].
TEST(Smoothing, QuarterCircleProfile) {
    EXPECT_EQ(QuarterCircleIntegration(0), 0.0);
    EXPECT_EQ(QuarterCircleIntegration(1), 1.0);
    EXPECT_EQ(QuarterCircleIntegration(0.2), ACC_TABLE[4]);
    EXPECT_EQ(QuarterCircleIntegration(0.1), MAG_TABLE[9]);
}

TEST(Smoothing, InitIntegrationReproducesTheTables) {
    double acc[5], mag[10];
    InitIntegration(acc, 5);
    InitIntegration(mag, 10);
    // Comparing bit patterns leaves no tolerance at all: a weight that is off in its last place
    // fails.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Bits(acc[i]), Bits(ACC_TABLE[i])) << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Bits(mag[i]), Bits(MAG_TABLE[i])) << i;

    double accSum = 0, magSum = 0;
    for (double w : ACC_TABLE) accSum += w;
    for (double w : MAG_TABLE) magSum += w;
    EXPECT_EQ(accSum, 1.0);
    EXPECT_LE(std::fabs(magSum - 1.0), 2.3e-16);  // one unit in the last place

    double one[1];
    InitIntegration(one, 1);
    EXPECT_EQ(one[0], 1.0);
}

using WeightFill = LibraryTest;

// The update step fills the filters from stored constants; every entry must be
// what InitIntegration computes.
TEST_F(WeightFill, StoredTablesEqualInitIntegration) {
    // The fixture has reset the library, so this single update, with a gap of 0, has to be what
    // fills both weight arrays.
    o0Update({0, -9.8, 0}, {0, 0, 0}, {0.6, 0.8, 0}, 0);
    double acc[ACC_WINDOW], mag[MAG_WINDOW];
    InitIntegration(acc, ACC_WINDOW);
    InitIntegration(mag, MAG_WINDOW);
    for (int i = 0; i < ACC_WINDOW; ++i) EXPECT_EQ(Bits(accfilter.weights[i]), Bits(acc[i])) << i;
    for (int i = 0; i < MAG_WINDOW; ++i) EXPECT_EQ(Bits(magfilter.weights[i]), Bits(mag[i])) << i;
}

TEST(Smoothing, InitIntegrationWritesNothingForEmptyOrNegativeWindows) {
    for (int n : {0, -1, INT_MIN}) {
        // The sevens are markers: a write to either element would show.
        double w[2] = {7, 7};
        InitIntegration(w, n);
        EXPECT_EQ(w[0], 7);
        EXPECT_EQ(w[1], 7);
    }
}

// GoogleTest builds a new fixture for each test, so each starts with zeroed samples, count 0 and
// real weights. Put passes the counter by address, and FilterUpdate advances it.
class Window : public ::testing::Test {
protected:
    FilterWindow<5> f = {};
    void SetUp() override { InitIntegration(f.weights, 5); }
    vec Put(vec v) { return FilterUpdate(f.samples, f.weights, &f.count, 5, v); }
};

TEST_F(Window, PassesSamplesThroughUntilFullThenWeighsBySlot) {
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(SameBytes(Put({double(i), 0, 0}), vec{double(i), 0, 0}));
    // The fifth sample fills the window, so the output changes from the sample itself to the
    // weighted mean: 0.104*1 + 0.181*2 + 0.220*3 + 0.242*4 + 0.253*5 is about 3.36.
    const vec out = Put({5, 0, 0});
    double m = 0;
    for (int i = 0; i < 5; ++i) m += f.weights[i] * (i + 1);
    EXPECT_NEAR(out.x, m, 1e-15);
    EXPECT_NEAR(m, 3.36, 0.01);
    EXPECT_EQ(out.y, 0);

    // The sixth sample lands in slot 0 and carries the smallest weight.
    Put({100, 0, 0});
    EXPECT_EQ(f.samples[0].x, 100);
    EXPECT_EQ(f.count, 6);
}

TEST_F(Window, SmoothsDirectionAndLengthSeparately) {
    for (int i = 0; i < 4; ++i) Put({0, -9.8, 0});
    EXPECT_TRUE(Near(Put({0, -9.8, 0}), vec{0, -9.8, 0}, 1e-14));

    const vec unit[5] = {
        {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {SQRT_HALF, SQRT_HALF, 0}, {0, SQRT_HALF, SQRT_HALF}};
    vec out{};
    // Five samples are already in, so these five take slots 0 to 4 and replace them all. Each has
    // length 1 and the weights sum to 1, hence the expected length of 1.
    for (const vec& v : unit) out = Put(v);
    EXPECT_NEAR(vmag(out), 1.0, 1e-15);  // spread directions do not shorten it

    // A weighted sum of exactly zero gives the zero vector although the
    // weighted length is positive.
    const vec cancelling[5] = {{f.weights[1], 0, 0}, {-f.weights[0], 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // The count is now 10, so the first two land in slots 0 and 1, where w0*w1 and w1*(-w0) cancel
    // exactly.
    for (const vec& v : cancelling) out = Put(v);
    EXPECT_TRUE(SameBytes(out, VEC_ZERO));
}

TEST_F(Window, CounterDropsToNAndKeepsTheSlotOrder) {
    // The 500th sample still goes to slot 499 % 5 = 4, and then the counter becomes 5 instead of
    // 500. Both are multiples of 5, so the next slot is 0 either way, and a count of 5 still means
    // a full window.
    for (int i = 0; i < 499; ++i) Put({1, 0, 0});
    EXPECT_EQ(f.count, 499);
    Put({2, 0, 0});
    EXPECT_EQ(f.samples[4].x, 2);
    EXPECT_EQ(f.count, 5);
    Put({3, 0, 0});
    EXPECT_EQ(f.samples[0].x, 3);
    EXPECT_EQ(f.count, 6);
}

TEST_F(Window, AnyCounterValueNamesASlotAndAnyWindowSizeIsSafe) {
    struct Case {
        int count, slot, next;
    } const cases[] = {{-3, 2, -2}, {INT_MAX, 2, 5}, {INT_MIN, 2, INT_MIN + 1}};
    // The slot is the non-negative remainder of the count: -3 gives 2, where the plain C++
    // remainder would be -3 and index outside the array. INT_MAX has to drop to 5, because adding
    // 1 would overflow.
    for (const auto& c : cases) {
        f = {};
        f.count = c.count;
        const vec out = Put({4, 0, 0});
        EXPECT_EQ(f.samples[c.slot].x, 4) << c.count;
        EXPECT_EQ(f.count, c.next) << c.count;
        if (c.next < 5) {
            EXPECT_EQ(out.x, 4) << c.count;  // below n the window counts as not full
        }
    }
    // With no slots there is no remainder to take, so the sample comes back unchanged and the
    // counter stays put.
    for (int n : {0, -5}) {
        int count = 3;
        EXPECT_TRUE(SameBytes(FilterUpdate(f.samples, f.weights, &count, n, vec{1, 2, 3}), vec{1, 2, 3}));
        EXPECT_EQ(count, 3);
    }
}

}  // namespace
