#pragma once
// What a shell command prints, for tests that read files back with outside tools (pdftotext,
// pdfinfo, unzip): empty when the command can't run.
#include <cstdio>
#include <string>

namespace z9::testing {

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The text of a PDF file as poppler's pdftotext reads it; `options` go before the file name
// ("-layout", "-f 2 -l 2").
inline std::string pdfText(const std::string& pdf, const std::string& options = "") {
    return commandOutput("pdftotext " + options + " '" + pdf + "' - 2>/dev/null");
}

}  // namespace z9::testing
