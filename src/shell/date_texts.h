#pragma once
// Today's date as the reports print it: "yymmdd" and the local calendar form "%3d 年 %2d 月 %2d 日"
// (year counted from 1911).
#include <string>

namespace z9 {

struct DateTexts {
    std::string compact;  // "%02d%02d%02d": two-digit year, month, day
    std::string local;    // "%3d 年 %2d 月 %2d 日" with year − 1911 (UTF-8)
};

DateTexts makeDateTexts(int year, int month, int day);
// From the local clock.
DateTexts todayDateTexts();

}  // namespace z9
