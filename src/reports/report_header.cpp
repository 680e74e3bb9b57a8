/*
 * Walks the header from top to bottom, accumulating its height and drawing only when asked. Fonts
 * are set and measured the same way in both cases, so a measured height equals a drawn one.
 */
#include "reports/report_header.h"

#include "reports/print_fonts.h"

namespace z9::reports {

double reportHeader(Canvas& c, const BasicData& data, double dotsPerMm, bool draw) {
    double y = 0;
    const double lineWidth = kHeaderLineMm * dotsPerMm;
    auto centred = [&](Value v, Size s) {
        const std::string& text = data[v];
        // An empty title takes no space.
        if (text.empty()) return;
        c.setFont(proportionalFont(data.points(s), true));
        if (draw) c.text((lineWidth - c.textWidth(text)) / 2, y, text);
        y += c.textHeight();
    };
    centred(Value::Company, Size::Company);
    centred(Value::ReportTitle, Size::ReportName);

    c.setFont(proportionalFont(data.points(Size::Item)));
    const double itemHeight = c.textHeight();
    for (int row = 0; row < kLabelCount / 2; ++row) {
        const int left = row;
        // Row i pairs label i with label i plus half the count, so with eight labels row 0 shows
        // labels 0 and 4.
        const int right = row + kLabelCount / 2;
        const std::string& leftValue = data[kLabelValue[static_cast<std::size_t>(left)]];
        const std::string& rightValue = data[kLabelValue[static_cast<std::size_t>(right)]];
        // A row with both values empty is dropped, leaving no blank gap.
        if (leftValue.empty() && rightValue.empty()) continue;
        if (draw) {
            auto pair = [&](int label, const std::string& value, double labelEndMm) {
                if (value.empty()) return;
                const std::string& name = data.labels[static_cast<std::size_t>(label)];
                // The label ends at labelEndMm and the value follows after a space.
                c.text(labelEndMm * dotsPerMm - c.textWidth(name), y, name + " " + value);
            };
            pair(left, leftValue, 40.0);
            pair(right, rightValue, 130.0);
        }
        y += itemHeight;
    }

    if (!data[Value::Brief].empty()) {
        c.setFont(proportionalFont(data.points(Size::Brief)));
        if (draw) c.text(2.0 * dotsPerMm, y, data[Value::Brief]);
        y += c.textHeight();
    }
    return y;
}

}  // namespace z9::reports
