// Helpers shared by the UI tests: a 1024 x 768 headless window at scale 1
// (device pixels are logical pixels), a small game folder built from
// tests/fixtures/ui, and a way to find where text ink landed.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/timing.h"
#include "test_support.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/screen.h"
#include "ui/text.h"

inline const char* kTestFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        OpenDisplay(0, 1);   // 1024 x 768 window, no margins
        plat::ResetDrawState();
        plat::Cls();
    }
    void TearDown() override {
        // Fonts and pictures hold textures of this test's renderer; they go
        // with it instead of outliving it in the program-wide caches.
        ResetProgramState();
        HeadlessTest::TearDown();
    }
};

// A game folder made of tests/fixtures/ui/game, the system's DejaVu Sans as
// the game font, and solid-colour pictures: "gfx/gui/test/sign.png" (80 x 40
// blue) and the ten button plates (slot i is 100 + 10 i wide, 40 high, green
// with red = 10 i); the shared shadow and stripes on request.
class UiGameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        namespace fs = std::filesystem;
        root = dir.str() + "/game/";
        fs::copy(fs::path(DUSTRIDER_SOURCE_DIR) / "tests/fixtures/ui/game", root, fs::copy_options::recursive);
        fs::create_directories(root + "gfx/fonts");
        fs::copy_file(kTestFontPath, root + "gfx/fonts/font.ttf");
        WritePng("gfx/gui/test/sign.png", 80, 40, 0, 0, 255);
        for (int i = 0; i < kButtonBackCount; i++)
            WritePng(ButtonBackImagePaths[size_t(i)], 100 + 10 * i, 40, uint8_t(10 * i), 160, 0);
        root_.emplace(DataRoot, root);
    }
    void WritePng(const std::string& rel, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        std::filesystem::create_directories(std::filesystem::path(root + rel).parent_path());
        ASSERT_TRUE(plat::SavePNG(root + rel, px, w, h, 5)) << rel;
    }
    // Shadow: half-transparent black; stripes: magenta on top, cyan below.
    void WriteSharedPictures() {
        WritePng("gfx/gui/shadow.png", 1366, 768, 0, 0, 0, 128);
        WritePng("gfx/gui/stripe-up.png", 1366, 67, 255, 0, 255);
        WritePng("gfx/gui/stripe-down.png", 1366, 67, 0, 255, 255);
    }
    // Styles and plates as the start-up loads them.
    void LoadStartupUi() {
        LoadClasses();
        LoadButtonBackImages();
    }

    TempDir dir;
    std::string root;
    std::optional<TScopedValue<std::string>> root_;
    TScopedValue<int> cheats_{CheatsEnabled, CheatsEnabled};
};

// Horizontal extent of lit pixels (any channel above 64) in rows y0..y1 of the
// frame last presented; left = -1 when there are none.
struct InkSpan {
    int left = -1, right = -1;
};
inline InkSpan InkIn(int y0, int y1, int x0 = 0, int x1 = 1 << 30) {
    int w = 0, h = 0;
    auto px = plat::headless::PresentedFrame(w, h);
    InkSpan s;
    for (int y = std::max(0, y0); y <= y1 && y < h; y++)
        for (int x = std::max(0, x0); x < w && x <= x1; x++)
            if (const uint8_t* p = &px[(size_t(y) * w + x) * 4]; std::max({p[0], p[1], p[2]}) > 64) {
                if (s.left < 0 || x < s.left) s.left = x;
                if (x > s.right) s.right = x;
            }
    return s;
}

// The presented pixel as r, g, b.
inline Rgb PixelAt(int x, int y) {
    uint32_t p = plat::headless::PresentedPixel(x, y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
}

// Text width rounded up: the narrowest whole-pixel width the text fits in.
inline int CeilWidth(const std::string& s) { return int(std::ceil(plat::TextWidth(s))); }
