// Feeds a short built-in motion through the library and prints the records.
#include <cmath>
#include <cstdio>

#include "tolvane/tolvane.hpp"

int main() {
    const double rate = 30.0;  // degrees per second about +Y
    const int64_t gapMs = 10;
    for (int i = 0; i < 100; ++i) {
        const double a = rate * (i * 0.01) * 3.141592653589793 / 180.0;
        // A device turning about the vertical axis: gravity fixed, the
        // magnetometer turning the other way in the sensor frame.
        const vec acc = {0.0, -9.8, 0.0};
        const vec gyr = {0.0, rate / 1000.0, 0.0};
        const vec mag = {-0.4472135955 * std::cos(a) - 0.0, 0.894427191, -0.4472135955 * std::sin(a)};
        const quat q = Update(acc, gyr, mag, gapMs);
        if (i % 10 == 9) {
            const State s = GetLastState();
            std::printf("sample %3d  q = (% .6f, % .6f, % .6f, % .6f)  variance = %.3e\n", i + 1, q.x, q.y,
                        q.z, q.w, s.variance);
        }
    }
    return 0;
}
