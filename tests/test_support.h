// Shared test helpers: a fresh headless backend and a scratch folder per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

// A scratch folder removed when the test ends.
class TempDir {
public:
    TempDir() {
        static int n = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("dustrider-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// A one-colour PNG (RGBA 0xRRGGBBAA) of that size in `dir`; its path.
inline std::string SolidPng(const TempDir& dir, const std::string& name, int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(std::size_t(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(rgba >> 24);
        px[i + 1] = uint8_t(rgba >> 16);
        px[i + 2] = uint8_t(rgba >> 8);
        px[i + 3] = uint8_t(rgba);
    }
    const std::string path = dir.file(name);
    EXPECT_TRUE(plat::SavePNG(path, px, w, h, 5));
    return path;
}

// A whole file as bytes (empty when it cannot be read).
inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A pixel of a frame as r, g, b.
struct Rgb {
    int r, g, b;
};

// Saves the last presented frame as <name>.png when DUSTRIDER_FRAMES names a
// folder, for looking at the screens by eye.
inline void KeepFrame(const std::string& name) {
    if (const char* dir = std::getenv("DUSTRIDER_FRAMES"))
        plat::headless::SavePresentedFrame(std::string(dir) + "/" + name + ".png");
}

// Runs the test body inside a fresh headless backend, with the program-wide
// state as the program starts (before and after, so pictures and fonts made
// with this test's renderer go with it). Fixtures swap the values they need
// (DataRoot, UserDir ...) with TScopedValue members.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Init();
        ResetProgramState();
    }
    void TearDown() override {
        ResetProgramState();
        plat::ShutdownBackend();
    }
};
