// Plain-executable driver for the fuzz entry points, used when the compiler has no libFuzzer (g++)
// and in the test run: every seed file once, then seeded random mutations of the seeds.
//
//   fuzz_NAME [--mutations N] [--seed S] [--max-seconds T] CORPUS_DIR_OR_FILE...
//
// A given file alone (no --mutations) replays one input, e.g. a crash found by libFuzzer. Exit code
// 0 when every input ran; a fault aborts the process, as under libFuzzer, after the input that
// caused it was written to fuzz-failure-<target> in the current folder.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Called by the sanitizers before they end the process (absent without them).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxInput = 1 << 20;

// The input being run and where it goes when the run dies (only async-signal-safe calls there).
const std::uint8_t* gCurrent = nullptr;
std::size_t gCurrentSize = 0;
char gFailurePath[512] = "fuzz-failure";

void saveCurrent() {
    static bool saved = false;
    if (saved || !gCurrent) return;
    saved = true;
    const int fd = ::open(gFailurePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < gCurrentSize;) {
        const ssize_t n = ::write(fd, gCurrent + done, gCurrentSize - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const char note[] = "the failing input was written to ";
    (void)!::write(2, note, sizeof note - 1);
    (void)!::write(2, gFailurePath, std::strlen(gFailurePath));
    (void)!::write(2, "\n", 1);
}

void onFatalSignal(int sig) {
    saveCurrent();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool readFile(const fs::path& p, Bytes& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (out.size() > kMaxInput) out.resize(kMaxInput);
    return true;
}

void runOne(const Bytes& b) {
    // A copy of exactly the input's size, so the sanitizer sees a read past its end.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[b.empty() ? 1 : b.size()]);
    std::copy(b.begin(), b.end(), copy.get());
    gCurrent = copy.get();
    gCurrentSize = b.size();
    LLVMFuzzerTestOneInput(copy.get(), b.size());
    gCurrent = nullptr;
}

// Numbers that break parsers: limits, signs, exponents, separators.
const char* const kTokens[] = {"0", "-1", "4294967295", "2147483648", "-2147483649", "1e999", "-1e999",
                               "nan", "inf", "1e-400", "99999999999999999999", ".", "-", "+", ":", ",",
                               "\"", "{", "}", "[", "]", "\r\n", "\n", "#END", "\t", " ", "0x7fffffff"};

void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::size_t(rng() % n); };
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 9) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(b.size())] ^= std::uint8_t(1u << (rng() % 8));
                break;
            case 1:  // a random byte
                if (!b.empty()) b[pick(b.size())] = std::uint8_t(rng());
                break;
            case 2:  // insert random bytes
                for (int k = 0, n = 1 + int(rng() % 8); k < n; ++k)
                    b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), std::uint8_t(rng()));
                break;
            case 3: {  // erase a range
                if (b.empty()) break;
                const std::size_t at = pick(b.size());
                const std::size_t n = std::min(b.size() - at, 1 + pick(64));
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                break;
            }
            case 4: {  // duplicate a range
                if (b.empty()) break;
                const std::size_t at = pick(b.size());
                const std::size_t n = std::min(b.size() - at, 1 + pick(256));
                const Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), chunk.begin(), chunk.end());
                break;
            }
            case 5: {  // overwrite with a token
                const std::string t = kTokens[pick(std::size(kTokens))];
                const std::size_t at = pick(b.size() + 1);
                const std::size_t n = std::min(b.size() - at, pick(8));
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                b.insert(b.begin() + std::ptrdiff_t(at), t.begin(), t.end());
                break;
            }
            case 6: {  // splice with another seed
                const Bytes& o = seeds[pick(seeds.size())];
                if (o.empty()) break;
                const std::size_t from = pick(o.size());
                b.resize(pick(b.size() + 1));
                b.insert(b.end(), o.begin() + std::ptrdiff_t(from), o.end());
                break;
            }
            case 7:  // truncate
                b.resize(pick(b.size() + 1));
                break;
            default:  // a 16- or 32-bit value at a random spot (binary headers)
                if (b.size() >= 4) {
                    const std::size_t at = pick(b.size() - 3);
                    const std::uint32_t v = (rng() % 2) ? 0xFFFFFFFFu >> (rng() % 32) : std::uint32_t(rng());
                    for (int k = 0; k < ((rng() % 2) ? 2 : 4); ++k) b[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
                }
                break;
        }
    }
    if (b.size() > kMaxInput) b.resize(kMaxInput);
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    std::uint64_t seed = 1;
    double maxSeconds = 0;
    std::vector<fs::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) mutations = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--max-seconds" && i + 1 < argc) maxSeconds = std::strtod(argv[++i], nullptr);
        else if (a.rfind("-", 0) == 0) {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], a.c_str());
            return 2;
        } else paths.emplace_back(a);
    }
    std::snprintf(gFailurePath, sizeof gFailurePath, "fuzz-failure-%s", fs::path(argv[0]).filename().c_str());
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onFatalSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrent);
    std::vector<fs::path> files;
    for (const auto& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: %s: no such file or folder\n", argv[0], p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());  // the same order, so a seed reproduces a run
    std::vector<Bytes> seeds;
    for (const auto& f : files) {
        Bytes b;
        if (!readFile(f, b)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], f.c_str());
            return 2;
        }
        runOne(b);
        seeds.push_back(std::move(b));
    }
    if (seeds.empty()) seeds.emplace_back();
    const auto t0 = std::chrono::steady_clock::now();
    std::mt19937_64 rng(seed);
    long done = 0;
    for (; done < mutations; ++done) {
        if (maxSeconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > maxSeconds)
            break;
        Bytes b = seeds[rng() % seeds.size()];
        mutate(b, seeds, rng);
        runOne(b);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %zu seed files, %ld mutations (seed %llu) in %.1f s\n", fs::path(argv[0]).filename().c_str(),
                files.size(), done, static_cast<unsigned long long>(seed), secs);
    return 0;
}
