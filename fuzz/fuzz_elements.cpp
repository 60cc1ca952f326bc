// libFuzzer target for the element files that lay out each screen, and for
// the style file the buttons take their looks from: arbitrary bytes are read
// as both, with every picture and font they name missing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/headless/headless.h"
#include "ui/elements.h"
#include "ui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteScratch("el/elements.txt", bytes);
    fuzz::WriteScratch("data/classes.txt", bytes);
    try {
        Classes.clear();
        LoadClasses();
        TEkran screen;
        screen.LoadScreenElements("el/elements.txt", 0, 0);
        for (const auto& layer : screen.screenElements)
            for (const auto& e : layer) fuzz::Require(e != nullptr);
    } catch (const plat::headless::ExitCalled&) {
        // A screen whose own pictures are missing ends the game on purpose,
        // with a message; that is not a fault of the reader.
    }
    Classes.clear();
    return 0;
}
