// Fuzz target: a compensation table (ACSDataX.TXT) with its band files. The input is the main file,
// then each band file after a line "@@BAND"; the band files are named after the main file's
// "CompensationSection:" values in order. A refused table stays inactive with the file named; a
// loaded one looks up finite values everywhere.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "coords/compensation_table.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process, removed at exit (kept alive past the static destructors on purpose).
const fs::path& workFolder() {
    static const fs::path* dir = [] {
        auto* d = new fs::path(fs::temp_directory_path() / ("z9-fuzz-compensation-" + std::to_string(::getpid())));
        fs::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workFolder(), ec);
        });
        return d;
    }();
    return *dir;
}

void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> parts(std::string_view text) {
    std::vector<std::string_view> out;
    constexpr std::string_view kMark = "\n@@BAND\n";
    for (;;) {
        const auto at = text.find(kMark);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + kMark.size());
    }
}

// The band values as the main file names them (micrometres, as the loader names its band files).
std::vector<double> bandValues(std::string_view main) {
    std::vector<double> bands;
    constexpr std::string_view kKey = "CompensationSection:";
    for (std::size_t at = main.find(kKey); at != std::string_view::npos; at = main.find(kKey, at + 1)) {
        const std::string rest(main.substr(at + kKey.size(), 40));
        const double v = std::strtod(rest.c_str(), nullptr);
        if (std::isfinite(v)) bands.push_back(v);
    }
    return bands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = workFolder();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const auto files = parts(z9::fuzz::text(data, size));
    const fs::path main = dir / "ACSDataX.TXT";
    writeFile(main, files[0]);
    const auto bands = bandValues(files[0]);
    for (std::size_t i = 1; i < files.size() && i - 1 < bands.size() && i < 64; ++i)
        writeFile(z9::bandFileName(main, bands[i - 1]), files[i]);

    z9::CompensationTable table;
    const z9::CompensationLoad load = z9::loadCompensationTable(main, table);
    if (!load.loaded) {
        Z9_FUZZ_CHECK(!table.active(), "a refused compensation table is active");
        Z9_FUZZ_CHECK(load.textId != 0 && !load.detail.empty(), "a compensation table refused without naming the file");
        return 0;
    }
    Z9_FUZZ_CHECK(table.active() && table.bandCount() > 0 && table.pointsPerBand() > 0, "a loaded table is empty");
    for (double v : {-1e6, -1.0, 0.0, 150000.0, 1e9}) {
        const int b = table.bandFor(v);
        Z9_FUZZ_CHECK(b >= 0 && b < table.bandCount(), "bandFor gave a band outside the table");
        for (double x : {-1e7, 0.0, 12345.6, 1e7}) {
            Z9_FUZZ_CHECK(std::isfinite(table.lookup(x, b)), "compensation lookup is not finite");
            Z9_FUZZ_CHECK(std::isfinite(table.inverseLookup(x, b)), "inverse compensation lookup is not finite");
        }
    }
    return 0;
}
