#include "shell/texts.h"

#include <charconv>
#include <mutex>
#include <unordered_map>

namespace z9 {

extern const std::string_view kDefaultTextsSource;

namespace {

using Table = std::unordered_map<int, std::string>;

void parseInto(std::string_view src, Table& table, int* count) {
    std::size_t pos = 0;
    while (pos < src.size()) {
        std::size_t end = src.find('\n', pos);
        if (end == std::string_view::npos) end = src.size();
        std::string_view line = src.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int id = 0;
        auto [p, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc{} || p != line.data() + tab) continue;
        std::string value;
        std::string_view t = line.substr(tab + 1);
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += t[i];
            }
        }
        table[id] = std::move(value);
        if (count) ++*count;
    }
}

const Table& defaults() {
    static const Table t = [] {
        Table table;
        parseInto(kDefaultTextsSource, table, nullptr);
        return table;
    }();
    return t;
}

Table& overrides() {
    static Table t;
    return t;
}

}  // namespace

std::string text(int id) {
    if (auto it = overrides().find(id); it != overrides().end()) return it->second;
    if (auto it = defaults().find(id); it != defaults().end()) return it->second;
    return "#" + std::to_string(id);
}

bool hasText(int id) { return overrides().count(id) || defaults().count(id); }

int loadTexts(std::string_view source) {
    Table t;
    int n = 0;
    parseInto(source, t, &n);
    overrides() = std::move(t);
    return n;
}

void resetTexts() { overrides().clear(); }

}  // namespace z9
