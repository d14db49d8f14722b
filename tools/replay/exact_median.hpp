// The exact median of a series too long to hold: the values are given again
// pass after pass (a file is read again), and each pass narrows the bin of
// the middle values by a histogram of the next 16 bits of their ordered bit
// patterns, until that bin is small enough to hold and sort. A series of up
// to kHeld values takes one pass and gives what Median() gives; so does a
// longer one, bit for bit.
#ifndef TOLVANE_TOOLS_EXACT_MEDIAN_HPP
#define TOLVANE_TOOLS_EXACT_MEDIAN_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace replay {

class ExactMedian {
public:
    static constexpr size_t kHeld = size_t{1} << 20;  // values held at most (8 MiB)

    explicit ExactMedian(size_t held = kHeld) : held_(held) {}
    // A finite value of the series (the same values in the same order on
    // every pass).
    void Add(double v);
    // Ends a pass; true when another pass over the same values is needed.
    bool NextPass();
    // Once NextPass() returned false: the median, NaN for no values.
    double Result() const { return result_; }

private:
    struct Target {
        uint64_t rank = 0;     // the order statistic sought, from 0
        uint64_t prefix = 0;   // the high bits of its key found so far
        int bits = 0;          // how many
        uint64_t below = 0;    // values with a smaller prefix
        bool holding = false;  // this pass keeps the values of the prefix
        std::vector<uint64_t> histogram;
        std::vector<double> values;
        bool done = false;
        double value = 0;
    };
    void Settle(Target& t, const std::vector<uint64_t>& histogram);
    void AddTo(Target& t, double v, uint64_t key);

    size_t held_;
    bool first_ = true;
    uint64_t count_ = 0;
    std::vector<uint64_t> topHistogram_;
    std::vector<double> all_;  // the first pass's values while they fit
    bool allFit_ = true;
    Target targets_[2];
    int targetCount_ = 0;
    double result_;
};

}  // namespace replay

#endif
