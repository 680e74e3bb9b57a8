/*
 * Switches number formatting to the C locale, per thread with a saved and restored uselocale, or
 * for the whole process.
 */
#include "shell/c_numbers.h"

#include <clocale>

namespace z9 {

namespace {

locale_t cLocale() {
    // Made once and shared by every thread.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

CNumbers::CNumbers() : previous_(uselocale(cLocale())) {}

CNumbers::~CNumbers() { uselocale(previous_); }

void useCNumbersForProcess() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace z9
