/*
 * Redraws one progress line on standard error by returning the cursor to its start; the clock is
 * read only at multiples of 1024 rows, and Finish blanks the line if one was drawn.
 */
#include "progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace replay {

Progress::Progress(bool enabled, size_t total)
    : enabled_(enabled && isatty(2) && total >= 20000), total_(total) {}

void Progress::Update(size_t done) {
    if (!enabled_ || (done & 1023) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    std::fprintf(stderr, "\rtolvane-replay: %zu/%zu rows (%d%%)", done, total_,
                 static_cast<int>(100.0 * done / total_));
    shown_ = true;
}

void Progress::Finish() {
    if (shown_) std::fprintf(stderr, "\r%60s\r", "");
}

}  // namespace replay
