/*
 * Tests the startup pieces on the headless platform: the easing helpers, screen names, the display
 * mode chosen for a desktop, the user folders, what happens without a display or when full screen
 * is refused, and the command line and developer log switches. Each display case calls hl::Init
 * first, so every OpenDisplay starts from a fresh desktop. The globals these tests set (Mouse,
 * DebugChatter, SelfTestRequested, CheatsEnabled) are reset before a test ends, so later tests see
 * their defaults.
 */
#include <cmath>

#include "app/startup.h"
#include "core/screen_loop.h"
#include "core/globals.h"
#include "modals/options_screen.h"
#include "core/timing.h"
#include "test_support.h"

namespace hl = plat::headless;

TEST(App, LerpAndBounceOffset) {
    // 10 + 0.25 * (20 - 10) = 12.5.
    EXPECT_FLOAT_EQ(Lerp(10, 20, 0.25f), 12.5f);
    for (int n : {1, 3, 7}) {
        // At t = 0 the offset is the full negative amplitude for any bounce count, and the
        // amplitude's sign makes no difference.
        EXPECT_FLOAT_EQ(BounceOffset(0, 40, n), -40);
        EXPECT_FLOAT_EQ(BounceOffset(0, -40, n), BounceOffset(0, 40, n));
    }
    // Touches zero at 90 degrees, peaks shrink by the accumulated factors.
    EXPECT_NEAR(BounceOffset(1.f / 7, 40, 7), 0, 1e-4);
    // With 7 bounces, t = k/7 is k * 90 degrees; the peaks shrink by 0.75, then a further 0.5
    // (0.375), then a further 0.25 (0.09375).
    EXPECT_NEAR(BounceOffset(2.f / 7, 40, 7), -40 * 0.75f, 1e-3);      // 180 degrees
    EXPECT_NEAR(BounceOffset(4.f / 7, 40, 7), -40 * 0.375f, 1e-3);     // 360
    EXPECT_NEAR(BounceOffset(6.f / 7, 40, 7), -40 * 0.09375f, 1e-3);   // 540
    EXPECT_NEAR(BounceOffset(0.3f, 40, 7), BounceOffset(0.3f, -40, 7), 1e-6);
}

TEST(App, ScreenNames) {
    struct Case { const char* name; int id; };
    // Case and hyphens do not matter; unknown names and the empty string give 0, the same id as
    // "MAP".
    for (Case c : {Case{"ho", ScreenHiddenObject}, Case{"Hidden-Object", ScreenHiddenObject},
                   Case{"m3", ScreenMatch3}, Case{"M-3", ScreenMatch3}, Case{"match-3", ScreenMatch3},
                   Case{"gm", ScreenGnomeGame}, Case{"GNOME-GAME", ScreenGnomeGame}, Case{"MAP", 0},
                   Case{"mapa", 0}, Case{"", 0}})
        EXPECT_EQ(ScreenIdByName(c.name), c.id) << c.name;
}

class DisplayTest : public HeadlessTest {};

TEST_F(DisplayTest, ModeTableFromDesktopSize) {
    struct Case { int deskH; int full, ratio; int w, h; bool fs; int scale; float offX; };
    // A 1366-wide window centres the 1024-wide area at (1366 - 1024) / 2 = 171; full screen on
    // 1080 lines scales to 1920 * 768 / 1080 ≈ 1365.33 wide, so the offset is ≈ 170.67.
    const Case cases[] = {
        {1080, 0, 0, 1366, 768, false, 2, 171},
        {1080, 0, 1, 1024, 768, false, 2, 0},
        {768, 0, 1, 800, 600, false, 0, 0},
        {768, 0, 0, 800, 600, false, 2, 0},
        {1080, 1, 1, 1920, 1080, true, 0, 0},
        {1080, 1, 0, 1920, 1080, true, 2, (1920 * 768.f / 1080 - 1024) / 2},
    };
    for (const auto& c : cases) {
        hl::Options o;
        o.desktopW = 1920;
        o.desktopH = c.deskH;
        hl::Init(o);
        OpenDisplay(c.full, c.ratio);
        auto m = plat::CurrentMode();
        EXPECT_EQ(m.width, c.w) << c.deskH << c.full << c.ratio;
        EXPECT_EQ(m.height, c.h);
        EXPECT_EQ(m.fullscreen, c.fs);
        EXPECT_EQ(ScaleMode, c.scale);
        EXPECT_NEAR(CurrentLetterbox.offsetX, c.offX, 0.01);
    }
}

TEST_F(DisplayTest, UserFoldersUnderTheDataHome) {
    TempDir d;
    hl::Options o;
    o.userDir = d.str() + "/share";   // not there yet, like a fresh account
    hl::Init(o);
    CreateUserFolders();
    EXPECT_EQ(UserDir, d.str() + "/share/velmorra/Dustrider");
    EXPECT_EQ(plat::FileType(UserDir + "/Data"), 2);
    EXPECT_EQ(plat::FileType(UserDir + "/Profiles"), 2);
}

TEST_F(DisplayTest, NoDisplayEndsWithAClearMessageAndAnErrorCode) {
    for (int full : {1, 0}) {
        hl::Options o;
        o.noDisplay = true;
        hl::Init(o);
        testing::internal::CaptureStderr();
        int code = -1;
        // The headless platform turns the program's exit into hl::ExitCalled, so code stays -1
        // only if OpenDisplay returned normally.
        try {
            OpenDisplay(full, 0);
        } catch (const hl::ExitCalled& e) {
            code = e.code;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(code, -1) << "the game went on without a display";
        EXPECT_NE(code, 0);
        EXPECT_NE(err.find("cannot open its window"), std::string::npos) << err;
    }
    // Before any of that, a session without a display is told at once.
    EXPECT_NE(MissingDisplay(nullptr, "", nullptr), "");
    EXPECT_EQ(MissingDisplay(":0", nullptr, nullptr), "");
    EXPECT_EQ(MissingDisplay(nullptr, "wayland-0", nullptr), "");
    EXPECT_EQ(MissingDisplay(nullptr, nullptr, "kmsdrm"), "");
}

TEST_F(DisplayTest, RefusedFullScreenFallsBackToAWorkingWindow) {
    hl::Options o;
    o.desktopW = 1024;
    o.desktopH = 768;
    // The window keeps its windowed size, so the full-screen request below is refused.
    o.keepWindowedSize = true;   // the display will not go full screen
    hl::Init(o);
    Mouse = std::make_shared<TMouse>();
    OpenDisplay(0, 0);
    ASSERT_EQ(plat::CurrentMode().width, 800);
    OpenDisplay(1, 0);
    const auto m = plat::CurrentMode();
    EXPECT_FALSE(m.fullscreen);
    EXPECT_EQ(m.width, 800);
    // The letterbox fits the window there is, so the pointer lands where it points.
    hl::MouseMoveTo(400, 300);
    Mouse->update();
    EXPECT_FLOAT_EQ(Mouse->x, 512);
    EXPECT_FLOAT_EQ(Mouse->y, 384);
    hl::MouseMoveTo(800, 600);
    Mouse->update();
    EXPECT_FLOAT_EQ(Mouse->x, 1024);
    EXPECT_FLOAT_EQ(Mouse->y, 768);
    // The setting follows what the display did, so the options show the truth.
    TOptions options;
    options.fullscreen = 0;
    // goFullscreen is refused here, so fullscreen stays 0 instead of keeping the requested value.
    options.goFullscreen();
    EXPECT_EQ(options.fullscreen, 0);
    EXPECT_FALSE(plat::CurrentMode().fullscreen);
    // Mouse is global, so it is dropped before other tests run.
    Mouse.reset();
}

TEST(App, CommandLine) {
    struct Case { std::vector<std::string> args; int code; const char* says; };
    // -1 means the game goes on; 0 ends it after the help or version text; 2 is an unknown option.
    const Case cases[] = {
        {{"dustrider"}, -1, ""},
        {{"dustrider", "--help"}, 0, "Usage: dustrider"},
        {{"dustrider", "--version"}, 0, "Dustrider 1."},
        {{"dustrider", "--frobnicate"}, 2, "unknown option '--frobnicate'"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(HandleCommandLine(c.args, out), c.code) << c.args.back();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    std::string out;
    EXPECT_EQ(HandleCommandLine({"dustrider", "--debug"}, out), -1);
    EXPECT_EQ(DebugChatter, 1);
    // Reset so no later test runs with the flag set.
    DebugChatter = 0;
    EXPECT_EQ(HandleCommandLine({"dustrider", "--self-test"}, out), -1);
    EXPECT_EQ(SelfTestRequested, 1);
    SelfTestRequested = 0;
}

TEST(App, DeveloperChatterOnlyWithCheatsOrTheDebugFlag) {
    struct Case { int cheats, debug; bool written; };
    // DevLog writes only when cheats or the debug flag is on.
    for (Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        CheatsEnabled = c.cheats;
        DebugChatter = c.debug;
        testing::internal::CaptureStderr();
        DevLog("Len: 4");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Len: 4") != std::string::npos, c.written) << c.cheats << c.debug;
    }
    CheatsEnabled = DebugChatter = 0;
}
