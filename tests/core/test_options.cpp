// Settings file, display modes, volumes, and the options screen driven by
// scripted input over the game's own options layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/timing.h"
#include "modals/options_screen.h"
#include "test_support.h"
#include "ui/elements.h"
#include "ui/guiscript.h"
#include "ui/text.h"
#include "ui/ui_support.h"

namespace fs = std::filesystem;

namespace {

// Fixture giving each test a temporary user folder that already contains Data, a fresh sound
// manager and a new TOptions. The settings file always sits at UserDir/Data/settings.txt.
class OptionsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Data");
        // A new manager per test so the volumes one test pushes into GlobalSnd are never seen by
        // the next.
        GlobalSnd = std::make_shared<TGlobalSnd>();
        FrameDelta = 1;
    }
    void TearDown() override {
        opts.reset();
        GlobalSnd.reset();
        // The slider test moves SliderEnd to kSliderX + 337. Putting it back keeps that layout
        // from leaking into later tests.
        SliderEnd = TOptions::kSliderX;
        UiTest::TearDown();
    }
    std::string SettingsFile() const { return UserDir + "/Data/settings.txt"; }
    TRCMFilePtr ReadSettings() const { return LoadRCMFile(SettingsFile()); }

    TempDir dir;
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    TOptionsPtr opts = std::make_shared<TOptions>();
};

// ---------------------------------------------------------------- settings file

TEST_F(OptionsTest, FirstStartWritesTheDefaultsAndOpensFullScreen) {
    // With no file present, LoadSettings has to take the first-start path.
    ASSERT_FALSE(fs::exists(SettingsFile()));
    // Set against the default so the test proves defaults are written rather than whatever the
    // object held.
    opts->fullscreen = 0;   // whatever the object held before
    opts->LoadSettings();
    ASSERT_TRUE(fs::exists(SettingsFile())) << "written into the existing Data folder";
    auto f = ReadSettings();
    // The defaults are full screen on, both toggles off and both volumes at 5 out of 10.
    EXPECT_EQ(f->getFloat("settings::fullscreen"), 1);
    EXPECT_EQ(f->getFloat("settings::customMouse"), 0);
    EXPECT_EQ(f->getFloat("settings::ratio4To3"), 0);
    EXPECT_EQ(f->getFloat("settings::soundVolume"), 5);
    EXPECT_EQ(f->getFloat("settings::musicVolume"), 5);
    // Written in this order.
    std::string text = *plat::LoadText(SettingsFile());
    // Each key is found by its first occurrence in the text, so comparing these positions checks
    // the write order.
    size_t a = text.find("fullscreen"), b = text.find("customMouse"), c = text.find("ratio4To3"),
           d = text.find("soundVolume"), e = text.find("musicVolume");
    EXPECT_TRUE(a < b && b < c && c < d && d < e) << text;

    // initScreen applies the loaded full-screen flag to the display.
    opts->initScreen();
    EXPECT_TRUE(plat::CurrentMode().fullscreen);
}

TEST_F(OptionsTest, SettingsRoundTripAndVolumesAreSavedTruncated) {
    opts->fullscreen = 0;
    opts->ratio4To3 = 1;
    opts->soundVol = 2;
    opts->musicVol = 7.9f;
    // The custom-pointer flag is saved from the global Mouse, not from the options object, and
    // loading writes it back onto Mouse.
    Mouse->isCustom = 1;
    ASSERT_TRUE(opts->SaveSettings());
    // 7.9 is written as 7: volumes are truncated, not rounded.
    EXPECT_EQ(ReadSettings()->getFloat("settings::musicVolume"), 7);

    // Cleared so that only LoadSettings can restore it.
    Mouse->isCustom = 0;
    auto other = std::make_shared<TOptions>();
    other->LoadSettings();
    EXPECT_EQ(other->fullscreen, 0);
    EXPECT_EQ(other->ratio4To3, 1);
    EXPECT_EQ(other->soundVol, 2);
    EXPECT_EQ(other->musicVol, 7);
    EXPECT_EQ(Mouse->isCustom, 1);
    other->initScreen();
    // While the custom pointer is on, the system pointer is hidden.
    EXPECT_FALSE(plat::headless::PointerVisible()) << "only the custom pointer shows";
}

TEST_F(OptionsTest, NoDataFolderYetIsCreated) {
    // SaveSettings must create the missing Data folder itself.
    fs::remove_all(UserDir + "/Data");
    ASSERT_TRUE(opts->SaveSettings());
    EXPECT_TRUE(fs::exists(UserDir + "/Data/settings.txt"));
}

TEST_F(OptionsTest, BrokenSettingsFilesGiveTheDefaultsAndAreReplaced) {
    const char* broken[] = {
        "settings {\n\tfullscreen = 0\n",           // unbalanced braces
        "",                                         // empty
        "\xff\xfe\x00garbage without groups",       // not a settings file at all
        "other {\n\tfullscreen = 0\n}\n",           // no settings group
    };
    // Every broken file must produce a log line, be kept byte for byte as settings.txt.bad, give
    // the defaults, and be replaced by a good file.
    for (const char* text : broken) {
        // Binary mode so the bytes written compare exactly with the .bad copy.
        std::ofstream(SettingsFile(), std::ios::binary) << text;
        opts->fullscreen = 0;
        // Volumes set to 1 so that a return to the default of 5 is visible.
        opts->soundVol = opts->musicVol = 1;
        testing::internal::CaptureStderr();
        opts->LoadSettings();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("could not be read"), std::string::npos) << text;
        EXPECT_EQ(ReadBytes(SettingsFile() + ".bad"), std::string(text)) << "the damaged file is kept";
        EXPECT_EQ(opts->fullscreen, 1) << text;
        EXPECT_EQ(opts->musicVol, 5) << text;
        EXPECT_EQ(opts->soundVol, 5) << text;
        EXPECT_EQ(ReadSettings()->getFloat("settings::soundVolume"), 5) << "a good file is put back";
    }
}

// Unlike a broken file, a readable file with a missing soundVolume gives 0, not 5. Values out of
// range are clamped: music 40 becomes 10 and ratio4To3 3 becomes 1.
TEST_F(OptionsTest, AKeyMissingFromAGoodFileReadsAsZeroAndOutOfRangeValuesAreClamped) {
    std::ofstream(SettingsFile()) << "settings {\n\tfullscreen = 1\n\tmusicVolume = 40\n\tratio4To3 = 3\n}\n";
    opts->LoadSettings();
    EXPECT_EQ(opts->soundVol, 0) << "a missing sound volume is silence";
    EXPECT_EQ(opts->musicVol, 10);
    EXPECT_EQ(opts->ratio4To3, 1);
    EXPECT_EQ(opts->fullscreen, 1);
}

// ---------------------------------------------------------------- volumes

TEST_F(OptionsTest, VolumeChangesReachTheSoundManager) {
    opts->musicVol = 5;
    // One step from 5 gives 6, which the manager receives on its 0 to 1 scale as 0.6.
    opts->MusicVolUp();
    EXPECT_FLOAT_EQ(GlobalSnd->musicVol, 0.6f);
    // Eight more steps would reach 14, but the setting stops at 10, which is 1.0 in the manager.
    for (int i = 0; i < 8; i++) opts->MusicVolUp();
    EXPECT_FLOAT_EQ(opts->musicVol, 10);
    EXPECT_FLOAT_EQ(GlobalSnd->musicVol, 1);
    // Twelve steps down from 10 stop at 0 rather than going negative.
    for (int i = 0; i < 12; i++) opts->MusicVolDown();
    EXPECT_FLOAT_EQ(GlobalSnd->musicVol, 0);

    // Effects read the sound volume when they play.
    opts->soundVol = 10;
    // Two steps down from 10 give 8, which CurrentSoundVol reports as 0.8.
    opts->SoundVolDown();
    opts->SoundVolDown();
    EXPECT_FLOAT_EQ(CurrentSoundVol(), 0.8f);
    TSoundData beep;
    beep.snd = plat::LoadSound(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/beep.ogg", false);
    ASSERT_TRUE(beep.snd);
    plat::headless::ClearPlayedSounds();
    // playMe reads CurrentSoundVol at the moment it plays, so the recorded volume is the 0.8 just
    // set.
    beep.playMe();
    ASSERT_EQ(plat::headless::PlayedSounds().size(), 1u);
    EXPECT_FLOAT_EQ(plat::headless::PlayedSounds()[0].volume, 0.8f);
    for (int i = 0; i < 12; i++) opts->SoundVolDown();
    EXPECT_FLOAT_EQ(CurrentSoundVol(), 0);

    // Loading the settings hands the stored music volume over at once.
    std::ofstream(SettingsFile()) << "settings {\n\tfullscreen = 1\n\tsoundVolume = 3\n\tmusicVolume = 4\n}\n";
    // Loading hands music 4 to the manager as 0.4 at once; the sound volume 3 shows as 0.3.
    opts->LoadSettings();
    EXPECT_FLOAT_EQ(GlobalSnd->musicVol, 0.4f);
    EXPECT_FLOAT_EQ(CurrentSoundVol(), 0.3f);

    // Without an options object effects fall back to the default setting.
    opts.reset();
    // 0.5 is the default setting of 5 on the 0 to 1 scale.
    EXPECT_FLOAT_EQ(CurrentSoundVol(), 0.5f);
}

TEST_F(OptionsTest, SlidersMapThePointerToVolumesOnlyOnceThePanelIsIn) {
    // The cases map the pointer linearly across 337 pixels: x 422 gives 0 and 759 gives 10, so 422
    // + 337 * 0.79 gives 7.9. Positions outside the track (100, 1000) clamp to 0 and 10.
    SliderEnd = TOptions::kSliderX + 337;
    struct Case {
        float x;
        float vol;
    };
    for (const Case& c : {Case{422, 0}, Case{759, 10}, Case{422 + 337 * 0.79f, 7.9f}, Case{100, 0}, Case{1000, 10}}) {
        // holded is 0 when no slider is grabbed, 1 for music and 2 for sound. showPer 1 means the
        // panel has fully slid in.
        opts->holded = 0;
        opts->showPer = 1;
        Mouse->leftHolded = 1;
        Mouse->x = 430;
        Mouse->y = 250;   // on the music slider
        // The first call only grabs the slider under the pointer. Only the second call, after the
        // pointer moves, changes the volume.
        opts->_updateSoundsSettings();
        ASSERT_EQ(opts->holded, 1);
        Mouse->x = c.x;
        Mouse->y = 600;   // dragging keeps the slider wherever the pointer goes
        opts->_updateSoundsSettings();
        EXPECT_NEAR(opts->musicVol, c.vol, 1e-3) << c.x;
        EXPECT_NEAR(GlobalSnd->musicVol, c.vol / 10, 1e-3) << c.x;
        // Releasing the button lets go, so the next case has to grab again.
        Mouse->leftHolded = 0;
        opts->_updateSoundsSettings();
        EXPECT_EQ(opts->holded, 0);
    }
    ASSERT_TRUE(opts->SaveSettings());
    // The last case (x 1000) left the volume at 10.
    EXPECT_EQ(ReadSettings()->getFloat("settings::musicVolume"), 10);

    // The sound slider, and no grabbing while the panel still slides in.
    opts->showPer = 0.5f;
    Mouse->leftHolded = 1;
    Mouse->x = 430;
    Mouse->y = 300;
    opts->_updateSoundsSettings();
    EXPECT_EQ(opts->holded, 0);
    opts->showPer = 1;
    opts->_updateSoundsSettings();
    EXPECT_EQ(opts->holded, 2);
}

// ---------------------------------------------------------------- display

TEST_F(OptionsTest, DisplayModesFollowTheSettingsAndTheDesktop) {
    struct Case {
        int fs, ratio, desktopH;
        plat::DisplayMode mode;
        int scaleMode;
    };
    // Windowed 16:9 gives 1366 x 768 and windowed 4:3 gives 1024 x 768. Full screen takes the
    // desktop size for either ratio, with the ratio only switching ScaleMode from 2 to 0. On a
    // desktop 768 high the window falls back to 800 x 600.
    const Case cases[] = {
        {0, 0, 1080, {1366, 768, false, 60}, 2}, {0, 1, 1080, {1024, 768, false, 60}, 2},
        {1, 0, 1080, {1920, 1080, true, 60}, 2}, {1, 1, 1080, {1920, 1080, true, 60}, 0},
        {0, 1, 768, {800, 600, false, 60}, 0},   {0, 0, 768, {800, 600, false, 60}, 2},
    };
    for (const auto& c : cases) {
        plat::headless::Options ho;
        ho.desktopW = c.desktopH == 768 ? 1366 : 1920;
        ho.desktopH = c.desktopH;
        // The headless platform is started again for each case so the desktop size takes effect.
        plat::headless::Init(ho);
        opts->fullscreen = c.fs;
        opts->ratio4To3 = c.ratio;
        opts->initScreen();
        plat::DisplayMode m = plat::CurrentMode();
        EXPECT_EQ(m.width, c.mode.width) << c.fs << c.ratio << c.desktopH;
        EXPECT_EQ(m.height, c.mode.height) << c.fs << c.ratio << c.desktopH;
        EXPECT_EQ(m.fullscreen, c.mode.fullscreen) << c.fs << c.ratio << c.desktopH;
        // fs, ratio and desktop height label a failing row.
        EXPECT_EQ(ScaleMode, c.scaleMode) << c.fs << c.ratio << c.desktopH;
    }
}

TEST_F(OptionsTest, SwitchingFullScreenAndRatioReopensThroughOpenDisplayAndSaves) {
    opts->fullscreen = 0;
    opts->ratio4To3 = 0;
    opts->initScreen();
    EXPECT_EQ(plat::CurrentMode().width, 1366);

    // SwitchScreen flips the flag, reopens the display and saves, so the file already holds the
    // new value.
    opts->SwitchScreen();
    EXPECT_EQ(opts->fullscreen, 1);
    EXPECT_TRUE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(ReadSettings()->getFloat("settings::fullscreen"), 1) << "SwitchScreen saves";

    // The ratio in full screen changes only the scaling.
    opts->ratio4To3 = 1;
    opts->OpenScreen();
    EXPECT_TRUE(plat::CurrentMode().fullscreen);
    EXPECT_EQ(plat::CurrentMode().width, 1920);
    EXPECT_EQ(ScaleMode, 0);

    opts->SwitchScreen();
    EXPECT_EQ(opts->fullscreen, 0);
    EXPECT_FALSE(plat::CurrentMode().fullscreen);
    // Back in a window with ratio4To3 set to 1, the window is the 4:3 size of 1024 wide.
    EXPECT_EQ(plat::CurrentMode().width, 1024);
    EXPECT_EQ(ReadSettings()->getFloat("settings::fullscreen"), 0);
}

// ---------------------------------------------------------------- the screen

// A calling screen that only counts how often it is drawn behind the options.
class CallerScreen : public TEkran {
public:
    int draws = 0;
    void draw() override { draws++; }
};

// Builds a small game tree in the temporary folder: the real options layout, texts and class data,
// plus solid-colour pictures in the sizes the layout expects.
class OptionsScreenTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // A smaller desktop keeps the full-screen frames cheap to render.
        plat::headless::Options ho;
        ho.desktopW = 1280;
        ho.desktopH = 800;
        plat::headless::Init(ho);
        root = dir.str() + "/game/";
        const fs::path src = fs::path(DUSTRIDER_SOURCE_DIR) / "content/game";
        fs::create_directories(root + "gfx/gui/options");
        fs::create_directories(root + "txt/en");
        fs::create_directories(root + "data");
        fs::create_directories(root + "gfx/fonts");
        // The game's own layout, script and texts; plain pictures of the real sizes.
        fs::copy(src / "gfx/gui/options", root + "gfx/gui/options", fs::copy_options::recursive);
        fs::copy_file(src / "txt/en/options.txt", root + "txt/en/options.txt");
        fs::copy_file(src / "data/classes.txt", root + "data/classes.txt");
        fs::copy_file(kTestFontPath, root + "gfx/fonts/font.ttf");
        // A 760 x 680 panel is what makes CounterSize 680 and the panel's hx and hy 380 and 680
        // after Setup.
        Png("gfx/gui/options/panel.png", 760, 680, 233, 214, 169);
        // A slider bar 337 wide gives SliderEnd = 422 + 337 after Setup.
        Png("gfx/gui/options/pasek-0.png", 337, 34, 40, 20, 10);
        Png("gfx/gui/options/pasek-1.png", 337, 34, 200, 120, 40);
        for (const char* n : {"check-off", "check-off-over", "check-on", "check-on-over"})
            Png(std::string("gfx/gui/options/") + n + ".png", 40, 40, 250, 250, 250);
        Png("gfx/mouse.png", 32, 32, 255, 255, 0);
        for (const char* p : ButtonBackImagePaths) Png(p, 320, 72, 90, 50, 20);
        // DataRoot must point at the new tree before LoadClasses and LoadButtonBackImages read
        // from it.
        DataRoot = root;
        LoadClasses();
        LoadButtonBackImages();
        // The hook checks opts because OptionsTest::TearDown resets it. Our TearDown clears the
        // hooks first so the hook never runs against a finished fixture.
        AddSaveHook([this] { if (opts) opts->SaveSettings(); });
    }
    void TearDown() override {
        ClearSaveHooks();
        // Reset so that hooks capturing a test's local variables do not outlive that test.
        OptionsHooks = TOptionsHooks{};
        OptionsTest::TearDown();
    }
    void Png(const std::string& rel, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        // An RGBA buffer filled with 255, so alpha stays opaque and only the colour bytes are
        // overwritten.
        std::vector<uint8_t> px(size_t(w) * h * 4, 255);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
        }
        fs::create_directories(fs::path(root + rel).parent_path());
        ASSERT_TRUE(plat::SavePNG(root + rel, px, w, h, 5)) << rel;
    }
    // Schedules a click at a logical point, mapped to device pixels when it
    // happens (the display may have changed by then).
    static void ClickAt(float x, float y, int frame) {
        plat::headless::AtFrame(frame, [x, y] {
            float sx = float(plat::DeviceWidth()) / plat::VirtualWidth();
            float sy = float(plat::DeviceHeight()) / plat::VirtualHeight();
            plat::headless::MouseMoveTo((x + CurrentLetterbox.offsetX) * sx, (y + CurrentLetterbox.offsetY) * sy);
        });
        // Move, then press two frames later, then release two frames after that. Each click spans
        // five frames, so clicks scheduled ten frames apart never overlap.
        plat::headless::MousePress(1, frame + 2);
        plat::headless::MouseRelease(1, frame + 4);
    }
    static void DragAt(float x0, float y0, float x1, int frame) {
        ClickAt(x0, y0, frame);   // press at +2 ...
        // The move at +3 comes between the press and the release, so the slider grabbed at x0 is
        // dragged to x1.
        plat::headless::AtFrame(frame + 3, [x1, y0] {
            float sx = float(plat::DeviceWidth()) / plat::VirtualWidth();
            float sy = float(plat::DeviceHeight()) / plat::VirtualHeight();
            plat::headless::MouseMoveTo((x1 + CurrentLetterbox.offsetX) * sx, (y0 + CurrentLetterbox.offsetY) * sy);
        });   // ... moved at +3, released at +4
    }

    std::string root;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(OptionsScreenTest, SetupReadsTheLayoutTextsAndPictures) {
    opts->Setup();
    // Setup queues its pictures; they only exist after LoadQueuedResources.
    LoadQueuedResources();
    EXPECT_EQ(opts->txtMusic, "Music");
    EXPECT_EQ(opts->txtWindow, "Stretch to 4:3");
    EXPECT_EQ(opts->txtRatio2, "Off");
    EXPECT_EQ(opts->CounterSize, 680);
    EXPECT_FLOAT_EQ(opts->panel->hx, 380);
    EXPECT_FLOAT_EQ(opts->panel->hy, 680);
    EXPECT_FLOAT_EQ(SliderEnd, 422 + 337);
    ASSERT_TRUE(Mouse->cur);
    ASSERT_TRUE(opts->gui);
    for (const char* id : {"FULLSCREEN_ON", "FULLSCREEN_OFF", "CUSTOM_ON", "CUSTOM_OFF", "RATIO_ON", "RATIO_OFF"})
        EXPECT_TRUE(opts->gui->GetObject(id)) << id;
    EXPECT_EQ(opts->gui->GetObject("RATIO_ON")->standardProps->txt, "On");
    for (const char* name : {"OK", "CREDITS", "MainMenu", "Title"}) EXPECT_TRUE(opts->GetElementByName(name)) << name;
}

TEST_F(OptionsScreenTest, ThePlayerChangesEverySettingAndClosesWithOk) {
    opts->fullscreen = 0;
    opts->ratio4To3 = 1;
    opts->initScreen();   // a 1024 x 768 window
    opts->Setup();
    LoadQueuedResources();
    CallerScreen menu;
    int credits = 0;
    // Only this caller counts as the main menu, which is what shows Credits instead of MainMenu.
    OptionsHooks.IsMainMenu = [&](const TEkran* caller) { return caller == &menu; };
    OptionsHooks.RunCredits = [&](TEkran& o) {
        EXPECT_EQ(&o, opts.get());
        credits++;
    };

    // Frames are scheduled relative to the current count, since earlier steps may already have
    // presented frames.
    const int f0 = plat::headless::FramesPresented();
    // The panel is in after 20 frames; then, one after another:
    ClickAt(450, 377, f0 + 30);           // FULLSCREEN_ON: go full screen
    ClickAt(512, 590, f0 + 40);           // Credits
    ClickAt(450, 427, f0 + 50);           // CUSTOM_OFF: the custom pointer
    // 900 lies past the slider end at 759, so the music volume clamps to 10. The drag below to 100
    // clamps the sound volume to 0.
    DragAt(430, 259, 900, f0 + 60);       // music slider past its right end
    DragAt(430, 309, 100, f0 + 70);       // sound slider past its left end
    ClickAt(450, 477, f0 + 80);           // RATIO_ON (it started stretched): keep the aspect
    ClickAt(512, 680, f0 + 90);           // OK
    // If OK never closes the screen, this throw ends mainloop so the test fails instead of
    // hanging.
    plat::headless::AtFrame(f0 + 400, [] { throw std::runtime_error("the options never closed"); });

    int result = opts->mainloop(&menu);
    EXPECT_EQ(result, 0);
    EXPECT_LT(plat::headless::FramesPresented(), f0 + 200);
    // Over 100 frames pass before OK at f0 + 90, and the caller is drawn in each of them.
    EXPECT_GT(menu.draws, 100) << "the caller is drawn behind every frame";

    EXPECT_EQ(opts->fullscreen, 1);
    EXPECT_TRUE(plat::CurrentMode().fullscreen);
    // Full screen takes the 1280-wide desktop set up in SetUp.
    EXPECT_EQ(plat::CurrentMode().width, 1280);
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(opts->GetElementByName("Credits")->visible, 1) << "opened from the main menu";
    EXPECT_EQ(opts->GetElementByName("MainMenu")->visible, 0);
    EXPECT_EQ(Mouse->isCustom, 1);
    EXPECT_FALSE(plat::headless::PointerVisible());
    EXPECT_FLOAT_EQ(opts->musicVol, 10);
    EXPECT_FLOAT_EQ(GlobalSnd->musicVol, 1);
    EXPECT_FLOAT_EQ(opts->soundVol, 0);
    EXPECT_EQ(opts->ratio4To3, 0);
    // Full screen with the aspect kept gives ScaleMode 2, as in the display table.
    EXPECT_EQ(ScaleMode, 2);

    // Saved on the way out.
    auto f = ReadSettings();
    EXPECT_EQ(f->getFloat("settings::fullscreen"), 1);
    EXPECT_EQ(f->getFloat("settings::customMouse"), 1);
    EXPECT_EQ(f->getFloat("settings::ratio4To3"), 0);
    EXPECT_EQ(f->getFloat("settings::musicVolume"), 10);
    EXPECT_EQ(f->getFloat("settings::soundVolume"), 0);
}

// With IsMainMenu left unset, the caller is not the main menu: Credits stays hidden and MainMenu
// shows. A click where Credits would be therefore reaches nothing.
TEST_F(OptionsScreenTest, FromAnotherScreenTheCreditsButtonIsHiddenAndTheTogglesShowTheState) {
    opts->fullscreen = 0;
    opts->ratio4To3 = 1;
    opts->initScreen();
    opts->Setup();
    LoadQueuedResources();
    CallerScreen pause;
    const int f0 = plat::headless::FramesPresented();
    ClickAt(512, 590, f0 + 30);   // where Credits would be: nothing happens
    ClickAt(512, 680, f0 + 40);
    plat::headless::AtFrame(f0 + 400, [] { throw std::runtime_error("the options never closed"); });
    int credits = 0;
    OptionsHooks.RunCredits = [&](TEkran&) { credits++; };
    opts->mainloop(&pause);
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(opts->GetElementByName("Credits")->visible, 0);
    EXPECT_EQ(opts->GetElementByName("MainMenu")->visible, 1);
    auto& g = *opts->gui;
    // FULLSCREEN_OFF is both hidden and inactive, so a click on its area cannot reach it.
    EXPECT_TRUE(g.GetObject("FULLSCREEN_ON")->visible && g.GetObject("FULLSCREEN_ON")->active) << "in a window";
    EXPECT_FALSE(g.GetObject("FULLSCREEN_OFF")->visible || g.GetObject("FULLSCREEN_OFF")->active);
    EXPECT_TRUE(g.GetObject("CUSTOM_OFF")->visible);
    EXPECT_FALSE(g.GetObject("CUSTOM_ON")->visible);
    EXPECT_TRUE(g.GetObject("RATIO_ON")->visible);
    EXPECT_FALSE(g.GetObject("RATIO_OFF")->visible);
}

}  // namespace

TEST_F(OptionsScreenTest, EscapeAndEnterCloseTheOptionsAsOkDoes) {
    opts->fullscreen = 0;
    opts->ratio4To3 = 1;
    opts->initScreen();
    opts->Setup();
    LoadQueuedResources();
    CallerScreen caller;
    for (int key : {plat::KEY_ESCAPE, plat::KEY_ENTER}) {
        // Pressed and released before mainloop starts; the loop must not take this as a close.
        plat::headless::KeyPress(key);   // before the options opened: not for them
        plat::headless::KeyRelease(key);
        const int f0 = plat::headless::FramesPresented();
        plat::headless::KeyPress(key, f0 + 30);
        plat::headless::KeyRelease(key, f0 + 31);
        plat::headless::AtFrame(f0 + 200, [] { throw std::runtime_error("the options never closed"); });
        EXPECT_EQ(opts->mainloop(&caller), 0);
        // The loop closing only after f0 + 40 shows that the early press was ignored and the
        // scheduled press at f0 + 30 did the closing.
        EXPECT_GT(plat::headless::FramesPresented(), f0 + 40) << key;
    }
}
