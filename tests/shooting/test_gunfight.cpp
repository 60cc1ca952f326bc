// The gunfight on the headless backend: a small fight (a street, a crate and
// two bandits) played through the real screen with scripted mouse input only,
// from the opening banner to the summary; broken fights; and the bandits'
// schedule and drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../menus/play_support.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "progression/screen/caption.h"
#include "progression/level.h"
#include "app/play_wiring.h"
#include "progression/screen/summary.h"
#include "shooting/gnome_level.h"
#include "play/shooting/gnome_game.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

std::string FixtureFight() {
    std::ifstream in(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/gunfight/fight.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The fixture fight with `from` replaced by `to` (each must occur).
std::string FightWith(std::vector<std::pair<std::string, std::string>> edits) {
    std::string s = FixtureFight();
    for (auto& [from, to] : edits) {
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
    }
    return s;
}

// The fixture's first bandit rises behind the crate: his picture spans
// x 260..339, y 300..419 with a 10-pixel transparent margin; the crate in
// front of him covers y 360..419 from x 240 to 359.
constexpr float kOnCrateOverBandit[2] = {300, 400};
constexpr float kBanditMargin[2] = {263, 330};

class GunfightTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        profile->levelId = 1;
    }
    void SetUpWorld() override {
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        // A data folder of the built game's folders plus the fixture fight.
        const fs::path root = dir.str() + "/game";
        fs::create_directories(root);
        for (const auto& e : fs::directory_iterator(DataRoot)) fs::create_directory_symlink(e.path(), root / e.path().filename());
        fs::create_directory_symlink(fs::path(DUSTRIDER_SOURCE_DIR) / "tests/fixtures/gunfight", root / "fix");
        DataRoot = root.string() + "/";
        LoadSharedPictures();
        GlobalSnd = std::make_shared<TGlobalSnd>();
        GlobalSnd->setup();
        LevelManager = std::make_shared<TLevelManager>();
        LevelManager->setupFromText("a gunfight\nGNOME-GAME\nfights/fight.txt\n");
        CreatePlayScreens();
        ConnectPlayScreens();
        RegisterPlayScreens();
    }
    void SetUpScreens() override {
        GMSummary->Setup();
        GnomeGame->Setup();
        LoadCaptionImages();
    }
    void TearDown() override {
        GnomeGame.reset();
        GnomeGameHooks = {};
        PlayScreenTest::TearDown();
    }

    void WriteFight(const std::string& text) { dir.write("game/fights/fight.txt", text); }

    // Starts the current level from the map's Play and runs the screen loop
    // entry it asks for; returns that entry's result.
    int Play() {
        EXPECT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenGnomeGame);
        return Control.screens.at(ScreenGnomeGame)();
    }

    // Every frame: `each` sees the fight; once the summary has dropped in,
    // its OK is clicked (once).
    void Script(std::function<void(TGnomeGame&)> each) {
        auto okClicked = std::make_shared<bool>(false);
        auto moneyAtWin = moneyAtWin_;
        EveryFrame(
            [=, this]() {
                auto& g = *GnomeGame;
                if (g.State == GGS_Won && *moneyAtWin < 0) *moneyAtWin = profile->Score;
                if (g.State == GGS_Won && !*okClicked && GMSummary->alpha == 1 && GMSummary->showPer == 1) {
                    float x = 0, y = 0;
                    ButtonPos(*GMSummary, "OK", x, y);
                    KeepFrame("gunfight-summary");
                    ClickAt(x, y, hl::FramesPresented() + 1);
                    *okClicked = true;
                }
                if (g.State == GGS_Fight && each) each(g);
                return true;
            },
            6000, "gunfight");
    }

    std::shared_ptr<int> moneyAtWin_ = std::make_shared<int>(-1);
};

}  // namespace

// A player who shoots every bandit as he comes out: 100 per hit during the
// fight, the fight's score once more at the summary, then on to the next level.
TEST_F(GunfightTest, ShootingEveryBanditWinsAndTheSummaryPaysTheScoreOnce) {
    hl::SetFrameMs(33);
    WriteFight(FixtureFight());
    profile->Score = 1000;
    auto busyUntil = std::make_shared<int>(0);
    auto kept = std::make_shared<bool>(false);
    Script([=](TGnomeGame& g) {
        if (hl::FramesPresented() < *busyUntil) return;
        for (const auto& b : g.Level->Gnomes())
            if (b->state == GnomeOut) {
                if (!*kept) KeepFrame("gunfight-fight"), *kept = true;
                ClickAt(float(b->CentreX()), float(b->CentreY()), hl::FramesPresented() + 1);
                *busyUntil = hl::FramesPresented() + 5;
                return;
            }
    });
    EXPECT_EQ(Play(), ScreenMap);
    const auto& lvl = *GnomeGame->Level;
    EXPECT_EQ(lvl.GnomesShowed, 4);
    EXPECT_EQ(lvl.GnomesLeft, 0);
    EXPECT_EQ(lvl.GnomesHit, 4);
    EXPECT_EQ(lvl.GnomesMissed, 0);
    EXPECT_EQ(lvl.Shots, 4);
    EXPECT_EQ(lvl.Score, 400);
    EXPECT_EQ(*moneyAtWin_, 1400);
    EXPECT_EQ(GMSummary->ShowScores, 400);
    EXPECT_EQ(profile->Score, 1800);
    EXPECT_EQ(profile->isLevelPassed(1), 1);
    EXPECT_EQ(profile->levelId, 2);
}

// Nobody shoots: every bandit fires once before he goes back; each shot costs
// 5 and the money stops at 0. The summary pays nothing for a fight without hits.
TEST_F(GunfightTest, ABanditLeftStandingTakesMoneyButNeverBelowZero) {
    hl::SetFrameMs(33);
    WriteFight(FightWith({{"gnomeSpeed = 10, 20", "gnomeSpeed = 25, 30"}, {"gnomesLeft = 4", "gnomesLeft = 3"}}));
    profile->Score = 12;
    auto seen = std::make_shared<std::vector<int>>();
    Script([=, this](TGnomeGame&) {
        EXPECT_GE(profile->Score, 0);
        if (seen->empty() || seen->back() != profile->Score) seen->push_back(profile->Score);
    });
    EXPECT_EQ(Play(), ScreenMap);
    EXPECT_EQ(*seen, (std::vector<int>{12, 7, 2, 0}));
    EXPECT_EQ(GnomeGame->Level->GnomesMissed, 3);
    EXPECT_EQ(GnomeGame->Level->Shots, 0);
    EXPECT_EQ(profile->Score, 0);
    EXPECT_EQ(profile->isLevelPassed(1), 1);
}

// Clicks on one bandit: while he rises (a shot, no hit), on his picture's
// transparent margin (a miss), and on the crate in front of his body (a hit:
// cover does not stop the shot). Clicks on the left half fire the right revolver.
TEST_F(GunfightTest, ClicksWhileRisingOnTheMarginAndThroughTheCrate) {
    hl::SetFrameMs(33);
    WriteFight(FightWith({{"gnomesLeft = 4", "gnomesLeft = 1"}, {"gnomeSpeed = 10, 20", "gnomeSpeed = 30, 30"},
                          {"layer4 {\n\t\t\ttyp = 1", "layer4 {\n\t\t\ttyp = 7"}}));
    profile->Score = 50;
    struct Log {
        int phase = 0, next = 0;
        int shotsRising = -1, hitsRising = -1, shotsMargin = -1, hitsMargin = -1;
        float leftKick = 0, rightKick = 0;
    };
    auto log = std::make_shared<Log>();
    Script([=](TGnomeGame& g) {
        log->leftKick = std::max(log->leftKick, g.pistol[0]->fireP);
        log->rightKick = std::max(log->rightKick, g.pistol[1]->fireP);
        const auto bandits = g.Level->Gnomes();
        ASSERT_EQ(bandits.size(), 1u);
        const auto& b = *bandits[0];
        const int now = hl::FramesPresented();
        if (now < log->next) return;
        switch (log->phase) {
            case 0:
                if (b.state == GnomeComingOut && b.per < 0.2f) {
                    ClickAt(kOnCrateOverBandit[0], kOnCrateOverBandit[1], now + 1);
                    log->next = now + 5, log->phase = 1;
                }
                break;
            case 1:
                log->shotsRising = g.Level->Shots, log->hitsRising = g.Level->GnomesHit;
                if (b.state == GnomeOut) {
                    ClickAt(kBanditMargin[0], kBanditMargin[1], now + 1);
                    log->next = now + 5, log->phase = 2;
                }
                break;
            case 2:
                log->shotsMargin = g.Level->Shots, log->hitsMargin = g.Level->GnomesHit;
                ClickAt(kOnCrateOverBandit[0], kOnCrateOverBandit[1], now + 1);
                log->next = now + 5, log->phase = 3;
                break;
            default: break;
        }
    });
    EXPECT_EQ(Play(), ScreenMap);
    EXPECT_EQ(log->phase, 3);
    EXPECT_EQ(log->shotsRising, 1);
    EXPECT_EQ(log->hitsRising, 0);
    EXPECT_EQ(log->shotsMargin, 2);
    EXPECT_EQ(log->hitsMargin, 0);
    EXPECT_EQ(GnomeGame->Level->Shots, 3);
    EXPECT_EQ(GnomeGame->Level->GnomesHit, 1);
    EXPECT_EQ(profile->Score, 50 + 100 + 100);
    EXPECT_GT(log->rightKick, 0);
    EXPECT_EQ(log->leftKick, 0);
}

// The panel's MENU button pauses the fight; the pause screen's Map leaves it
// unfinished: back to the map, the level not won and nothing paid for it.
TEST_F(GunfightTest, TheMenuButtonPausesAndMapLeavesTheFightUnwon) {
    hl::SetFrameMs(33);
    WriteFight(FixtureFight());
    profile->Score = 80;
    auto step = std::make_shared<int>(0);
    EveryFrame(
        [=]() {
            float x = 0, y = 0;
            if (*step == 0 && GnomeGame->State == GGS_Fight && GnomeGame->showPer == 1) {
                ButtonPos(*GnomeGame, "MENU", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                *step = 1;
            } else if (*step == 1 && PauseGame->showPer == 1) {
                ButtonPos(*PauseGame, "MAP", x, y);
                ClickAt(x, y, hl::FramesPresented() + 1);
                *step = 2;
            }
            return *step < 2;
        },
        3000, "pause");
    EXPECT_EQ(Play(), ScreenMap);
    EXPECT_EQ(*step, 2);
    EXPECT_EQ(profile->Score, 80);
    EXPECT_EQ(profile->isLevelPassed(1), 0);
    EXPECT_EQ(profile->levelId, 1);
}

// A fight that cannot be played is reported and the player is back on the
// map with the level, the money and the log as they were.
TEST_F(GunfightTest, ABrokenFightSaysWhyAndGoesBackToTheMapWithNothingChanged) {
    struct Case {
        const char* name;
        std::string text;   // empty: no file at all
        const char* why;
    };
    const std::vector<Case> cases = {
        {"missing file", "", "missing"},
        {"not a fight", "level {\n\tsettings {\n\t\tgnomesLeft = 3\n\t}\n}\n", "not a gunfight file"},
        {"missing picture", FightWith({{"fix/crate.png", "fix/no-such-crate.png"}}), "no-such-crate.png is missing"},
        {"unreadable picture", FightWith({{"fix/crate.png", "fix/fight.txt"}}), "cannot be read"},
        {"picture outside the data", FightWith({{"fix/crate.png", "../../crate.png"}}), "inside the data folder"},
        {"no bandit",
         FightWith({{"layer2 {\n\t\t\ttyp = 1", "layer2 {\n\t\t\ttyp = 0"}, {"layer4 {\n\t\t\ttyp = 1", "layer4 {\n\t\t\ttyp = 0"}}),
         "no bandit"},
        {"no appearances", FightWith({{"gnomesLeft = 4", "gnomesLeft = 0"}}), "no appearances"},
        {"no layers", FightWith({{"i = 4", "i = 0"}}), "layer count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.file("game/fights/fight.txt"));
        if (!c.text.empty()) WriteFight(c.text);
        profile->Score = 321;
        const auto boxesBefore = hl::MessageBoxes().size();
        EXPECT_EQ(Play(), ScreenMap);
        ASSERT_GT(hl::MessageBoxes().size(), boxesBefore);
        const std::string& msg = hl::MessageBoxes().back();
        EXPECT_NE(msg.find("gunfight cannot be played"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        EXPECT_EQ(profile->Score, 321);
        EXPECT_EQ(profile->levelId, 1);
        EXPECT_EQ(profile->isLevelPassed(1), 0);
    }
}

// The schedule: each appearance brings out a hidden bandit and is counted;
// with none hidden nobody comes and nothing is counted; with none left the
// fight is won.
TEST_F(GunfightTest, AppearancesAreCountedUntilNoneIsLeftThenTheFightIsWon) {
    TGnomeLevel lvl;
    std::string why;
    ASSERT_TRUE(lvl.ReadFromText(FightWith({{"gnomesLeft = 4", "gnomesLeft = 3"}}), why)) << why;
    int won = 0;
    lvl.hooks.Won = [&] { ++won; };
    const auto bandits = lvl.Gnomes();
    ASSERT_EQ(bandits.size(), 2u);
    lvl.Init();
    EXPECT_GE(lvl.NextShow, 10);
    EXPECT_LE(lvl.NextShow, 20);

    lvl.ShowNext();
    lvl.ShowNext();
    EXPECT_EQ(lvl.GnomesShowed, 2);
    EXPECT_EQ(lvl.GnomesLeft, 1);
    EXPECT_EQ(bandits[0]->state, GnomeComingOut);
    EXPECT_EQ(bandits[1]->state, GnomeComingOut);
    lvl.ShowNext();   // both are out: nobody comes, nothing is counted
    EXPECT_EQ(lvl.GnomesLeft, 1);
    bandits[1]->GoNothing();
    lvl.Cicle = 40;
    lvl.ShowNext();
    EXPECT_EQ(lvl.GnomesLeft, 0);
    EXPECT_GE(lvl.NextShow, 50);
    EXPECT_LE(lvl.NextShow, 60);
    EXPECT_EQ(won, 0);
    lvl.ShowNext();
    EXPECT_EQ(won, 1);
}

TEST_F(GunfightTest, CountersFromTheFileStartWhereCountingCannotOverflow) {
    TGnomeLevel lvl;
    std::string why;
    ASSERT_TRUE(lvl.ReadFromText(FightWith({{"gnomeSpeed = 10, 20", "gnomeSpeed = 2147483647, -5"},
                                            {"gnomesShowed = 0", "gnomesShowed = 2147483647"},
                                            {"gnomesLeft = 4", "gnomesLeft = 9e12"},
                                            {"gnomesHit = 0", "gnomesHit = 2147483647"},
                                            {"gnomesMissed = 0", "gnomesMissed = -2147483648"},
                                            {"cicle = 0", "cicle = 2147483647"},
                                            {"shots = 0", "shots = 2147483647"}}),
                                 why))
        << why;
    const int32_t most = 1 << 28;
    for (int32_t v : {lvl.GnomeCicleMin, lvl.GnomeCicleMax, lvl.GnomesShowed, lvl.GnomesLeft, lvl.GnomesHit,
                      lvl.GnomesMissed, lvl.Cicle, lvl.Shots}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, most);
    }
    EXPECT_EQ(lvl.GnomeCicleMin, 0);
    EXPECT_EQ(lvl.GnomeCicleMax, most);
    // The fight goes on counting from there.
    lvl.Init();
    EXPECT_GE(lvl.NextShow, lvl.Cicle);
    lvl.ShowNext();
    EXPECT_EQ(lvl.GnomesShowed, most + 1);
    EXPECT_EQ(lvl.GnomesLeft, most - 1);
}

// A bandit's life at 60 fps: 20 frames coming out, out for 100 frames firing
// once at 85, 20 frames going back (counted as missed), then hidden again.
TEST_F(GunfightTest, AnUnhitBanditFiresOnceThenGoesBack) {
    TGnomeLevel lvl;
    std::string why;
    ASSERT_TRUE(lvl.ReadFromText(FixtureFight(), why)) << why;
    int fired = 0, firedAt = -1;
    int frame = 0;
    lvl.hooks.Fired = [&](TGnome&) { ++fired, firedAt = frame; };
    FrameDelta = 1;
    auto b = lvl.Gnomes()[0];
    b->GoShow();
    // A frame either way is rounding in the progress sums.
    std::vector<int> states;
    for (frame = 1; frame <= 150; ++frame) {
        b->update();
        if (frame == 18 || frame == 22 || frame == 118 || frame == 122 || frame == 138 || frame == 145)
            states.push_back(b->state);
    }
    EXPECT_EQ(states, (std::vector<int>{GnomeComingOut, GnomeOut, GnomeOut, GnomeGoingBack, GnomeGoingBack, GnomeHidden}));
    EXPECT_EQ(fired, 1);
    EXPECT_GE(firedAt, 20 + 84);
    EXPECT_LE(firedAt, 20 + 87);
    EXPECT_EQ(lvl.GnomesMissed, 1);
}

// Coming out at half way, each way shows its half of the picture in its place.
TEST_F(GunfightTest, ABanditComingOutShowsThePartOfHisPictureHisWayGives) {
    // A solid 40 x 60 bandit whose full picture would span x 100..139, y 200..259.
    const std::string png = SolidPng(dir, "solid.png", 40, 60, 0xff0000ff);
    struct Case {
        int dir;
        int x0, y0, x1, y1;   // the part drawn (inclusive-exclusive)
    };
    const Case cases[] = {
        {GnomeDirUp, 100, 230, 140, 260},     // top half, standing on the line
        {GnomeDirLeft, 120, 200, 140, 260},   // left half, right edge in place
        {GnomeDirRight, 100, 200, 120, 260},  // right half, left edge in place
        {9, 100, 200, 140, 260},              // whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        TGnome g;
        g.dir = c.dir;
        g.img = LoadImg(png);
        g.handleX = 10, g.HandleY = 20;
        SetImgHandle(g.img, 10, 20);
        g.posX = 110, g.posY = c.dir == GnomeDirUp ? 260 : 220;
        if (c.dir == GnomeDirUp) g.HandleY = 60, SetImgHandle(g.img, 10, 60);
        g.state = GnomeComingOut;
        g.per = 0.34f;   // sin(30.6 degrees): 30 of 60 rows, 20 of 40 columns
        plat::Cls();
        g.draw();
        int w = 0, h = 0;
        const auto px = plat::CaptureBackBuffer(w, h);
        ASSERT_EQ(w, 1024);
        auto red = [&](int x, int y) { return px[(size_t(y) * size_t(w) + size_t(x)) * 4] > 128; };
        for (int y = 190; y < 270; ++y)
            for (int x = 90; x < 150; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(red(x, y), inside) << x << "," << y;
            }
    }
}

// Every gunfight of the story loads with all its pictures, and a bandit who
// rises stands on his picture's bottom edge, so his rising crop lines up.
TEST_F(GunfightTest, EveryShippedFightLoadsWithAllItsPictures) {
    TLevelManager registry;
    registry.setup();
    int fights = 0;
    for (const auto& entry : registry.levels) {
        if (!entry || entry->typ != LevelKindGnomeGame) continue;
        SCOPED_TRACE(entry->url);
        ++fights;
        std::string why;
        auto lvl = LoadGnomeLevel(DataRoot + entry->url, &why);
        ASSERT_TRUE(lvl) << why;
        for (const auto& b : lvl->Gnomes())
            if (b->dir == GnomeDirUp) {
                EXPECT_EQ(float(b->HandleY), ImgHeight(b->img)) << b->url;
            }
    }
    EXPECT_EQ(fights, 8);
}
