// Shared set-up of the fuzz targets: the headless backend (no window, no
// sound), a scratch folder for loaders that only take a path, and the small
// rule files the match-3 loader needs. Everything is made once per process.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace fuzz {

inline void Require(bool ok) {
    if (!ok) std::abort();
}

// A per-process scratch folder, also the data root the loaders read under,
// so a path inside a fuzzed file can only name something in here (or fail).
inline const std::string& Scratch() {
    // Never destroyed, so the clean-up at exit can still name it.
    static const std::string& dir = *[] {
        auto p = std::filesystem::temp_directory_path() / ("dustrider-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return new std::string(p.string());
    }();
    return dir;
}

inline std::string WriteScratch(const std::string& name, std::string_view bytes) {
    const std::string path = Scratch() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The headless backend with a small open screen; the data root is the
// scratch folder.
inline void Init() {
    static const bool done = [] {
        plat::headless::Options o;
        o.userDir = Scratch() + "/user";
        plat::headless::Init(o);
        plat::OpenGraphics({800, 600, false, 60});
        DataRoot = Scratch() + "/";
        // The one font the data files name, so text is laid out as in the game.
        std::error_code ec;
        std::filesystem::create_directories(Scratch() + "/gfx/fonts", ec);
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   Scratch() + "/gfx/fonts/font.ttf", ec);
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
