// libFuzzer target for the hidden-object scene files: arbitrary bytes are
// read as a scene (pictures named in it are looked for in the scratch folder
// and are missing), the list to find is drawn, and the scene's save is read
// back into a fresh copy of the same scene, as resuming does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hiddenobject/ho_level.h"

namespace {

// A few small pictures the seed scenes name, so their objects are built.
void MakePictures() {
    static const bool done = [] {
        fuzz::Init();
        const std::vector<uint8_t> px(8 * 8 * 4, 0x80);
        fuzz::WriteScratch("ho/pics/.keep", "");
        for (const char* name : {"back.png", "o1.png", "o2.png", "o3.png"})
            plat::SavePNG(fuzz::Scratch() + "/ho/pics/" + name, px, 8, 8, 1);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakePictures();
    const std::string path =
        fuzz::WriteScratch("ho/scene.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    THiddenObjectLevelPtr level = LoadHiddenObjectLevel(path);
    fuzz::Require(level != nullptr);
    level->FillObjectsToFind();
    for (int k = 0; k < 3; ++k) {
        THOPtr o = level->GetRandomNotFoundObject();
        if (!o) break;
        fuzz::Require(level->IsInToFind(o));
        level->MarkFound(o);
        fuzz::Require(level->CheckObjectState(o) == 2);
    }
    (void)level->GetObjectByInd(int32_t(size % 40));

    const std::string save = fuzz::Scratch() + "/ho/save.txt";
    if (SaveHiddenObjectLevel(*level, save)) {
        THiddenObjectLevelPtr fresh = LoadHiddenObjectLevel(path);
        (void)RestoreHiddenObjectProgress(*fresh, save);
        fresh->Free();
    }
    level->Free();
    return 0;
}
