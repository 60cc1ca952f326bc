// The program from a fresh per-user folder on the headless backend: splash,
// loading, the main menu with its start profile; a new player made through
// the player list and the name entry; Play starts that player's story.
#include <filesystem>

#include "app/menu_wiring.h"
#include "app/news_wiring.h"
#include "app/startup.h"
#include "menu_support.h"
#include "play/hiddenobject/ho_screen.h"
#include "story/screen/newspaper.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

class StartupTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetMenuWorld();
        ASSERT_TRUE(fs::exists("game/gfx/gui/mainMenu/MainMenu-Elements.dat"))
            << "run from the build folder, where the game folder is built";
        frames_ = std::string(DUSTRIDER_BUILD_DIR) + "/frames";
        fs::create_directories(frames_);
    }
    void TearDown() override {
        ResetMenuWorld();
        const auto timers = DeltaTimers();
        for (const auto& t : timers) t->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        GlobalSnd.reset();
        PointImage.reset();
        LoadingStepHook = nullptr;
        HeadlessTest::TearDown();
    }
    // Clicks a button of `screen` where it stands now.
    static void ClickButton(TEkran& screen, const std::string& name) {
        auto b = std::dynamic_pointer_cast<TSEButton>(screen.GetElementByName(name));
        ASSERT_NE(b, nullptr) << name;
        ClickAt(float(b->cx), float(b->cy), hl::FramesPresented());
    }
    std::string frames_;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

}  // namespace

TEST_F(StartupTest, FreshStartReachesTheMenuAndANewPlayerStartsTheStory) {
    // A small desktop and long frames keep the run short: the start-up opens
    // full screen (the default setting) and every animation takes few frames.
    hl::Options opts;
    opts.desktopW = 1024;
    opts.desktopH = 768;
    hl::Init(opts);
    hl::SetFrameMs(100);
    const std::string userDir = plat::AppDataDir();
    // At the end of each loading step: which screens have their files by now.
    auto has = [](const auto& screen) { return screen && !screen->ElementsUrl.empty(); };
    std::vector<int> steps;
    std::vector<std::string> firstSeen(25);
    LoadingStepHook = [&](int step) {
        steps.push_back(step);
        const std::pair<const char*, bool> screens[] = {
            {"Options", has(Options)}, {"MainMenu", has(MainMenu)}, {"EnterText", has(EnterText)},
            {"PopUp", has(PopUp)}, {"PauseGame", has(PauseGame)}, {"ContinueGame", has(ContinueGame)},
            {"MapScreen", has(MapScreen)}, {"M3Summary", has(M3Summary)}, {"ShopScreen", has(ShopScreen)},
            {"Newspaper", has(Newspaper)},
            {"ProfileManager", ProfileManager && ProfileManager->loadedOnce == 1},
        };
        for (const auto& [name, loaded] : screens) {
            bool before = false;
            for (const auto& seen : firstSeen) before = before || seen.find(std::string(name) + ";") != std::string::npos;
            if (loaded && !before && step >= 1 && step <= 24) firstSeen[size_t(step)] += std::string(name) + ";";
        }
    };
    InitGame();
    LoadingStepHook = nullptr;
    RegisterMainMenuScreen();
    RegisterQuestScreens();
    EXPECT_EQ(LoadingScr::loadingAlpha, 0.f) << "the loading screen was hidden";
    std::vector<int> oneTo24(24);
    for (int i = 0; i < 24; i++) oneTo24[size_t(i)] = i + 1;
    EXPECT_EQ(steps, oneTo24);
    // Each screen loads in its own step, in the order the game depends on.
    std::vector<std::string> expectSeen(25);
    expectSeen[1] = "Options;";
    expectSeen[3] = "MainMenu;";
    expectSeen[4] = "EnterText;";
    expectSeen[6] = "PopUp;";
    expectSeen[7] = "PauseGame;";
    expectSeen[8] = "ContinueGame;";
    expectSeen[12] = "MapScreen;";
    expectSeen[16] = "M3Summary;";
    expectSeen[19] = "ShopScreen;";
    expectSeen[20] = "Newspaper;";
    expectSeen[24] = "ProfileManager;";
    EXPECT_EQ(firstSeen, expectSeen);
    // The window has its icon and the hit-test probe is there.
    int iconW = 0, iconH = 0;
    hl::WindowIconSize(iconW, iconH);
    EXPECT_GE(iconW, 32);
    EXPECT_EQ(iconW, iconH);
    ASSERT_TRUE(PointImage);
    EXPECT_FLOAT_EQ(plat::ImageHandleX(PointImage), plat::ImageWidth(PointImage) / 2.f);
    EXPECT_TRUE(hl::MessageBoxes().empty()) << hl::MessageBoxes().front();

    // The script: wait for the menu, open the player list from the greeting,
    // make a player through the name entry, close the list, press Play.
    int phase = 0;
    std::string greetingAtMenu;
    EveryFrame(
        [&]() -> bool {
            switch (phase) {
                case 0:
                    if (MainMenu->per == 1 && MainMenu->alpha == 1 && MainMenu->ProfilePer == 1) {
                        greetingAtMenu = MainMenu->txtProfileString;
                        hl::SavePresentedFrame(frames_ + "/menus-main-menu.png");
                        const float gx = MainMenu->GetProfileX() + MainMenu->GetProfileW() / 2;
                        const float gy = MainMenu->GetProfileY() + MainMenu->GetProfileH() / 2;
                        hl::MouseMoveTo(DevX(gx), DevY(gy), hl::FramesPresented());
                        hl::MousePress(1, hl::FramesPresented() + 2);
                        hl::MouseRelease(1, hl::FramesPresented() + 3);
                        phase = 1;
                    }
                    return true;
                case 1:
                    if (ProfileManager->showPer == 1 && ProfileManager->dShowPer == 1) {
                        hl::SavePresentedFrame(frames_ + "/menus-players.png");
                        ClickButton(*ProfileManager, "NEW");
                        phase = 2;
                    }
                    return true;
                case 2:
                    if (EnterText->alpha == 1 && EnterText->dAlpha == 1) {
                        hl::TypeText("tex.!", hl::FramesPresented());
                        phase = 3;
                    }
                    return true;
                case 3:
                    if (EnterText->entry == "TEX") {
                        hl::SavePresentedFrame(frames_ + "/menus-enter-text.png");
                        hl::TypeText("\r", hl::FramesPresented());
                        phase = 4;
                    }
                    return true;
                case 4:
                    if (ActProfile && ActProfile->name == "TEX" && ProfileManager->showPer == 1 &&
                        EnterText->alpha == 0) {
                        ClickButton(*ProfileManager, "OK");
                        phase = 5;
                    }
                    return true;
                case 5:
                    if (ProfileManager->showPer == 0 && MainMenu->txtProfileString.find("TEX") != std::string::npos) {
                        ClickButton(*MainMenu, "PLAY");
                        phase = 6;
                    }
                    return true;
                default: return false;
            }
        },
        400, "menu script");

    ScreenId = ScreenMainMenu;
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(phase, 6);
    EXPECT_EQ(ScreenId, QuestStartNew) << "Play with a new player starts a new story";

    // The start profile was made and saved on the first entry.
    EXPECT_EQ(greetingAtMenu, MainMenu->txtHello[0] + " " + MainMenu->txtPlayer + MainMenu->txtHello[1]);
    ASSERT_EQ(ProfileManager->profiles.size(), 2u);
    EXPECT_EQ(ProfileManager->profiles[0]->name, MainMenu->txtPlayer);
    EXPECT_EQ(ActProfile->name, "TEX");
    EXPECT_TRUE(fs::exists(userDir + "/velmorra/Dustrider/Profiles/profiles.dat"));

    // The story's first step: level 1 and the opening newspaper.
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ActProfile->levelId, 1);
    EXPECT_EQ(ScreenId, ScreenNewspaper);

    // Continue on the opening paper starts level 1.
    RegisterNewsScreens();
    EveryFrame(
        [&] {
            if (Newspaper->fade > 0) return true;
            hl::SavePresentedFrame(frames_ + "/story-opening-paper.png");
            ClickButton(*Newspaper, "Continue");
            return false;
        },
        400, "opening paper");
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenHiddenObject) << "level 1 is a hidden-object scene";
    EXPECT_TRUE(HOGame->level);
}
