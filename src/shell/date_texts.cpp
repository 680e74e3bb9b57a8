/*
 * Formats a calendar date as a two-digit-year "yymmdd" text and as the local-calendar text, from
 * given numbers or from the local clock.
 */
#include "shell/date_texts.h"

#include <cstdio>
#include <ctime>

namespace z9 {

DateTexts makeDateTexts(int year, int month, int day) {
    DateTexts t;
    char buf[96];
    // Wraps a negative remainder back into 0..99; e.g. 2024 gives "24".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", ((year % 100) + 100) % 100, month, day);
    t.compact = buf;
    // e.g. 2024 gives year 113.
    std::snprintf(buf, sizeof buf, "%3d 年 %2d 月 %2d 日", year - 1911, month, day);
    t.local = buf;
    return t;
}

DateTexts todayDateTexts() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return makeDateTexts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace z9
