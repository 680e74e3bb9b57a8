// Fuzz target: ToolButton.TXT. Whatever is read has at most 200 buttons of known images, and the
// file written from them reads back the same buttons.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "shell/tool_buttons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto buttons = z9::parseToolButtonFile(z9::fuzz::text(data, size));
    Z9_FUZZ_CHECK(buttons.size() <= z9::kMaxToolButtons, "more buttons than the cap");
    for (const auto& b : buttons) Z9_FUZZ_CHECK(z9::knownToolImage(b.image), "a button with an unknown image");
    Z9_FUZZ_CHECK(z9::parseToolButtonFile(z9::formatToolButtonFile(buttons)) == buttons, "the tool bar file does not read back");
    return 0;
}
