/*
 * Maps tool-bar button images to menu items and reads and writes the tool-bar file. kFeatures is
 * the one table behind image lookup, the dialog's feature list and the default bar, whose index
 * ranges depend on its order. parseToolButtonFile and formatToolButtonFile each reverse the order,
 * because the file lists buttons right to left, so a bar written and read back comes out
 * unchanged.
 */
#include "shell/tool_buttons.h"

#include <algorithm>
#include <charconv>

#include "shell/atomic_file.h"
#include "shell/line_reader.h"

namespace z9 {

namespace {

// One feature: its tool-bar image index, its hint text id and the name of the menu item the image
// runs.
struct ImageItem {
    int image;
    int id;
    std::string_view item;
};

// Every feature in the order of the dialog's list, with its image and hint id.
constexpr ImageItem kFeatures[] = {
    {38, 1001, "miNew"}, {0, 1002, "miOpen"}, {1, 1003, "miSave"}, {2, 1006, "miPrint"},
    // automatic measuring
    {42, 1052, "miACircleCD"}, {73, 1053, "miACircleOfMultiPoint"}, {74, 1054, "miAMaxDistOfTwoCircle"},
    {75, 1055, "miAMinDistOfTwoCircle"}, {43, 1056, "miATwoPoint"}, {77, 1057, "miAX_DistOfTwoCenter"},
    {78, 1058, "miAY_DistOfTwoCenter"}, {79, 1059, "miADistOfOnePointAndOneLineAuto"},
    {80, 1060, "miADistOfTwoLineAuto"}, {81, 1064, "miAAngleAndCrossOfTwoLineAuto"}, {39, 1061, "miALineW"},
    {40, 1062, "miALineS"},
    // manual measuring
    {59, 1071, "miHCircleCD"}, {60, 1072, "miHCircle3P"}, {61, 5035, "miHArcBy3P"}, {62, 1073, "miHTwoPoint"},
    {63, 1074, "miHXTwoPoint"}, {64, 1075, "miHYTwoPoint"}, {70, 1076, "miH1PTo1Line"},
    {69, 1081, "miHTwoLinesCross"}, {65, 1077, "miHAngle"}, {66, 1078, "miHHeight"}, {67, 1079, "miHRect"},
    {68, 1080, "miHRect5P"}, {71, 5037, "miHLineToLine"},
    // edit measurement
    {49, 5036, "miETwoPoint"}, {50, 5039, "miETwoPointX"}, {51, 5040, "miETwoPointY"}, {52, 5041, "miEMaxDist2C"},
    {53, 5042, "miEMinDist2C"}, {54, 5043, "miEDistPointToLine"}, {55, 5044, "miEDist2Line"},
    {56, 5045, "miEMaxDistCtoL"}, {57, 5046, "miEMinDistCtoL"}, {58, 5047, "miEPoint2CCut"},
    // CCD calibration
    {22, 1093, "CCDCalibration3"}, {18, 1094, "CCDHorizontalAngle"}, {35, 1097, "CCDVerticalAngle"},
};

// A linear search returning the first entry with this image, or null when none has it. The divider
// image is not in the table.
const ImageItem* find(int image) {
    for (const auto& f : kFeatures)
        if (f.image == image) return &f;
    return nullptr;
}

// from_chars must consume the whole text, so "12x", "+5" and an empty string are all refused.
bool parseInt(std::string_view s, int& v) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view toolImageItem(int image) {
    const ImageItem* f = find(image);
    return f ? f->item : std::string_view{};
}

bool knownToolImage(int image) { return image == kDividerImage || find(image) != nullptr; }

const std::vector<ToolButton>& toolFeatures() {
    // Built once: a divider at [0], then the 42 features in table order.
    static const std::vector<ToolButton> list = [] {
        std::vector<ToolButton> v{ToolButton{}};
        for (const auto& f : kFeatures) v.push_back({f.image, f.id});
        return v;
    }();
    return list;
}

std::vector<ToolButton> defaultToolBar() {
    const auto& f = toolFeatures();  // [0] divider, [1..4] file, [5..16] auto, [17..29] manual, [30..39] edit, [40] CCD
    std::vector<ToolButton> bar(f.begin() + 1, f.begin() + 5);
    // Each group is a divider followed by features [from, to), so group(40, 41) puts only the
    // first CCD feature on the bar. The total is 4 + 13 + 14 + 11 + 2 = 44 buttons.
    const auto group = [&](int from, int to) {
        bar.push_back(ToolButton{});
        bar.insert(bar.end(), f.begin() + from, f.begin() + to);
    };
    group(5, 17);
    group(17, 30);
    group(30, 40);
    group(40, 41);
    return bar;
}

// Image 0 with text 1002 is the Open entry of kFeatures.
std::vector<ToolButton> missingFileToolBar() { return {ToolButton{0, 1002}}; }

std::vector<ToolButton> parseToolButtonFile(std::string_view text, int* skipped) {
    std::vector<ToolButton> fileOrder;
    // skip counts malformed lines, lines with another key and lines over the limit, plus one when
    // the reader reports an error. Blank lines and '#' comment lines are passed over without
    // counting.
    int skip = 0;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        line = trim(line);
        if (line == "#END") break;
        if (line.empty() || line.front() == '#') continue;
        constexpr std::string_view key = "ToolButton:";
        if (line.substr(0, key.size()) != key) {
            ++skip;
            continue;
        }
        std::string_view rest = trim(line.substr(key.size()));
        const auto sp = rest.find_first_of(" \t");
        int image = 0, id = 0;
        // Example: "ToolButton: 38 1001" gives image 38 with id 1001, and "ToolButton: 9999 5" is
        // a divider whose id is stored as 0. A non-divider id outside 1000–6999, an unknown image
        // or a 201st button is skipped.
        if (sp == std::string_view::npos || !parseInt(rest.substr(0, sp), image) || !parseInt(trim(rest.substr(sp)), id) ||
            !knownToolImage(image) || (image != kDividerImage && (id < 1000 || id > 6999)) ||
            fileOrder.size() >= kMaxToolButtons) {
            ++skip;
            continue;
        }
        fileOrder.push_back({image, image == kDividerImage ? 0 : id});
    }
    if (reader.error()) ++skip;
    if (skipped) *skipped = skip;
    std::reverse(fileOrder.begin(), fileOrder.end());  // the file's last line is the leftmost button
    return fileOrder;
}

std::string formatToolButtonFile(const std::vector<ToolButton>& buttons) {
    std::string o = "#VORTANE ZETA900 Tool Button File\n";
    // Written from the last button to the first to match the parser's reversal; the bar [New,
    // Open] gives Open's line, then New's.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        o += "ToolButton: " + std::to_string(it->image) + " " + std::to_string(it->id) + "\n";
    o += "#END\n";
    return o;
}

std::optional<std::vector<ToolButton>> readToolButtonFile(const std::filesystem::path& file) {
    std::string bytes;
    // Parsing cannot fail, so nullopt means only that the read failed, which includes a file over
    // 1 MiB.
    if (!readTextFile(file, bytes, nullptr, std::size_t{1} << 20)) return std::nullopt;
    return parseToolButtonFile(bytes);
}

bool writeToolButtonFile(const std::filesystem::path& file, const std::vector<ToolButton>& buttons, std::string* error) {
    return writeFileAtomic(file, formatToolButtonFile(buttons), error);
}

}  // namespace z9
