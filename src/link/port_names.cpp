/*
 * Maps port numbers to names and device paths. A missing or empty override falls back to
 * /dev/ttyS<n−1>, so COM1 is /dev/ttyS0.
 */
#include "link/port_names.h"

namespace z9 {

std::string comName(int n) { return "COM" + std::to_string(n); }

std::string comDevice(int n, const std::map<int, std::string>& overrides) {
    if (auto it = overrides.find(n); it != overrides.end() && !it->second.empty()) return it->second;
    return "/dev/ttyS" + std::to_string(n - 1);
}

}  // namespace z9
