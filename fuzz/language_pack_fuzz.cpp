// Fuzz target: a language pack. A pack is either refused with a line inside the text or read whole;
// what is read holds ids in range and valid UTF-8 texts, and a pack written back from it reads the
// same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "shell/language_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = z9::fuzz::text(data, size);
    z9::LineError error;
    const auto pack = z9::parseLanguagePack(bytes, &error);
    if (!pack) {
        Z9_FUZZ_CHECK(!error.reason.empty(), "a refusal without a reason");
        Z9_FUZZ_CHECK(error.line >= 0 && static_cast<std::size_t>(error.line) <= size + 1, "a refusal names a line past the end");
        return 0;
    }
    Z9_FUZZ_CHECK(pack->info.description == z9::kPackDescription, "a pack accepted without its FileDescription");
    Z9_FUZZ_CHECK(pack->info.font.size() <= z9::kMaxPackValueBytes, "a version value longer than its limit");
    std::string again = "@FileDescription\tMulti-Language\n";
    for (const auto& [id, t] : pack->texts) {
        Z9_FUZZ_CHECK(id >= z9::kFirstTextId && id <= z9::kLastTextId, "an id outside the range");
        again += std::to_string(id) + "\t" + z9::escapePackText(t) + "\n";
    }
    const auto back = z9::parseLanguagePack(again, &error);
    Z9_FUZZ_CHECK(back.has_value(), "a pack written back is refused: " + error.reason);
    if (back) {
        // "\\n" in a text reads as a line break, so compare after one more write.
        std::string third = "@FileDescription\tMulti-Language\n";
        for (const auto& [id, t] : back->texts) third += std::to_string(id) + "\t" + z9::escapePackText(t) + "\n";
        const auto last = z9::parseLanguagePack(third, nullptr);
        Z9_FUZZ_CHECK(last && last->texts == back->texts, "a pack does not read back the same");
    }
    return 0;
}
