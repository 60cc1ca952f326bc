// The real drawing and input path on the headless backend.
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "actions.h"
#include "test_support.h"

namespace plat {
// The platform's own picture decoder (not part of the game's interface, and
// its header brings in SDL): read back what a screenshot holds.
bool DecodeImage(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string& err);
}  // namespace plat

namespace hl = plat::headless;

namespace {
plat::Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) { px[i] = r; px[i + 1] = g; px[i + 2] = b; px[i + 3] = a; }
    return plat::CreateImage(w, h, px);
}
uint8_t R(uint32_t p) { return uint8_t(p >> 24); }
uint8_t G(uint32_t p) { return uint8_t(p >> 16); }
uint8_t Bl(uint32_t p) { return uint8_t(p >> 8); }
}  // namespace

class FrameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        OpenDisplay(0, 1);   // 1024 x 768, scale 1
    }
    void TearDown() override {
        DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
};

TEST_F(FrameTest, AlphaRotatedAndAdditivePictures) {
    auto red = Solid(100, 20, 255, 0, 0, 255);
    plat::MidHandleImage(red);
    plat::SetColor(0, 0, 200);
    plat::DrawRect(0, 0, 1024, 768);   // blue ground
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(0.5f);
    plat::SetRotation(90);             // a 20 x 100 upright bar centred on (200, 200)
    plat::DrawImage(red, 200, 200);
    plat::SetRotation(0);
    plat::SetAlpha(1);
    auto green = Solid(40, 40, 0, 200, 0, 255);
    plat::SetBlend(plat::LIGHTBLEND);
    plat::DrawImage(green, 500, 500);  // adds to the blue
    FrameFlip();

    uint32_t inBar = hl::PresentedPixel(200, 160), besideBar = hl::PresentedPixel(240, 200);
    EXPECT_NEAR(R(inBar), 128, 3);
    EXPECT_NEAR(Bl(inBar), 100, 3);
    EXPECT_EQ(R(besideBar), 0);        // rotated: the bar is not wide any more
    EXPECT_EQ(Bl(besideBar), 200);
    uint32_t lit = hl::PresentedPixel(520, 520);
    EXPECT_EQ(G(lit), 200);
    EXPECT_EQ(Bl(lit), 200);
    // FrameFlip reset the state and cleared the buffer for the next frame.
    EXPECT_EQ(plat::GetBlend(), plat::ALPHABLEND);
    EXPECT_FLOAT_EQ(plat::GetAlpha(), 1.f);
}

TEST_F(FrameTest, LetterboxOriginMovesDrawing) {
    OpenDisplay(0, 0);   // 1366 x 768: logical 0 is device 171
    auto white = Solid(10, 10, 255, 255, 255, 255);
    SetScaledOrigin(0, 0);
    plat::DrawImage(white, 0, 0);
    FrameFlip();
    EXPECT_EQ(R(hl::PresentedPixel(171, 5)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(165, 5)), 0);
}

TEST_F(FrameTest, ProbeIsPixelExact) {
    // A ring: opaque border, transparent middle.
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    for (int y = 8; y < 24; y++)
        for (int x = 8; x < 24; x++) px[(y * 32 + x) * 4 + 3] = 0;
    auto ring = plat::CreateImage(32, 32, px);
    plat::MidHandleImage(ring);
    EXPECT_TRUE(plat::ProbeImage(ring, 100, 100, 0, 86, 100));    // on the border
    EXPECT_FALSE(plat::ProbeImage(ring, 100, 100, 0, 100, 100));  // the hole
    EXPECT_FALSE(plat::ProbeImage(ring, 100, 100, 0, 130, 100));  // outside
    plat::SetScale(2, 2);
    EXPECT_TRUE(plat::ProbeImage(ring, 100, 100, 0, 130, 100));   // doubled reaches it
    EXPECT_FALSE(plat::ProbeImage(ring, 100, 100, 0, 110, 100));  // hole doubled too
    plat::SetScale(1, 1);
}

// How far a picture shows anything from its handle: from the pixels that
// are not fully transparent, whichever way it turns.
TEST_F(FrameTest, APictureReachesAsFarAsItsFarthestVisiblePixel) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> shown;   // pixels with alpha; the rest clear
        bool opaque;
        float reach;
    } cases[] = {
        {"nothing shows", {}, false, 0},
        {"one pixel by the handle", {{4, 3}}, false, std::hypot(1.f, 1.f)},
        {"the far corner pixel", {{4, 3}, {9, 5}}, false, std::hypot(5.f, 3.f)},
        {"a row's two ends", {{0, 2}, {9, 2}}, false, std::hypot(5.f, 1.f)},
        {"opaque", {}, true, std::hypot(5.f, 3.f)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> px(10 * 6 * 4, c.opaque ? 255 : 0);
        for (auto [x, y] : c.shown) px[size_t(y * 10 + x) * 4 + 3] = 1;
        auto img = plat::CreateImage(10, 6, px);
        plat::MidHandleImage(img);
        EXPECT_NEAR(plat::ImageReach(img), c.reach, 1e-4) << c.what;
    }
    EXPECT_EQ(plat::ImageReach(nullptr), 0);
    // Worked out once, and again when the handle moves.
    std::vector<uint8_t> px(10 * 6 * 4, 0);
    px[size_t(5 * 10 + 9) * 4 + 3] = 255;
    auto img = plat::CreateImage(10, 6, px);
    plat::SetImageHandle(img, 0, 0);
    EXPECT_NEAR(plat::ImageReach(img), std::hypot(10.f, 6.f), 1e-4);
    plat::MidHandleImage(img);
    EXPECT_NEAR(plat::ImageReach(img), std::hypot(5.f, 3.f), 1e-4);
}

TEST_F(FrameTest, ScriptedClickArrivesInItsFrame) {
    hl::MouseMoveTo(300, 400, 3);
    hl::MousePress(1, 3);
    hl::MouseRelease(1, 5);
    std::vector<int> pressed, released;
    for (int f = 0; f < 7; f++) {
        FrameUpdate();
        pressed.push_back(Mouse->leftPressed);
        released.push_back(Mouse->leftReleased);
        FrameFlip();
    }
    EXPECT_EQ(pressed, (std::vector<int>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(released, (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(Mouse->x, 300);
}

TEST_F(FrameTest, ScreenshotsHoldTheDrawnFrameInThePicturesFolder) {
    TempDir d;
    hl::Options o;
    o.picturesDir = d.str() + "/Pictures";   // not there yet
    hl::Init(o);
    OpenDisplay(0, 1);
    hl::KeyPress(plat::KEY_F, 1);
    hl::KeyRelease(plat::KEY_F, 2);
    hl::KeyPress(plat::KEY_F, 3);
    for (int f = 0; f < 5; f++) {
        FrameUpdate();
        plat::SetColor(200, 100, 50);
        plat::DrawRect(0, 0, 50, 50);
        FrameFlip();
    }
    const std::string folder = d.str() + "/Pictures/Dustrider";
    EXPECT_EQ(ScreenshotFolder(), folder);
    EXPECT_EQ(plat::FileType(folder + "/screenshot1.png"), 1);
    EXPECT_EQ(plat::FileType(folder + "/screenshot2.png"), 1);
    EXPECT_EQ(plat::FileType(folder + "/screenshot3.png"), 0);
    EXPECT_EQ(plat::FileType("screenshot1.png"), 0) << "nothing in the working folder";
    // The file holds the frame as drawn, pixel for pixel.
    auto bytes = plat::LoadBytes(folder + "/screenshot1.png");
    ASSERT_TRUE(bytes);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string err;
    ASSERT_TRUE(plat::DecodeImage(*bytes, w, h, px, err)) << err;
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    auto at = [&](int x, int y) { return std::vector<uint8_t>(px.begin() + (y * w + x) * 4, px.begin() + (y * w + x) * 4 + 3); };
    EXPECT_EQ(at(10, 10), (std::vector<uint8_t>{200, 100, 50}));
    EXPECT_EQ(at(100, 100), (std::vector<uint8_t>{0, 0, 0}));
    // With number 1 taken by someone else, the next one is 2.
    std::filesystem::remove(folder + "/screenshot2.png");
    std::filesystem::remove(folder + "/screenshot1.png");
    d.write("Pictures/Dustrider/screenshot1.png", "x");
    EXPECT_EQ(SaveScreenshot(), folder + "/screenshot2.png");
}

TEST_F(FrameTest, NoScreenshotWhileANameIsTyped) {
    TempDir d;
    hl::Options o;
    o.picturesDir = d.str();
    hl::Init(o);
    OpenDisplay(0, 1);
    TextEntryActive = 1;
    hl::KeyPress(plat::KEY_F, 1);
    hl::KeyRelease(plat::KEY_F, 2);
    for (int f = 0; f < 4; f++) {
        if (f == 3) TextEntryActive = 0;   // the typed F must not fire later either
        FrameUpdate();
        FrameFlip();
    }
    TextEntryActive = 0;
    EXPECT_FALSE(std::filesystem::exists(d.str() + "/Dustrider/screenshot1.png"));
}

TEST(PicturesFolder, FromTheUserDirsFile) {
    struct Case { const char* file; const char* dir; };
    const Case cases[] = {
        {"", "/home/p/Pictures"},
        {"# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/data/pics/\"\n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/p/Pictures"},       // switched off
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", "/home/p/Pictures"},  // not a folder the file may name
    };
    for (const auto& c : cases) EXPECT_EQ(plat::PicturesDirFrom("/home/p", c.file), c.dir) << c.file;
}

TEST_F(FrameTest, CloseRequestSavesThenEnds) {
    int saved = 0;
    AddSaveHook([&] { saved++; });
    hl::RequestClose(2);
    int code = -1;
    try {
        for (int f = 0; f < 5; f++) {
            FrameUpdate();
            FrameFlip();
        }
    } catch (const hl::ExitCalled& e) {
        code = e.code;
    }
    ClearSaveHooks();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(saved, 1);
}

TEST_F(FrameTest, AnOldF4OrOPressNeverMeetsALaterModifier) {
    int saved = 0;
    AddSaveHook([&] { saved++; });
    CheatsEnabled = 1;
    // F4 and O long before Alt and Ctrl (Alt + Tab, say): nothing happens.
    hl::KeyPress(plat::KEY_F4, 1);
    hl::KeyRelease(plat::KEY_F4, 2);
    hl::KeyPress(plat::KEY_O, 1);
    hl::KeyRelease(plat::KEY_O, 2);
    hl::KeyPress(plat::KEY_LALT, 6);
    hl::KeyPress(plat::KEY_LCONTROL, 6);
    int reloads = 0;
    EXPECT_NO_THROW({
        for (int f = 0; f < 10; f++) {
            FrameUpdate();
            reloads += TakeElementsReloadRequest();
            FrameFlip();
        }
    });
    EXPECT_EQ(reloads, 0);
    // While Ctrl is held, O asks for the reload once.
    hl::KeyPress(plat::KEY_O, hl::FramesPresented() + 1);
    for (int f = 0; f < 3; f++) {
        FrameUpdate();
        reloads += TakeElementsReloadRequest();
        FrameFlip();
    }
    EXPECT_EQ(reloads, 1);
    CheatsEnabled = 0;
    ClearSaveHooks();
    EXPECT_EQ(saved, 0);
}

TEST_F(FrameTest, AltF4SavesAndCloseWhileSuspendedDoesNot) {
    int saved = 0;
    AddSaveHook([&] { saved++; });
    hl::KeyPress(plat::KEY_LALT, 1);
    hl::KeyPress(plat::KEY_F4, 1);
    EXPECT_THROW({ for (int f = 0; f < 4; f++) { FrameUpdate(); FrameFlip(); } }, hl::ExitCalled);
    EXPECT_EQ(saved, 1);
    hl::Init();
    OpenDisplay(0, 1);
    hl::SetSuspended(true, hl::FramesPresented() + 1);
    hl::RequestClose(hl::FramesPresented() + 4);
    EXPECT_THROW({ for (int f = 0; f < 10; f++) { FrameUpdate(); FrameFlip(); } }, hl::ExitCalled);
    EXPECT_EQ(saved, 1);
    ClearSaveHooks();
}

TEST_F(FrameTest, ProbeFollowsEveryPixelsAlphaAcrossUpdates) {
    // An odd width, so rows start mid-word in the mask; alpha 1 still counts.
    const int w = 67, h = 5;
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    auto alphaAt = [](int x, int y) { return uint8_t((x * 7 + y * 13) % 5 == 0 ? 0 : (x + y) % 3 == 0 ? 1 : 200); };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[(size_t(y) * w + x) * 4 + 3] = alphaAt(x, y);
    auto pic = plat::CreateImage(w, h, px);
    auto check = [&](const char* when, auto expected) {
        int wrong = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                wrong += plat::ProbeImage(pic, 10, 10, 0, 10.5f + x, 10.5f + y) != expected(x, y);
        EXPECT_EQ(wrong, 0) << when;
    };
    check("as made", [&](int x, int y) { return alphaAt(x, y) > 0; });
    // Clear a block that straddles the 64-pixel word edges of two rows.
    std::vector<uint8_t> hole(size_t(9) * 2 * 4, 0);
    plat::UpdateImageRegion(pic, 58, 1, 9, 2, hole.data());
    check("after a region turned clear", [&](int x, int y) {
        return (x >= 58 && x < 67 && y >= 1 && y < 3) ? false : alphaAt(x, y) > 0;
    });
}

TEST_F(FrameTest, GlyphsAddedAfterTheirPageIsOnScreenStillShow) {
    // The window lets a picture's pixels go once its texture holds them; a
    // glyph rasterised later must reach the texture all the same.
    hl::Options o;
    o.dropPixels = true;
    hl::Init(o);
    OpenDisplay(0, 1);
    plat::SetFont(plat::DefaultFont());
    plat::DrawText("I", 100, 100);
    FrameFlip();
    plat::DrawText("W", 400, 100);
    FrameFlip();
    int lit = 0;
    for (int y = 95; y < 140; y++)
        for (int x = 395; x < 440; x++) lit += R(hl::PresentedPixel(x, y)) > 128;
    EXPECT_GT(lit, 20);
}

// A harness driving the real window acts from the poll hook: once a frame
// however often the frame polls, and before that poll takes the events, so
// what it does lands in the same frame.
TEST_F(FrameTest, ThePollHookActsOnceAFrameBeforeTheEventsAreTaken) {
    int calls = 0;
    plat::SetPollHook([&] {
        if (++calls == 3) {
            hl::MouseMoveTo(200, 100);
            hl::MousePress(1);
        }
    });
    std::vector<int> pressed;
    for (int f = 0; f < 5; f++) {
        FrameUpdate();
        plat::PollSystem();   // a screen's own wait polls again in the same frame
        pressed.push_back(Mouse->leftPressed);
        FrameFlip();
    }
    plat::SetPollHook(nullptr);
    FrameUpdate();
    FrameFlip();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(pressed, (std::vector<int>{0, 0, 1, 0, 0}));
}

// The scripted hands go to a harness's own input when it has one, in device
// pixels, and leave the headless script alone.
TEST_F(FrameTest, TheHandsUseTheHarnessInputWhenOneIsSet) {
    std::vector<std::string> got;
    playthrough::TInputSink sink;
    sink.move = [&](float x, float y) { got.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    sink.button = [&](int b, bool down) { got.push_back(std::string(down ? "down " : "up ") + std::to_string(b)); };
    sink.key = [&](int k, bool down) { got.push_back(std::string(down ? "key down " : "key up ") + std::to_string(k)); };
    playthrough::SetInputSink(sink);
    playthrough::TActions hands;
    hands.click(100, 200);
    hands.key(plat::KEY_ESCAPE);
    while (!hands.idle()) {
        FrameUpdate();
        hands.tick();
        FrameFlip();
    }
    playthrough::SetInputSink({});
    FrameUpdate();
    EXPECT_EQ(got, (std::vector<std::string>{"move " + std::to_string(int(playthrough::DevX(100))) + "," +
                                                 std::to_string(int(playthrough::DevY(200))),
                                             "down 1", "up 1", "key down 27", "key up 27"}));
    EXPECT_EQ(Mouse->leftPressed, 0);
    EXPECT_NE(Mouse->x, 100.f);
}

// Without a GPU the window is drawn by SDL's own software renderer and no GL
// is loaded; a renderer the player names is taken as named.
TEST(DrawPath, ChosenFromTheGpuAndThePlayersChoice) {
    struct Case {
        const char* hint;
        bool gpu;
        plat::DrawPath want;
    };
    const Case cases[] = {
        {nullptr, true, plat::DrawPath::Gpu},        {nullptr, false, plat::DrawPath::Software},
        {"", false, plat::DrawPath::Software},       {"software", true, plat::DrawPath::Software},
        {"opengl", false, plat::DrawPath::Gpu},      {"opengles2", true, plat::DrawPath::Gpu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::ChooseDrawPath(c.hint, c.gpu), c.want) << (c.hint ? c.hint : "(unset)") << " gpu " << c.gpu;
    EXPECT_TRUE(plat::IsSoftwareGl("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(plat::IsSoftwareGl("Mesa softpipe"));
    EXPECT_TRUE(plat::IsSoftwareGl("Software Rasterizer"));
    EXPECT_FALSE(plat::IsSoftwareGl("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"));
    EXPECT_FALSE(plat::IsSoftwareGl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}
