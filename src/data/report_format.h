#pragma once
// The report-format settings ("Data format on report"): which of the eleven report columns are on,
// in which order and under which title, and their file ("FMD"):
//
//   #Data Format on Report File
//   DataFormat: <item 1-11>  <1 on / 0 off>  <order>  <title>     (eleven lines)
//   #END
//
// The dialog that edits them fills a ReportFormat through switchItem() and moveItem() and saves it.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace z9 {

class OperatorHost;

inline constexpr int kReportItems = 11;

struct ReportItem {
    bool on = false;
    int order = 0;        // 1 = first column; 0 while off
    std::string title;    // at most 19 characters (UTF-8 in memory)
};

struct ReportFormat {
    ReportFormat();
    std::array<ReportItem, kReportItems> items;  // index 0 = item 1 ("NO.")
    int columnCount = 0;

    // Default title and fixed width of item `item` (1-based).
    static const char* defaultTitle(int item);
    static int width(int item);

    // Check box of item (1-based) switched: on gives it the next order; off clears its order, moves
    // every larger order down by one.
    void switchItem(int item, bool on);
    // Order edit left: moves item to `order` (clamped to 1..columnCount); the items between shift by
    // one toward the old place.
    void moveItem(int item, int order);
    // Applying: the columns in report order (1-based item numbers). Items that are on are sorted by
    // their order (ties by item number), so an inconsistent file still gives each item once.
    std::vector<int> columns() const;
    // Titles cut to 19 bytes, the count recomputed from the items that are on.
    void normalise();
};

// The FMD file text (titles in Big5).
std::string reportFormatText(const ReportFormat& f);
// Reads an FMD text into `f` (every item switched off first). Lines other than "DataFormat:" are
// skipped; reading stops at "#END". False with `error` ("line N: reason") for a malformed
// "DataFormat:" line; the items read before it stay.
bool parseReportFormat(std::string_view text, ReportFormat& f, std::string* error = nullptr);

// File access with the program's messages: "Can't Load Data Format on Report." when the file cannot
// be read or is malformed, "Can't open the Data Format File." when it cannot be written.
bool loadReportFormatFile(const std::filesystem::path& path, ReportFormat& f, OperatorHost* host,
                          std::string* error = nullptr);
bool saveReportFormatFile(const std::filesystem::path& path, const ReportFormat& f, OperatorHost* host,
                          std::string* error = nullptr);

}  // namespace z9
