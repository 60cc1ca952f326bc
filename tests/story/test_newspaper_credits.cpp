// The opening and closing newspapers and the credits: the pages as the
// game composes them from the shipped files, the end of the story from the
// last fight to the main menu, the credits from the options, and what a
// missing file leaves of them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "../menus/menu_support.h"
#include "app/menu_wiring.h"
#include "app/news_wiring.h"
#include "app/play_wiring.h"
#include "core/sound.h"
#include "core/textfile.h"
#include "play/hiddenobject/ho_screen.h"
#include "progression/level.h"
#include "progression/screen/caption.h"
#include "progression/screen/summary.h"
#include "shooting/gnome_level.h"
#include "play/shooting/gnome_game.h"
#include "story/screen/credits.h"
#include "story/screen/newspaper.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// Plays of the sound file sfx/<name>.ogg.
int SoundsPlayed(const std::string& name) {
    const std::string tail = "/sfx/" + name + ".ogg";
    int n = 0;
    for (const auto& s : hl::PlayedSounds())
        if (s.path.size() >= tail.size() && s.path.compare(s.path.size() - tail.size(), tail.size(), tail) == 0) n++;
    return n;
}

// A data folder that shows the built one through links, except the paths
// listed, which are left out (their folders become real ones so a test can
// write its own files there).
void MirrorWithout(const fs::path& from, const fs::path& to, const std::set<std::string>& leftOut,
                   const std::string& rel = "") {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string r = rel + e.path().filename().string();
        if (leftOut.count(r)) continue;
        bool holdsLeftOut = false;
        for (const auto& l : leftOut) holdsLeftOut = holdsLeftOut || l.rfind(r + "/", 0) == 0;
        if (holdsLeftOut)
            MirrorWithout(e.path(), to / e.path().filename(), leftOut, r + "/");
        else
            fs::create_symlink(e.path(), to / e.path().filename());
    }
}

// The credits have faded fully in on this visit.
bool CreditsShowing() { return Credits->AllReadyLoaded && Credits->alpha == 1 && Credits->dAlpha == 1; }

struct Rect {
    int x0, y0, x1, y1;
};
bool Overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

class NewspaperTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        LoadSharedPictures();
        GlobalSnd = std::make_shared<TGlobalSnd>();
        GlobalSnd->setup();
        CreateNewsScreens();
        ConnectNewsScreens();
        RegisterNewsScreens();
        Newspaper->setup();
        LoadQueuedResources();
    }
    void TearDown() override {
        QuestHooks = {};
        OptionsHooks = {};
        MenuTest::TearDown();
    }
    // Points DataRoot at a copy of the built folder without `leftOut`.
    void UseDataWithout(const std::set<std::string>& leftOut) {
        const fs::path root = dir.str() + "/game";
        MirrorWithout(DataRoot, root, leftOut);
        DataRoot = root.string() + "/";
    }

    TempDir dir;
};

}  // namespace

// Heading rules of the credits: only the first character is read.
TEST(CreditLines, TheFirstCharacterPicksTheFontAndIsNotShown) {
    struct Case {
        std::string line;
        int kind;
        std::string shown;
    } cases[] = {
        {"#Thanks", 0, "Thanks"}, {"$The team", 1, "The team"}, {"Plain words", 2, "Plain words"},
        {"", 2, ""},              {"A # inside", 2, "A # inside"}, {" #not first", 2, " #not first"},
        {"#", 0, ""},             {"$#both", 1, "#both"},
    };
    for (const auto& c : cases) {
        std::string shown = "unchanged";
        EXPECT_EQ(CreditLineKind(c.line, shown), c.kind) << '"' << c.line << '"';
        EXPECT_EQ(shown, c.shown) << '"' << c.line << '"';
    }
}

// The hero row slides one pixel a frame; after 360 the leftmost hero goes to
// the right end and the offset jumps back, however long the frame was.
TEST(CreditsRow, AfterAFullStepTheLeftmostHeroMovesToTheEnd) {
    TCredits c;
    c.drawList = {"0", "1", "2", "3", "4"};
    TScopedValue<float> delta(FrameDelta, 1.f);
    for (int i = 0; i < 360; i++) c._updateScroll();
    EXPECT_FLOAT_EQ(c.ofx, -360);
    EXPECT_EQ(c.drawList, (std::vector<std::string>{"0", "1", "2", "3", "4"})) << "not before passing -360";
    c._updateScroll();
    EXPECT_FLOAT_EQ(c.ofx, -1);
    EXPECT_EQ(c.drawList, (std::vector<std::string>{"1", "2", "3", "4", "0"}));
    // A stall of 800 frames passes two heroes at once and never leaves a gap.
    FrameDelta = 800;
    c._updateScroll();
    EXPECT_GE(c.ofx, -360);
    EXPECT_LE(c.ofx, 0);
    EXPECT_FLOAT_EQ(c.ofx, -81);
    EXPECT_EQ(c.drawList, (std::vector<std::string>{"3", "4", "0", "1", "2"}));
}

// Both shipped pages laid out with the game's own text code: every text
// wraps inside its column, stays on the paper and keeps clear of the other
// objects; every picture is there and on the paper. Paper 0 is paper 1.
TEST_F(NewspaperTest, TheShippedPagesFitTheirPaperAndPaperZeroIsTheOpeningOne) {
    for (int n : {1, 2}) {
        SCOPED_TRACE("newspaper " + std::to_string(n));
        const auto objs = Newspaper->LoadNewsObjects(n);
        ASSERT_GT(objs.size(), 5u);
        std::vector<Rect> boxes;
        for (size_t k = 0; k < objs.size(); k++) {
            const auto& o = *objs[k];
            SCOPED_TRACE("object " + std::to_string(k + 1) + ": " + o.txt);
            Rect r{o.x, o.y, 0, 0};
            if (o.isPicture) {
                ASSERT_TRUE(o.img) << "picture missing";
                r.x1 = o.x + plat::ImageWidth(o.img);
                r.y1 = o.y + plat::ImageHeight(o.img);
            } else {
                ASSERT_TRUE(o.ft);
                EXPECT_NE(o.txt, GetTxtLine(TTxtFile(), 0));
                EXPECT_GT(o.ft->lines, 0);
                for (const auto& line : o.ft->texts) EXPECT_LE(TextWidthIn(o.font, line), float(o.width)) << line;
                r.x1 = o.x + o.width;
                r.y1 = o.y + o.ft->lines * o.ft->OneHeight;
            }
            EXPECT_GE(r.x0, 0);
            EXPECT_GE(r.y0, 0);
            EXPECT_LE(r.x1, kNewsPageW);
            EXPECT_LE(r.y1, kNewsPageH);
            for (size_t j = 0; j < boxes.size(); j++)
                EXPECT_FALSE(Overlap(boxes[j], r)) << "runs into object " << j + 1;
            boxes.push_back(r);
        }
    }
    const auto zero = Newspaper->LoadNewsObjects(0), one = Newspaper->LoadNewsObjects(1);
    ASSERT_EQ(zero.size(), one.size());
    for (size_t k = 0; k < zero.size(); k++) {
        EXPECT_EQ(zero[k]->txt, one[k]->txt);
        EXPECT_EQ(zero[k]->y, one[k]->y);
    }
    auto page = Newspaper->LoadNewsPaper(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(plat::ImageWidth(page), kNewsPageW);
    EXPECT_EQ(plat::ImageHeight(page), kNewsPageH);
}

// Every shipped credits line is wide at most as a wide window, and the block
// ends on the screen.
TEST_F(NewspaperTest, TheShippedCreditsFitAWideWindow) {
    Credits->setup();
    ASSERT_GT(Credits->texts.size(), 3u);
    float y = 64;
    for (const auto& e : Credits->texts) {
        EXPECT_LE(TextWidthIn(e->font, e->txt), 1366.f) << e->txt;
        y += plat::FontHeight(e->font) + 8;
    }
    EXPECT_LE(y, 768.f);
    for (const auto& h : Credits->hero) {
        ASSERT_TRUE(h);
        EXPECT_LE(plat::ImageWidth(h), int(TCredits::kHeroStep)) << "neighbours would overlap";
    }
}

// A new story: the opening paper spins in over the town, grows for 100
// frames once the fade-in is over, and Continue starts level 1.
TEST_F(NewspaperTest, TheOpeningPaperGrowsThenContinueStartsLevelOne) {
    LevelManager = std::make_shared<TLevelManager>();
    LevelManager->setup();
    CreatePlayScreens();
    ConnectPlayScreens();
    auto profile = std::make_shared<TProfile>();
    profile->name = "TESTER";
    ActProfile = profile;
    hl::ClearPlayedSounds();
    ScreenId = profile->QUEST_StartNew();
    ASSERT_EQ(ScreenId, ScreenNewspaper);

    int fadeInEnded = -1, fullAt = -1;
    float perDuringFadeIn = 0;
    TBackgroundPtr shownOver;
    EveryFrame(
        [&] {
            auto& n = *Newspaper;
            shownOver = n.backGround;
            if (fadeInEnded < 0 && n.fade > 0) perDuringFadeIn = std::max(perDuringFadeIn, n.per);
            if (fadeInEnded < 0 && n.fade == 0) fadeInEnded = hl::FramesPresented();
            if (fullAt < 0 && n.per == 1) {
                fullAt = hl::FramesPresented();
                KeepFrame("newspaper-1");
                float x = 0, y = 0;
                ButtonPos(n, "Continue", x, y);
                ClickAt(x, y, fullAt + 5);
                return false;
            }
            return true;
        },
        600, "opening paper");
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(perDuringFadeIn, 0) << "the page waits for the fade-in";
    EXPECT_NEAR(fullAt - fadeInEnded, 100, 2);
    EXPECT_EQ(SoundsPlayed("newspaper"), 1);
    EXPECT_EQ(SoundsPlayed("map"), 1) << "once, when the page is whole";
    EXPECT_EQ(shownOver, GetTown1Background());
    EXPECT_FALSE(Newspaper->backGround) << "let go with the page once left";
    EXPECT_FALSE(Newspaper->tresc);
    EXPECT_EQ(Newspaper->GetElementByName("Continue2")->visible, 0);
    EXPECT_EQ(profile->levelId, 1);
    EXPECT_EQ(ScreenId, ScreenHiddenObject) << "level 1 is the sheriff's office";
    ASSERT_TRUE(HOGame->level);
}

// The last fight won: the closing paper over the forest, Continue2, the
// credits over black until a click, then the main menu with the story saved
// as finished.
TEST_F(NewspaperTest, WinningTheLastLevelShowsTheClosingPaperTheCreditsThenTheMenu) {
    hl::SetFrameMs(50);
    LevelManager = std::make_shared<TLevelManager>();
    LevelManager->setup();
    CreatePlayScreens();
    ConnectPlayScreens();
    RegisterPlayScreens();
    RegisterQuestScreens();
    PauseGame = std::make_shared<TPauseGame>();
    PauseGame->setup();
    GMSummary->Setup();
    GnomeGame->Setup();
    LoadCaptionImages();
    LoadQueuedResources();
    auto profile = std::make_shared<TProfile>();
    profile->name = "TESTER";
    profile->levelId = TProfile::kStoryLevels;
    ActProfile = profile;

    int phase = 0, busyUntil = 0;
    bool creditsWhole = false, menuBehindCredits = false;
    TBackgroundPtr paperOver;
    EveryFrame(
        [&] {
            if (phase == 1 && Newspaper->backGround) paperOver = Newspaper->backGround;
            if (phase == 0 && GnomeGame->Level && GnomeGame->State == GGS_Fight && hl::FramesPresented() >= busyUntil) {
                for (const auto& b : GnomeGame->Level->Gnomes())
                    if (b->state == GnomeOut) {
                        ClickAt(float(b->CentreX()), float(b->CentreY()), hl::FramesPresented() + 1);
                        busyUntil = hl::FramesPresented() + 5;
                        break;
                    }
            }
            if (phase == 0 && GnomeGame->State == GGS_Won && GMSummary->alpha == 1 && GMSummary->showPer == 1) {
                float x = 0, y = 0;
                ButtonPos(*GMSummary, "OK", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                phase = 1;
            }
            if (phase == 1 && Newspaper->per == 1) {
                KeepFrame("newspaper-2");
                float x = 0, y = 0;
                ButtonPos(*Newspaper, "Continue2", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                phase = 2;
            }
            if (phase == 2 && CreditsShowing()) {
                creditsWhole = true;
                menuBehindCredits = Credits->ekran != nullptr;
                KeepFrame("credits-end");
                ClickAt(512, 300, hl::FramesPresented() + 1);
                phase = 3;
            }
            return phase < 3;
        },
        20000, "the last level");
    ScreenId = QuestPlayCurrentLevel;
    ASSERT_TRUE(Control.step());
    ASSERT_EQ(ScreenId, ScreenGnomeGame);
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenNewspaper);
    EXPECT_EQ(profile->isLevelPassed(TProfile::kStoryLevels), 1);
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMainMenu);
    EXPECT_EQ(phase, 3);
    EXPECT_TRUE(creditsWhole);
    EXPECT_FALSE(menuBehindCredits) << "at the story end the credits stand over black";
    EXPECT_EQ(Credits->alpha, 0);
    EXPECT_EQ(Newspaper->OutToOutro, 0) << "used once";
    EXPECT_EQ(paperOver, GetForestBackground());
    EXPECT_EQ(profile->actScreen, 0);
    bool saved = false;
    for (const auto& e : fs::recursive_directory_iterator(UserDir + "/Profiles"))
        saved = saved || e.path().filename() == "profile.dat";
    EXPECT_TRUE(saved) << "saved at the end of the story";
}

// Options opened from the main menu: Credits shows the credits over the
// options, a click closes them and the options are still there for OK.
TEST_F(NewspaperTest, TheOptionsCreditsButtonShowsTheCreditsAndComesBack) {
    Options = std::make_shared<TOptions>();
    Options->Setup();
    LoadQueuedResources();
    TEkran menu;
    OptionsHooks.IsMainMenu = [&](const TEkran* caller) { return caller == &menu; };
    ConnectNewsScreens();
    int phase = 0;
    TEkran* behind = nullptr;
    EveryFrame(
        [&] {
            if (phase == 0 && Options->showPer == 1 && Options->dShowPer == 1) {
                float x = 0, y = 0;
                ButtonPos(*Options, "Credits", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                phase = 1;
            } else if (phase == 1 && CreditsShowing()) {
                behind = Credits->ekran;
                KeepFrame("credits-options");
                hl::KeyPress(plat::KEY_ESCAPE, hl::FramesPresented() + 1);
                hl::KeyRelease(plat::KEY_ESCAPE, hl::FramesPresented() + 2);
                phase = 2;
            } else if (phase == 2 && Credits->alpha == 0 && Options->showPer == 1) {
                float x = 0, y = 0;
                ButtonPos(*Options, "OK", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                phase = 3;
            }
            return phase < 3;
        },
        2000, "options and credits");
    Options->mainloop(&menu);
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(behind, Options.get()) << "the options show behind the credits";
}

// Missing files: a clear message once, the page shows what there is, the
// credits still show and close, and the story goes on.
TEST_F(NewspaperTest, MissingFilesLeaveAPageAndSayWhatIsMissingOnce) {
    UseDataWithout({"data/newspapers", "txt/en/newspaper-2.txt", "txt/en/credits.txt", "gfx/gui/credits"});
    dir.write("game/data/newspapers/Newspaper-1.txt",
              "newspaper {\n objects = 2\n obj1 {\n  txt = 1\n  position = 10, 10, 300, 0\n  font = 20\n }\n"
              " obj2 {\n  txt = 2\n  position = 10, 100\n  img = \"gfx/newspaper/no-such-photo.png\"\n }\n}\n");
    // Paper 2 has its layout (two photos among its texts) but no words; paper 3 has nothing at all.
    fs::copy_file(fs::path(DUSTRIDER_BUILD_DIR) / "game/data/newspapers/Newspaper-2.txt",
                  dir.str() + "/game/data/newspapers/Newspaper-2.txt");
    Newspaper->setup();
    LoadQueuedResources();

    struct Case {
        int paper;
        size_t objects, texts;
        std::string said;
    } cases[] = {
        {1, 2, 1, "no-such-photo.png is missing"},
        {2, 2, 0, "no texts"},
        {3, 0, 0, "no page layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("newspaper " + std::to_string(c.paper));
        testing::internal::CaptureStderr();
        const auto objs = Newspaper->LoadNewsObjects(c.paper);
        auto page = Newspaper->LoadNewsPaper(c.paper);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(objs.size(), c.objects);
        size_t texts = 0;
        for (const auto& o : objs) texts += o->ft && o->ft->lines > 0 ? 1 : 0;
        EXPECT_EQ(texts, c.texts);
        ASSERT_TRUE(page) << "the page is composed all the same";
        const auto first = log.find(c.said);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(c.said, first + 1), std::string::npos) << "said once:\n" << log;
    }

    // The visit with no layout: Enter goes on into the story.
    ActProfile = std::make_shared<TProfile>();
    ActProfile->levelId = 1;
    Newspaper->SetNewspaper = 3;
    hl::KeyPress(plat::KEY_ENTER, hl::FramesPresented() + 30);
    hl::KeyRelease(plat::KEY_ENTER, hl::FramesPresented() + 31);
    {
        Deadline stuck(300, "the paper without a layout");
        EXPECT_EQ(Newspaper->mainloop(), ActProfile->QUEST_PlayCurrentLevel());
    }

    // Credits without their words and pictures: shown over black, closed by a click.
    int clicks = 0;
    EveryFrame(
        [&] {
            if (CreditsShowing() && clicks == 0) {
                ClickAt(512, 384, hl::FramesPresented() + 1);
                clicks = 1;
            }
            return clicks == 0;
        },
        300, "credits without files");
    EXPECT_EQ(Credits->mainloop(nullptr), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Credits->texts.empty());
}
