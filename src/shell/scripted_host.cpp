/*
 * delayMs counts as a pump without calling onPump, and it sleeps only when realDelays is set.
 */
#include "shell/scripted_host.h"

#include <thread>

namespace z9 {

void ScriptedHost::delayMs(int ms) {
    ++pumpCount;
    if (realDelays && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace z9
