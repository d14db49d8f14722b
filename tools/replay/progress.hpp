// Progress of a long replay on standard error, only when it is a terminal, at
// most four updates per second.
#ifndef TOLVANE_TOOLS_PROGRESS_HPP
#define TOLVANE_TOOLS_PROGRESS_HPP

#include <chrono>
#include <cstddef>

namespace replay {

class Progress {
public:
    Progress(bool enabled, size_t total);
    void Update(size_t done);
    void Finish();

private:
    bool enabled_;
    size_t total_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace replay

#endif
