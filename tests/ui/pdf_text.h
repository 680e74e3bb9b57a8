#pragma once
// The text of a PDF file as poppler's pdftotext reads it (empty when it can't be read).
#include <cstdio>
#include <string>

namespace z9::ui {

inline std::string pdfText(const std::string& file) {
    std::string out;
    if (FILE* p = ::popen(("pdftotext '" + file + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

}  // namespace z9::ui
