#include "geometry/version_info.h"

#include <fstream>

namespace z9 {

bool GetDLLInfo(const std::filesystem::path& file, std::string_view key, std::string& out) {
    out.clear();
    if (key.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    std::size_t read = 0;
    while (read < 65536 && std::getline(in, line)) {
        read += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF && static_cast<unsigned char>(line[1]) == 0xBB &&
            static_cast<unsigned char>(line[2]) == 0xBF)
            line.erase(0, 3);
        if (line.find('\0') != std::string::npos) return false;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '@') break;  // the record ends at the first text line
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (std::string_view(line).substr(1, tab - 1) == key) {
            out = line.substr(tab + 1, 255);
            return true;
        }
    }
    return false;
}

}  // namespace z9
