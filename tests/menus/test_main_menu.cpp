// The splash, the loading screen's cylinder and the title screen on the
// built game folder.
#include <filesystem>

#include "app/menu_wiring.h"
#include "menu_support.h"

using namespace menus_test;
namespace fs = std::filesystem;

TEST(LoadingScreenTest, CylinderFillsWithTheProgress) {
    struct Case {
        int progress, lastBullet;
    };
    // The cases pin a step of 24 in progress: 23 still lights no bullet (-1), 24 lights bullet 0,
    // 48 bullet 1, 144 bullet 5, and 400 gives 15.
    const Case cases[] = {{0, -1}, {23, -1}, {24, 0}, {47, 0}, {48, 1}, {72, 2}, {143, 4}, {144, 5}, {400, 15}};
    for (const auto& c : cases) {
        LoadingScr::progress = c.progress;
        EXPECT_EQ(LoadingScr::GetNumber(), c.lastBullet) << c.progress;
    }
    // The progress is static, so it is reset here; otherwise the last case's 400 would carry into
    // later tests.
    LoadingScr::Reset();
}

// Points DataRoot at a temporary folder with an empty gfx/branding, so the splash finds only the
// pictures a test writes there; keepDataRoot_ puts the old DataRoot back afterwards.
class SplashTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        hl::AdvanceClock(5000);
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        OpenDisplay(0, 1);
        DataRoot = dir_.str() + "/game/";
        fs::create_directories(DataRoot + "gfx/branding");
    }
    // This fixture does not go through ResetMenuWorld, so it drops the splash, the cached
    // textures, the delta timer and the mouse itself.
    void TearDown() override {
        Splash.reset();
        TextureCache.clearAll();
        DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    void WriteSolid(const std::string& rel, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        // Four bytes per pixel (red, green, blue, alpha), each with full alpha.
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        ASSERT_TRUE(plat::SavePNG(DataRoot + rel, px, w, h, 5));
    }
    void WritePhoto(const std::string& rel) {
        // The photo's width is not 40, which is what tells it apart from the solid png in the
        // checks below.
        fs::copy_file(fs::path(DUSTRIDER_SOURCE_DIR) / "tests/fixtures/photo.jpg", DataRoot + rel);
    }
    TempDir dir_;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

// Numbers 0 and 3 give two pictures, so a number with files counts once, and for number 3 the
// 40-wide green png is chosen over the jpg.
TEST_F(SplashTest, PicturesInOrderPngBeforeJpgAndAClickCutsOneShort) {
    WritePhoto("gfx/branding/splash0.jpg");
    WriteSolid("gfx/branding/splash3.png", 40, 30, 0, 200, 0);
    WritePhoto("gfx/branding/splash3.jpg");
    Splash = std::make_shared<TSplash>();
    Splash->setup();
    ASSERT_EQ(Splash->images.size(), 2u);
    EXPECT_EQ(ImgWidth(Splash->images[1]), 40.f) << "the .png of a number wins";
    EXPECT_NE(ImgWidth(Splash->images[0]), 40.f);

    // Undisturbed: each picture stands 3 s (its fade-in included) and fades out.
    int base = hl::FramesPresented();
    // Frame 300 falls in the second picture's stand; the pixel at the window centre (512, 384)
    // must look like the green png: red byte (top 8 bits) under 30, green over 170.
    bool greenSecond = false;
    hl::AtFrame(base + 300, [&] {
        const uint32_t p = hl::PresentedPixel(512, 384);
        greenSecond = (p >> 24) < 30 && ((p >> 16) & 255) > 170;
    });
    Splash->mainloop();
    const int whole = hl::FramesPresented() - base;
    // The bounds leave some slack around two full stands and their fade-outs.
    EXPECT_GE(whole, 390);
    EXPECT_LE(whole, 410);
    EXPECT_TRUE(greenSecond);

    // A click while the first picture is still fading in: it fades out at once.
    base = hl::FramesPresented();
    // The click lands on frames 5 and 6, while the first picture fades in, so only that picture is
    // cut short and the run takes about half as long.
    hl::MousePress(1, base + 5);
    hl::MouseRelease(1, base + 6);
    Splash->mainloop();
    const int clicked = hl::FramesPresented() - base;
    EXPECT_GE(clicked, 190);
    EXPECT_LE(clicked, 220);
}

TEST_F(SplashTest, NoPicturesEndsAtOnce) {
    Splash = std::make_shared<TSplash>();
    Splash->setup();
    const int base = hl::FramesPresented();
    Splash->mainloop();
    // With no pictures the loop presents no frame at all.
    EXPECT_EQ(hl::FramesPresented(), base);
}

// ---------------------------------------------------------------- title screen

class TitleTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        LoadSharedPictures();
        MainMenu = std::make_shared<TMainMenu>();
        // The loading-screen set-up comes before setup(), and the menus are connected to the
        // profiles only once all three screens exist.
        MainMenu->SetupForLoadingScreen();
        MainMenu->setup();
        PopUp = std::make_shared<TPopUp>();
        PopUp->setup();
        ProfileManager = std::make_shared<TProfileManager>();
        ProfileManager->setup();
        ConnectMenusToProfiles();
        // Counts each save, so the test can check that exiting saves exactly once.
        AddSaveHook([this] { saves++; });
    }
    int saves = 0;
};

TEST_F(TitleTest, EntryPistolsGreetingAndTheExitQuestion) {
    // Long frames keep the run short: the 200-frame zoom takes 34 of them,
    // each fade 4.
    hl::SetFrameMs(100);
    const int base = hl::FramesPresented();
    float fadeAtStart = -1, popUpBeforeZoom = -1;
    std::array<float, 2> overOptions{}, overExit{}, overPlay{};
    auto& pistols = MainMenu->logo->pistols;
    float px = 0, py = 0, ox = 0, oy = 0, ex = 0, ey = 0;
    ButtonPos(*MainMenu, "PLAY", px, py);
    ButtonPos(*MainMenu, "OPTIONS", ox, oy);
    ButtonPos(*MainMenu, "EXIT", ex, ey);
    float okx = 0, oky = 0;
    ButtonPos(*PopUp, "Ok", okx, oky);

    // The first click on EXIT (frame 3) comes before the zoom ends; the pop-up's dShowPer still at
    // 0 on frame 10 shows it was ignored.
    hl::AtFrame(base + 2, [&] { fadeAtStart = MainMenu->fade; });
    ClickAt(ex, ey, base + 3);   // before the zoom has finished: ignored
    hl::AtFrame(base + 10, [&] { popUpBeforeZoom = PopUp->dShowPer; });
    hl::MouseMoveTo(DevX(ox), DevY(oy), base + 45);
    // Each reading is taken three frames after the move: over OPTIONS only the first pistol turns,
    // over EXIT only the second, over PLAY both.
    hl::AtFrame(base + 48, [&] { overOptions = {pistols[0]->dAdRotP, pistols[1]->dAdRotP}; });
    hl::MouseMoveTo(DevX(ex), DevY(ey), base + 49);
    hl::AtFrame(base + 52, [&] { overExit = {pistols[0]->dAdRotP, pistols[1]->dAdRotP}; });
    hl::MouseMoveTo(DevX(px), DevY(py), base + 53);
    hl::AtFrame(base + 56, [&] { overPlay = {pistols[0]->dAdRotP, pistols[1]->dAdRotP}; });
    ClickAt(ex, ey, base + 58);
    ClickAt(okx, oky, base + 70);
    // The 120-frame deadline covers the EXIT click at 58 and the Ok at 70 with room to spare.
    Deadline limit(120, "title: exit");

    int exitCode = -1;
    try {
        MainMenu->mainLoop();
    } catch (const hl::ExitCalled& e) {
        exitCode = e.code;
    }
    EXPECT_EQ(exitCode, 0) << "Ok in the exit question ends the program";
    EXPECT_EQ(saves, 1) << "after saving everything once";
    EXPECT_EQ(fadeAtStart, 0.f) << "the first entry does not come out of black";
    EXPECT_EQ(popUpBeforeZoom, 0.f);
    EXPECT_EQ(overOptions, (std::array<float, 2>{1, 0}));
    EXPECT_EQ(overExit, (std::array<float, 2>{0, 1}));
    EXPECT_EQ(overPlay, (std::array<float, 2>{1, 1}));

    // Without a player the menu made the start profile and saved the list.
    ASSERT_NE(ActProfile, nullptr);
    EXPECT_EQ(ActProfile->name, MainMenu->txtPlayer);
    EXPECT_EQ(MainMenu->txtProfileString, MainMenu->txtHello[0] + " " + MainMenu->txtPlayer + MainMenu->txtHello[1]);
    EXPECT_TRUE(fs::exists(ProfileManager->ListPath()));
}

TEST_F(TitleTest, PlayStartsANewStoryAndLaterEntriesFadeIn) {
    hl::SetFrameMs(100);
    float px = 0, py = 0;
    ButtonPos(*MainMenu, "PLAY", px, py);
    int base = hl::FramesPresented();
    ClickAt(px, py, base + 40);
    {
        Deadline limit(80, "title: first play");
        EXPECT_EQ(MainMenu->mainLoop(), QuestStartNew) << "a new player has nothing to continue";
    }
    EXPECT_EQ(MainMenu->fade, 1.f);

    base = hl::FramesPresented();
    float fadeAtStart = -1;
    hl::AtFrame(base + 2, [&] { fadeAtStart = MainMenu->fade; });
    ClickAt(px, py, base + 40);
    Deadline limit(80, "title: second play");
    EXPECT_EQ(MainMenu->mainLoop(), QuestStartNew);
    EXPECT_GT(fadeAtStart, 0.5f) << "later entries come out of black";
}

TEST_F(TitleTest, SandBandLooksLikeEveryCloudBlendedOnTheFrame) {
    // With no frame time the clouds stay where they are, so all three frames below draw them in
    // the same place.
    TScopedValue<float> still(FrameDelta, 0.f);   // the clouds stay put
    // Draws the back and the first-plan picture, then the sand variant, flips, and returns the
    // presented pixels.
    auto frame = [&](const std::function<void()>& sand) {
        plat::Cls();
        SetScaledOrigin(0, 0);
        MainMenu->_drawBack();
        MainMenu->_drawFirstPlanPicture();
        sand();
        FrameFlip();
        int w, h;
        return hl::PresentedFrame(w, h);
    };
    // The fill counter: what the clouds add to the frame's painting.
    plat::ResetFilledPixels();
    const auto bare = frame([] {});
    const double bareFill = double(plat::FilledPixels());
    plat::ResetFilledPixels();
    const auto direct = frame([] {
        for (const auto& c : MainMenu->sandClouds) c->paint(255, 255, 255);
    });
    const double directFill = double(plat::FilledPixels()) - bareFill;
    plat::ResetFilledPixels();
    const auto band = frame([] { MainMenu->_drawSand(); });
    EXPECT_LT(double(plat::FilledPixels()) - bareFill, directFill / 2)
        << "the band costs far less than the clouds themselves";
    ASSERT_EQ(direct.size(), band.size());
    double sandDiff = 0, bandDiff = 0;
    int worst = 0;
    for (size_t i = 0; i < direct.size(); i++) {
        // Alpha bytes are skipped, so n counts only colour bytes: three of every four.
        if (i % 4 == 3) continue;
        sandDiff += std::abs(int(direct[i]) - int(bare[i]));
        const int d = std::abs(int(direct[i]) - int(band[i]));
        bandDiff += d;
        worst = std::max(worst, d);
    }
    const double n = double(direct.size()) * 3 / 4;
    // A mean change over 4 per colour byte from the bare frame shows the clouds are visible; the
    // band must stay under 1 on average from the direct clouds and under 48 in any single byte.
    EXPECT_GT(sandDiff / n, 4.0) << "the clouds show at all";
    EXPECT_LT(bandDiff / n, 1.0) << "the low-resolution band blends like the clouds themselves";
    EXPECT_LT(worst, 48);
}
