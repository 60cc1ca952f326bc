// The game as a desktop program: where it finds its data, Alt + Enter, what
// losing the window's focus does, and a window on a high-DPI screen.
#include <filesystem>

#include "app/startup.h"
#include "core/globals.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/timing.h"
#include "test_support.h"

namespace hl = plat::headless;
namespace fs = std::filesystem;

TEST(DataFolder, FoundBesideTheProgramThenInTheWorkingFolder) {
    TempDir d;
    auto dataFolder = [&](const std::string& rel) {
        fs::create_directories(d.file(rel + "/data"));
        fs::create_directories(d.file(rel + "/gfx"));
    };
    dataFolder("usr/share/dustrider/game");
    dataFolder("both/share/dustrider/game");
    dataFolder("both/bin/game");
    dataFolder("build/game");
    fs::create_directories(d.file("half/share/dustrider/game/data"));   // no pictures: not a data folder
    for (const char* bin : {"usr/bin", "half/bin", "nowhere/bin"}) fs::create_directories(d.file(bin));
    struct Case { std::string exe; std::string root; };
    const Case cases[] = {
        {d.file("usr/bin/dustrider"), fs::canonical(d.file("usr/share/dustrider/game")).string() + "/"},
        {d.file("build/dustrider"), fs::canonical(d.file("build/game")).string() + "/"},
        {d.file("both/bin/dustrider"), fs::canonical(d.file("both/share/dustrider/game")).string() + "/"},
        {d.file("half/bin/dustrider"), "game/"},
        {d.file("nowhere/bin/dustrider"), "game/"},
        {"", "game/"},
    };
    for (const auto& c : cases) EXPECT_EQ(FindDataRoot(c.exe), c.root) << c.exe;
}

namespace {

// Counts what the suspend wait asks of the sound.
struct CountingSnd : TGlobalSnd {
    int pauses = 0, unpauses = 0;
    void Pause() override {
        pauses++;
        TGlobalSnd::Pause();
    }
    void UnPause() override {
        unpauses++;
        TGlobalSnd::UnPause();
    }
};

class DesktopWindowTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Start(hl::Options());
    }
    void Start(const hl::Options& o) {
        hl::Init(o);
        ResetProgramState();
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        snd_ = std::make_shared<CountingSnd>();
        GlobalSnd = snd_;
        CreateUserFolders();
        settings_ = std::make_unique<TSettings>();
        settings_->fullscreen = 0;
        settings_->initScreen();
    }
    void TearDown() override {
        settings_.reset();
        ResetProgramState();
        HeadlessTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            FrameUpdate();
            FrameFlip();
        }
    }
    static float SavedFullscreen() {
        auto f = LoadRCMFile(CurrentSettings()->SettingsPath());
        return f ? f->getFloat("settings::fullscreen") : -1;
    }
    std::shared_ptr<CountingSnd> snd_;
    std::unique_ptr<TSettings> settings_;
};

}  // namespace

TEST_F(DesktopWindowTest, AwayPausesGameAndSoundUntilBack) {
    using Event = void (*)(int);
    struct Case { const char* name; std::vector<Event> away; Event back; };
    const Case cases[] = {
        {"focus", {hl::FocusLost}, hl::FocusGained},
        {"minimised", {hl::Minimize}, hl::Restore},
        {"focus then minimised", {hl::FocusLost, hl::Minimize}, hl::Restore},
    };
    for (const auto& c : cases) {
        snd_->pauses = snd_->unpauses = 0;
        const int f0 = hl::FramesPresented();
        for (Event e : c.away) e(f0 + 1);
        c.back(f0 + 30);
        // Halfway through the wait: sound paused, not yet resumed.
        int pausesSeen = -1, unpausesSeen = -1;
        hl::AtFrame(f0 + 15, [&] {
            pausesSeen = snd_->pauses;
            unpausesSeen = snd_->unpauses;
        });
        int updatesReturned = 0;
        for (int i = 0; i < 3; i++) {
            FrameUpdate();
            updatesReturned++;
            FrameFlip();
        }
        EXPECT_EQ(pausesSeen, 1) << c.name;
        EXPECT_EQ(unpausesSeen, 0) << c.name;
        EXPECT_EQ(snd_->pauses, 1) << c.name;
        EXPECT_EQ(snd_->unpauses, 1) << c.name;
        // The game stood still: three updates took the whole absence.
        EXPECT_EQ(updatesReturned, 3);
        EXPECT_GE(hl::FramesPresented(), f0 + 30) << c.name;
        // Back in the game, time picks up where it was, without a leap.
        Frames(1);
        EXPECT_LT(FrameDelta, 2.f) << c.name;
        EXPECT_FALSE(plat::AppSuspended()) << c.name;
    }
}

TEST_F(DesktopWindowTest, AltEnterSwitchesFullScreenAndBackAndTheSettingFollows) {
    ASSERT_FALSE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(plat::CurrentMode().width, 1366);
    const int f0 = hl::FramesPresented();
    hl::KeyPress(plat::KEY_LALT, f0 + 1);
    hl::KeyPress(plat::KEY_ENTER, f0 + 1);
    hl::KeyRelease(plat::KEY_ENTER, f0 + 2);
    Frames(3);
    EXPECT_TRUE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(settings_->fullscreen, 1);
    EXPECT_EQ(SavedFullscreen(), 1);
    // It was a display switch, not an Enter a screen would act on.
    EXPECT_EQ(plat::KeyHit(plat::KEY_ENTER), 0);
    EXPECT_EQ(plat::GetChar(), 0);

    hl::KeyPress(plat::KEY_ENTER, hl::FramesPresented() + 1);
    hl::KeyRelease(plat::KEY_ENTER, hl::FramesPresented() + 2);
    hl::KeyRelease(plat::KEY_LALT, hl::FramesPresented() + 2);
    Frames(3);
    EXPECT_FALSE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(plat::CurrentMode().width, 1366);
    EXPECT_EQ(settings_->fullscreen, 0);
    EXPECT_EQ(SavedFullscreen(), 0);
    EXPECT_EQ(CurrentLetterbox.offsetX, 171);

    // Enter alone stays an Enter.
    hl::KeyPress(plat::KEY_ENTER, hl::FramesPresented() + 1);
    Frames(2);
    EXPECT_FALSE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(plat::KeyHit(plat::KEY_ENTER), 1);
}

TEST_F(DesktopWindowTest, AltHeldWhenTheFocusWentIsLetGo) {
    // Alt + Tab away: the Alt release goes to the other window. Back in the
    // game, an Enter must confirm, not switch the display.
    const int f0 = hl::FramesPresented();
    hl::KeyPress(plat::KEY_LALT, f0 + 1);
    hl::FocusLost(f0 + 2);
    hl::FocusGained(f0 + 6);
    hl::KeyPress(plat::KEY_ENTER, f0 + 8);
    Frames(6);
    EXPECT_FALSE(plat::KeyDown(plat::KEY_LALT));
    EXPECT_FALSE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(plat::KeyHit(plat::KEY_ENTER), 1);
}

TEST_F(DesktopWindowTest, HighDpiDrawableKeepsLetterboxAndPointerInStep) {
    hl::Options o;
    o.pixelRatio = 2;   // a scaled desktop: twice the pixels in each direction
    Start(o);
    ASSERT_EQ(plat::CurrentMode().width, 1366);
    EXPECT_EQ(plat::DeviceWidth(), 2732);
    EXPECT_EQ(plat::DeviceHeight(), 1536);
    EXPECT_NEAR(CurrentLetterbox.offsetX, 171, 0.01);
    // The pointer arrives in window units; logical x 0 is 171 of them in.
    struct Case { float winX, winY, x, y; };
    for (Case c : {Case{171, 0, 0, 0}, Case{171 + 512, 384, 512, 384}, Case{0, 767, -171, 767}}) {
        hl::MouseMoveTo(c.winX, c.winY);
        Mouse->update();
        EXPECT_NEAR(Mouse->x, c.x, 0.01) << c.winX;
        EXPECT_NEAR(Mouse->y, c.y, 0.01) << c.winY;
    }
    // The 1024 x 768 area is drawn with the drawable's own pixels.
    plat::Cls();
    plat::ResetDrawState();
    SetScaledOrigin(0, 0);
    plat::DrawRect(0, 0, 1024, 768);
    plat::Flip();
    EXPECT_EQ(hl::PresentedPixel(342 + 1, 10), 0xFFFFFFFFu);
    EXPECT_EQ(hl::PresentedPixel(342 - 2, 10), 0x000000FFu);
    EXPECT_EQ(hl::PresentedPixel(342 + 2048 - 2, 1500), 0xFFFFFFFFu);
    EXPECT_EQ(hl::PresentedPixel(342 + 2048 + 2, 1500), 0x000000FFu);
}
