// Fuzz target: the pass code files (PassSYS.dat, PassWord.dat) and the scrambled codes kept in the
// configuration. Whatever is read is made of code characters; a full code writes back the same.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "fuzz_check.h"
#include "shell/pass_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = z9::fuzz::text(data, size);
    const std::string code = z9::parsePassCodeFile(text);
    Z9_FUZZ_CHECK(code.size() <= z9::kPassCodeLength, "a pass code file gave more than eight characters");
    for (char c : code) Z9_FUZZ_CHECK(z9::isPassCodeChar(c), "a pass code file gave a character outside the code set");
    if (z9::isValidPassCode(code)) {
        std::mt19937 rng(static_cast<unsigned>(size));
        Z9_FUZZ_CHECK(z9::parsePassCodeFile(z9::formatPassCodeFile(code, rng)) == code, "a pass code does not read back");
    }
    if (const auto digits = z9::unscramblePassCode(text)) {
        Z9_FUZZ_CHECK(z9::scramblePassCode(*digits) == text, "scrambled digits do not give the same code back");
    }
    return 0;
}
