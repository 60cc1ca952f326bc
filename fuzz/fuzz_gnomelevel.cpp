// libFuzzer target for the gunfight level files: arbitrary bytes are read as
// a fight (without its pictures) and, when they describe one, a few
// appearances of bandits are scheduled and run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "shooting/gnome_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto level = std::make_shared<TGnomeLevel>();
    std::string problem;
    if (!level->ReadFromText(text, problem)) {
        fuzz::Require(!problem.empty());
        return 0;
    }
    fuzz::Require(level->layer.size() <= std::size_t(kMaxGnomeLayers));
    level->Init();
    for (int k = 0; k < 4; ++k) level->ShowNext();
    fuzz::Require(level->GnomesLeft >= 0 || level->GnomesAtStart < 0);
    return 0;
}
