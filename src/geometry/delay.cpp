/*
 * Sleeps the calling thread; zero or negative durations return at once.
 */
#include "geometry/delay.h"

#include <chrono>
#include <thread>

namespace z9 {
void DelayMS(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace z9
