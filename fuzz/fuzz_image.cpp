// libFuzzer target for the picture decoders (PNG and JPEG, chosen by
// content): a damaged picture file gives no picture and a reason, never a
// crash, and a decoded one has exactly the pixels its size says and loads
// through the game's picture loader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace plat {
// The decoder behind LoadImage (platform/common/image_decode.cpp); declared
// here because its own header brings in the window system's.
bool DecodeImage(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string& err);
}  // namespace plat

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    if (!plat::DecodeImage(bytes, w, h, rgba, err)) {
        fuzz::Require(!err.empty());
        return 0;
    }
    fuzz::Require(w > 0 && h > 0);
    fuzz::Require(rgba.size() == std::size_t(w) * std::size_t(h) * 4);
    fuzz::Init();
    plat::Image img = plat::LoadImage(fuzz::WriteScratch("pic/p.img", bytes));
    fuzz::Require(img && plat::ImageWidth(img) == w && plat::ImageHeight(img) == h);
    return 0;
}
