#pragma once
// What every fuzz target asserts: a failed check prints what did not hold and aborts, so both
// libFuzzer and the plain driver stop on it with the input that broke it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace z9::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what.c_str());
    std::abort();
}

inline std::string_view text(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace z9::fuzz

#define Z9_FUZZ_CHECK(cond, what)                                     \
    do {                                                              \
        if (!(cond)) ::z9::fuzz::fail(__FILE__, __LINE__, (what));    \
    } while (0)
