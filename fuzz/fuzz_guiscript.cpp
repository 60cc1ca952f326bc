// libFuzzer target for the GUI scripts: arbitrary bytes are read as a script
// (its pictures and fonts missing), its objects are built, updated and drawn
// once; a LUASCRIPT in it runs under the game's instruction limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ui/guiscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        fuzz::Init();
        fuzz::WriteScratch("gui/start.lua", "function start() local t = {} for i = 1, 10 do t[i] = i end end\n");
        return true;
    }();
    (void)once;
    const std::string path =
        fuzz::WriteScratch("gui/script.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    TGuiPtr gui = LoadGui(path);
    fuzz::Require(gui != nullptr);
    gui->update();
    gui->draw();
    return 0;
}
