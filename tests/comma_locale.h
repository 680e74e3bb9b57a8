#pragma once
// Runs a test's body under a desktop locale that writes numbers with a decimal comma (de_DE.UTF-8,
// which scripts/install-deps.sh makes), the way Qt leaves the process when it starts on such a desktop.
#include <clocale>
#include <string>

namespace z9::testing {

class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) { active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    // False when the locale is missing (then the test says so and fails).
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

inline constexpr const char* kCommaLocaleMissing = "locale de_DE.UTF-8 missing: run scripts/install-deps.sh";

}  // namespace z9::testing
