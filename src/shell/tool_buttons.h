#pragma once
// The tool bar's buttons and their file "ToolButton.TXT" in the home folder. A button is an image
// index and a text id (its hint); image 9999 is a divider. The image also decides the menu item the
// button runs. The file holds "#VORTANE ZETA900 Tool Button File", one "ToolButton: <image> <id>"
// line per button from the rightmost to the leftmost, then "#END".
//
// Reading skips what it cannot use (a malformed line, an unknown image) and keeps at most
// kMaxToolButtons buttons; a missing file gives the one Open button.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z9 {

inline constexpr int kDividerImage = 9999;
inline constexpr std::size_t kMaxToolButtons = 200;
inline constexpr const char* kToolButtonFileName = "ToolButton.TXT";
inline constexpr const char* kToolButtonFileMessage = "Can't open the Tool Button file.";

struct ToolButton {
    int image = kDividerImage;
    int id = 0;  // hint text id; 0 for a divider
    bool divider() const { return image == kDividerImage; }
    bool operator==(const ToolButton&) const = default;
};

// The menu item that a button of `image` runs; empty for a divider or an unknown image.
std::string_view toolImageItem(int image);
// True for the divider and every image with a menu item.
bool knownToolImage(int image);

// The tool-bar dialog's feature list: the divider, then the 42 features, each with its hint id.
const std::vector<ToolButton>& toolFeatures();
// The default bar (44 buttons): New, Open, Save, Print, divider, the automatic measuring commands,
// divider, the manual ones, divider, the edit-measurement ones, divider, CCD calibration.
std::vector<ToolButton> defaultToolBar();
// The bar without a file: one Open button.
std::vector<ToolButton> missingFileToolBar();

// Buttons from left to right; `skipped` counts the lines passed over.
std::vector<ToolButton> parseToolButtonFile(std::string_view text, int* skipped = nullptr);
// The file for buttons given from left to right.
std::string formatToolButtonFile(const std::vector<ToolButton>& buttons);
// Reads the file; nullopt when it does not exist or cannot be read.
std::optional<std::vector<ToolButton>> readToolButtonFile(const std::filesystem::path& file);
// Writes the file atomically; false with `error` set on failure.
bool writeToolButtonFile(const std::filesystem::path& file, const std::vector<ToolButton>& buttons,
                         std::string* error = nullptr);

}  // namespace z9
