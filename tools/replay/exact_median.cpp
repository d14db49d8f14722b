/*
 * Finds the middle value by fixing its ordered bit pattern 16 bits at a time. The caller gives the
 * whole series to Add, calls NextPass, and repeats both while that returns true, at most four
 * passes in all. The first pass counts leading digits for the whole series; afterwards one Target,
 * or two for an even count, follows its own rank through the passes.
 */
#include "exact_median.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "median.hpp"

namespace replay {

namespace {

constexpr int kDigitBits = 16;
constexpr size_t kBins = size_t{1} << kDigitBits;

// A key whose unsigned order is the numeric order of finite doubles.
uint64_t Key(double v) {
    // Setting the sign bit lifts positive values above negative ones; inverting a negative value
    // makes a larger magnitude a smaller key, so -2, -1 and 1 come out in that order.
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return (b >> 63) ? ~b : (b | (uint64_t{1} << 63));
}

double FromKey(uint64_t k) {
    // The top bit of a key is set for values without a sign bit, which tells which of the two
    // steps to undo.
    const uint64_t b = (k >> 63) ? (k & ~(uint64_t{1} << 63)) : ~k;
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

uint64_t Digit(uint64_t key, int bits) { return (key >> (64 - bits - kDigitBits)) & (kBins - 1); }

}  // namespace

void ExactMedian::AddTo(Target& t, double v, uint64_t key) {
    // Settle has run before any target is fed, so bits is at least 16 and the shift stays below
    // 64.
    if (t.done || (key >> (64 - t.bits)) != t.prefix) return;
    if (t.holding)
        t.values.push_back(v);
    else
        ++t.histogram[Digit(key, t.bits)];
}

void ExactMedian::Add(double v) {
    const uint64_t key = Key(v);
    if (first_) {
        ++count_;
        if (topHistogram_.empty()) topHistogram_.assign(kBins, 0);
        ++topHistogram_[key >> (64 - kDigitBits)];
        if (allFit_ && all_.size() < held_) {
            all_.push_back(v);
        } else if (allFit_) {
            // The value that no longer fits is not lost, as the histogram has counted it. The swap
            // releases the memory, which clear() need not do.
            allFit_ = false;
            std::vector<double>().swap(all_);
        }
        return;
    }
    for (int i = 0; i < targetCount_; ++i) AddTo(targets_[i], v, key);
}

// Narrows t to the bin of the histogram (of the digit after t.prefix) that
// holds its rank; it is done once the bin holds one value only.
void ExactMedian::Settle(Target& t, const std::vector<uint64_t>& histogram) {
    // With counts 3, 0, 5 and rank 4, the loop passes two bins, leaves below at 3 and stops at bin
    // 2, where the value sought has index 1.
    uint64_t bin = 0, inBin = 0;
    for (; bin < kBins; ++bin) {
        if (t.below + histogram[bin] > t.rank) {
            inBin = histogram[bin];
            break;
        }
        t.below += histogram[bin];
    }
    t.prefix = (t.prefix << kDigitBits) | bin;
    t.bits += kDigitBits;
    // With all bits known the key is the value itself, so even a bin of equal values too many to
    // hold ends here.
    if (t.bits == 64) {
        t.done = true;
        t.value = FromKey(t.prefix);
        return;
    }
    t.holding = inBin <= held_;
    if (t.holding) {
        t.values.reserve(inBin);
        std::vector<uint64_t>().swap(t.histogram);
    } else {
        t.histogram.assign(kBins, 0);
    }
}

bool ExactMedian::NextPass() {
    if (first_) {
        first_ = false;
        if (count_ == 0) {
            result_ = std::numeric_limits<double>::quiet_NaN();
            return false;
        }
        if (allFit_) {
            result_ = Median(std::move(all_));
            return false;
        }
        // Ranks count from 0: five values need rank 2, six need 3 and 2.
        const uint64_t h = count_ / 2;
        targets_[0].rank = h;
        targetCount_ = 1;
        if (count_ % 2 == 0) targets_[targetCount_++].rank = h - 1;
        for (int i = 0; i < targetCount_; ++i) Settle(targets_[i], topHistogram_);
        std::vector<uint64_t>().swap(topHistogram_);
    } else {
        for (int i = 0; i < targetCount_; ++i) {
            Target& t = targets_[i];
            if (t.done) continue;
            if (t.holding) {
                const auto nth = t.values.begin() + static_cast<std::ptrdiff_t>(t.rank - t.below);
                std::nth_element(t.values.begin(), nth, t.values.end());
                t.value = *nth;
                t.done = true;
                std::vector<double>().swap(t.values);
            } else {
                // Moved out first, because Settle frees or resets the target's own histogram.
                const std::vector<uint64_t> histogram = std::move(t.histogram);
                Settle(t, histogram);
            }
        }
    }
    bool more = false;
    for (int i = 0; i < targetCount_; ++i) more = more || !targets_[i].done;
    if (more) return true;
    // The mean of the two middle values for an even count, as Median() has it.
    result_ = targetCount_ == 1 ? targets_[0].value : 0.5 * (targets_[0].value + targets_[1].value);
    return false;
}

}  // namespace replay
