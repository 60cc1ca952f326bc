// The map, the shop and the level summaries on the built game folder, driven
// by scripted clicks on the headless backend.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../menus/menu_support.h"
#include "core/rcm.h"
#include "match3/m3level.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// A profile whose level start is only counted: the map must hand on exactly
// what the story operation decided.
class PlayCountingProfile : public TProfile {
public:
    // plays counts the starts the map asks for. result is what each start returns, so a test can
    // check that the map's loop hands that value back.
    int plays = 0;
    int32_t result = ScreenGnomeGame;
    int32_t QUEST_PlayCurrentLevel() override {
        plays++;
        return result;
    }
};

// The fixture puts the user folder in a temporary directory, builds the summary and the shop, then
// installs a counting profile as ActProfile, standing at level 5.
class ProgressionScreensTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        LoadSharedPictures();
        M3Summary = std::make_shared<TM3Summary>();
        // M3Summary is set up before the shop, as the existing comment says the shop uses its
        // icons.
        M3Summary->Setup();   // also the flying icons the shop uses
        ShopScreen = std::make_shared<TShopScreen>();
        ShopScreen->setup();
        // This runs after both setups, so the pictures they requested are in place before tests
        // measure images.
        LoadQueuedResources();
        profile = std::make_shared<PlayCountingProfile>();
        profile->name = "TESTER";
        profile->levelId = 5;
        ActProfile = profile;
    }
    void TearDown() override {
        // These globals outlive a test, so they are reset, along with the icon and marker tables,
        // before the base teardown runs.
        MapScreen.reset();
        ShopScreen.reset();
        M3Summary.reset();
        GMSummary.reset();
        SummaryObjects.reset();
        SummaryIcons.fill(nullptr);
        MapPointImages.fill(nullptr);
        MenuTest::TearDown();
    }
    // The offered item of an upgrade line, or null.
    TShopButtonPtr Offered(int line) {
        // Only viewShopItems, the offers currently shown, is scanned, not every item in shopItems.
        for (auto& b : ShopScreen->viewShopItems)
            if (b->powerupid == line) return b;
        return nullptr;
    }

    TempDir dir;
    // keepUserDir_ is built before SetUp reassigns UserDir, the same pattern as keepDataRoot_ in
    // the level tests.
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    std::shared_ptr<PlayCountingProfile> profile;
};

}  // namespace

// ---------------------------------------------------------------- shop

TEST_F(ProgressionScreensTest, ShopFileGivesFourPricesAndALadderForEveryLine) {
    auto& s = *ShopScreen;
    for (int i = 0; i < 4; i++) EXPECT_GT(s.BuyPrice[size_t(i)], 0) << "tool " << i;
    // The ladder sizes below sum to 1+1+1+1+2+2+3 = 11, so every item belongs to exactly one rung.
    ASSERT_EQ(s.shopItems.size(), 11u);
    // Each line has a rung at level 0 and its rungs follow on without gaps.
    const int rungs[7] = {1, 1, 1, 1, 2, 2, 3};
    for (int line = 0; line < 7; line++)
        for (int lvl = 0; lvl < rungs[line]; lvl++) {
            int found = 0;
            for (auto& b : s.shopItems)
                if (b->powerupid == line && b->level == lvl) {
                    found++;
                    EXPECT_GT(b->cena, 0);
                    EXPECT_FALSE(b->opis.empty());
                    EXPECT_GT(ImgWidth(b->img), 0) << "picture of line " << line;
                }
            // Each (line, level) pair must match one item only: a duplicate or a gap both fail
            // here.
            EXPECT_EQ(found, 1) << "line " << line << " level " << lvl;
        }
}

TEST_F(ProgressionScreensTest, BuyingToolsChangesStockAndMoneyOnlyWhenAffordableAndBelowFive) {
    auto& s = *ShopScreen;
    struct Case {
        int tool, money, stock;
        bool bought;
    };
    const int p0 = s.BuyPrice[0], p3 = s.BuyPrice[3];
    const Case cases[] = {
        {0, p0 + 10, 0, true},  {3, p3, 2, true},        // exactly the price leaves 0
        {0, p0 - 1, 0, false},  {3, 100000, 5, false},   // short of money; stock full
        {1, 100000, 4, true},   {2, 100000, 0, true},
    };
    for (const auto& c : cases) {
        profile->Score = c.money;
        // All stocks are cleared first, so the loop below can check that a purchase touched only
        // its own tool.
        profile->PowerUps.fill(0);
        profile->PowerUps[size_t(c.tool)] = c.stock;
        s.Buy(c.tool);
        const int price = s.BuyPrice[size_t(c.tool)];
        EXPECT_EQ(profile->Score, c.bought ? c.money - price : c.money) << "tool " << c.tool;
        EXPECT_EQ(profile->PowerUps[size_t(c.tool)], c.bought ? c.stock + 1 : c.stock) << "tool " << c.tool;
        for (int other = 0; other < 4; other++)
            if (other != c.tool) {
                EXPECT_EQ(profile->PowerUps[size_t(other)], 0);
            }
    }
}

TEST_F(ProgressionScreensTest, EachUpgradeStepClimbsItsLineAndOffersTheNextRung) {
    auto& s = *ShopScreen;
    profile->Score = 100000;
    s.prepare();
    // Seven lines each offer their level-0 rung.
    ASSERT_EQ(s.viewShopItems.size(), 7u);   // one rung per line at level 0
    int money = profile->Score;
    for (int step = 0; step < 3; step++) {
        auto item = Offered(6);
        ASSERT_TRUE(item) << "step " << step;
        EXPECT_EQ(item->level, step);
        auto untouched = Offered(2);
        s.UpgradePowerUp(item);
        // item still points at the rung just bought, so its cena is the amount that was charged.
        money -= item->cena;
        EXPECT_EQ(profile->Score, money);
        EXPECT_EQ(profile->PowerUpLevel[6], step + 1);
        EXPECT_EQ(item->hiding, 1);
        EXPECT_EQ(s.hidingList.back(), item);
        EXPECT_EQ(Offered(2), untouched);
        EXPECT_EQ(untouched->ShowPer, 1);   // other lines stay put
    }
    EXPECT_FALSE(Offered(6));   // the top of the ladder offers nothing
    EXPECT_EQ(s.viewShopItems.size(), 6u);
    for (int line = 0; line < 6; line++) EXPECT_EQ(profile->PowerUpLevel[size_t(line)], 0);

    // Short of money: nothing changes; an inactive item cannot be bought at all.
    auto lamp = Offered(1);
    ASSERT_TRUE(lamp);
    // One below the price: Score and PowerUpLevel stay as they were.
    profile->Score = lamp->cena - 1;
    s.UpgradePowerUp(lamp);
    EXPECT_EQ(profile->Score, lamp->cena - 1);
    EXPECT_EQ(profile->PowerUpLevel[1], 0);
    profile->Score = 100000;
    // With active 0, the purchase is refused even with 100000 money. active is set back so the
    // item is left as it was found.
    lamp->active = 0;
    s.UpgradePowerUp(lamp);
    EXPECT_EQ(profile->PowerUpLevel[1], 0);
    lamp->active = 1;
}

TEST_F(ProgressionScreensTest, ScriptedClicksBuyAToolAndAnUpgradeThenCloseTheShop) {
    auto& s = *ShopScreen;
    const int money = 20000;
    profile->Score = money;
    profile->PowerUpLevel[2] = 0;
    auto rifle = [&] {
        for (auto& b : s.shopItems)
            if (b->powerupid == 2 && b->level == 0) return b;
        return TShopButtonPtr();
    }();
    ASSERT_TRUE(rifle);
    // Scripted clicks and key presses are scheduled by absolute frame number, so each test offsets
    // them from the frames already presented.
    const int base = hl::FramesPresented();
    // The panels rest after 50 frames; the top one at y 7.
    const auto& d = s.pwrDim[1];
    // Clicks the centre of tool 1's panel at frame base + 70, once the panels have rested, with
    // the 7-pixel resting offset added to y.
    ClickAt(float(d.x) + ImgWidth(s.powers[1]) / 2, 7.f + float(d.y) + ImgHeight(s.powers[1]) / 2, base + 70);
    // A click while sliding in buys nothing.
    ClickAt(float(d.x) + ImgWidth(s.powers[1]) / 2, 7.f + float(d.y) + ImgHeight(s.powers[1]) / 2, base + 10);
    // The upgrade click lands at base + 130, after the tool purchase.
    ClickAt(float(rifle->x) + ImgWidth(rifle->img) / 2, 7.f + float(rifle->y) + ImgHeight(rifle->img) / 2, base + 130);
    hl::AtFrame(base + 200, [] { KeepFrame("shop"); });
    float ex = 0, ey = 0;
    ButtonPos(s, "exit", ex, ey);
    // The exit button also sits 7 pixels lower once the panels have rested.
    ClickAt(ex, ey + 7, base + 210);
    EveryFrame([] { return true; }, 600, "shop");
    EXPECT_EQ(s.mainloop(nullptr), 0);
    EXPECT_EQ(profile->PowerUps[1], 1);
    EXPECT_EQ(profile->PowerUpLevel[2], 1);
    // The money dropped by exactly one tool 1 and one rifle rung, so the sliding-in click at base
    // + 10 bought nothing.
    EXPECT_EQ(profile->Score, money - s.BuyPrice[1] - rifle->cena);
}

TEST_F(ProgressionScreensTest, EscapeLeavesTheShopAsItsExitButtonDoes) {
    hl::KeyPress(plat::KEY_ESCAPE);   // pressed before the shop opened: not for it
    hl::KeyRelease(plat::KEY_ESCAPE);
    const int base = hl::FramesPresented();
    // Only this press, scheduled after the shop opens, is expected to close it.
    hl::KeyPress(plat::KEY_ESCAPE, base + 70);
    hl::KeyRelease(plat::KEY_ESCAPE, base + 71);
    EveryFrame([] { return true; }, 300, "shop escape");
    EXPECT_EQ(ShopScreen->mainloop(nullptr), 0);
    // The loop ran past frame base + 80, so it closed on the scheduled key, not on the earlier
    // one.
    EXPECT_GT(hl::FramesPresented(), base + 80);
}

// ---------------------------------------------------------------- summaries

TEST_F(ProgressionScreensTest, Match3SummaryCountsTheBonusIntoTheMoneyAndRecordsTheLevel) {
    auto level = std::make_shared<TM3Level>();
    level->TilesCounter = 40;
    level->Moves = 3;
    level->Score = 720;   // chain money already credited during play
    const int before = 1000;
    // The profile already holds the level's 720, as the existing comment says, so the summary
    // should add only the bonus.
    profile->Score = before + level->Score;
    profile->levelId = 7;
    auto& s = *M3Summary;
    const int base = hl::FramesPresented();
    float okx = 0, oky = 0;
    ButtonPos(s, "OK", okx, oky);
    // Too early (the panel is still dropping in): ignored.
    ClickAt(okx, oky, base + 5);
    int iconsSeen = 0, clickedAt = -1;
    EveryFrame(
        [&] {
            // Records the most flying icons seen at once, to check later that some appeared.
            if (SummaryObjects) iconsSeen = std::max(iconsSeen, int(SummaryObjects->size()));
            EXPECT_LE(s.ShowTotal, float(s.RealTotal));
            // OK is clicked on the frame after counting has started and both the moves and tiles
            // counters have run down to 0.
            if (clickedAt < 0 && s.CountingStart && s.ShowMoves == 0 && s.ShowTiles == 0) {
                KeepFrame("m3summary");
                clickedAt = hl::FramesPresented();
                ClickAt(okx, oky, clickedAt + 1);
            }
            return true;
        },
        900, "m3 summary");
    EXPECT_EQ(s.mainloop(nullptr, level), 0);
    EXPECT_GT(clickedAt, base + 120);   // counting waits two seconds
    EXPECT_GT(hl::FramesPresented(), clickedAt);
    // Worked bonus: 1000 + 720 + 40 tiles × 1 + 3 moves × 2 = 1766.
    EXPECT_EQ(profile->Score, before + 720 + 40 + 2 * 3);
    // The displayed total finishes on the profile's money.
    EXPECT_EQ(std::lround(s.ShowTotal), profile->Score);
    EXPECT_GT(iconsSeen, 0);
    // Level 7 is recorded as passed with the level's own score and moves, not with the bonus.
    EXPECT_EQ(profile->isLevelPassed(7), 1);
    auto rec = profile->GetMyLevelDataNoCreation(7);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->score, 720);
    EXPECT_EQ(rec->moves, 3);
    EXPECT_EQ(s.heroN, 0);
}

TEST_F(ProgressionScreensTest, GunfightSummaryPaysTheScoreOnceAndRecordsTheFight) {
    GMSummary = std::make_shared<TGMSummary>();
    GMSummary->Setup();
    LoadQueuedResources();
    // The profile money is set before the summary runs, so any change is the summary's doing.
    profile->Score = 1655;   // 1000 + 7 hits - 9 shots taken
    profile->levelId = 3;
    TGunFightResult r;
    r.level = std::make_shared<TLevel>();
    r.Shots = 9;
    r.GnomesShowed = 12;
    r.GnomesMissed = 5;
    r.Score = 700;
    float okx = 0, oky = 0;
    ButtonPos(*GMSummary, "OK", okx, oky);
    const int base = hl::FramesPresented();
    hl::AtFrame(base + 90, [] { KeepFrame("gmsummary"); });
    ClickAt(okx, oky, base + 100);
    EveryFrame([] { return true; }, 400, "gm summary");
    EXPECT_EQ(GMSummary->mainloop(nullptr, r), 0);
    // r.Score is added once: 1655 + 700 = 2355.
    EXPECT_EQ(profile->Score, 1655 + 700);
    EXPECT_EQ(GMSummary->ShowScores, 700);
    EXPECT_EQ(profile->isLevelPassed(3), 1);
}

// Escape and Enter go on from either summary as its OK does, but a key pressed
// before the summary opened is no answer.
TEST_F(ProgressionScreensTest, EscapeOrEnterClosesBothSummaries) {
    GMSummary = std::make_shared<TGMSummary>();
    GMSummary->Setup();
    M3Summary = std::make_shared<TM3Summary>();
    M3Summary->Setup();
    LoadQueuedResources();
    // The same sequence runs for Escape and for Enter, on the gunfight summary first and then on
    // the match-3 summary.
    for (int key : {plat::KEY_ESCAPE, plat::KEY_ENTER}) {
        hl::KeyPress(key);   // before the summary: dropped
        hl::KeyRelease(key);
        int base = hl::FramesPresented();
        hl::KeyPress(key, base + 150);
        hl::KeyRelease(key, base + 151);
        {
            // Deadline bounds this mainloop to 500 frames, under the label given.
            Deadline limit(500, "gm summary keys");
            TGunFightResult r;
            r.level = std::make_shared<TLevel>();
            EXPECT_EQ(GMSummary->mainloop(nullptr, r), 0);
        }
        EXPECT_GT(hl::FramesPresented(), base + 151) << "closed by the key, not before it";
        // A press before the match-3 summary opens, which must likewise be dropped.
        hl::KeyPress(key);
        hl::KeyRelease(key);
        base = hl::FramesPresented();
        hl::KeyPress(key, base + 200);
        hl::KeyRelease(key, base + 201);
        {
            Deadline limit(600, "m3 summary keys");
            auto won = std::make_shared<TM3Level>();
            EXPECT_EQ(M3Summary->mainloop(nullptr, won), 0);
        }
        EXPECT_GT(hl::FramesPresented(), base + 201) << "closed by the key, not before it";
    }
}

TEST_F(ProgressionScreensTest, AnIconWaitsForItsDelayThenHopsAndLeavesTheList) {
    TSummaryObj::ClearAll();
    // The icon is added with a 500 ms delay, so the first draw neither starts it nor moves it.
    auto o = TSummaryObj::Add(2, 100, 100, 500);
    TSummaryObj::DrawAll();
    EXPECT_EQ(o->started, 0);
    EXPECT_EQ(o->x, 100);
    // Moving 600 ms past the 500 ms delay lets the icon start on the next draw.
    hl::AdvanceClock(600);
    // The icon is drawn at most 60 times. The loop stops once the icon leaves the list.
    for (int i = 0; i < 60 && !SummaryObjects->empty(); i++) {
        TSummaryObj::DrawAll();
        EXPECT_EQ(o->started, 1);
    }
    EXPECT_TRUE(SummaryObjects->empty());
    // By then the icon has hopped between 64 and 100 pixels sideways from x 100.
    EXPECT_GE(std::abs(o->x - 100), 64);
    EXPECT_LE(std::abs(o->x - 100), 100);
}

// ---------------------------------------------------------------- map

class MapScreenTest : public ProgressionScreensTest {
protected:
    void SetUp() override {
        ProgressionScreensTest::SetUp();
        MapScreen = std::make_shared<TMapScreen>();
        MapScreen->Setup();
        LoadQueuedResources();
    }
};

TEST_F(MapScreenTest, MarkersShowWonCurrentAndAheadFromTheProfile) {
    auto& m = *MapScreen;
    // 52 markers are read from the map file.
    ASSERT_EQ(m.mapLevels.size(), 52u);
    for (int id = 1; id <= 4; id++) profile->GetMyLevelData(id)->isPassed = 1;
    profile->levelId = 5;
    m.prepare();
    for (auto& lvl : m.mapLevels) {
        // Image 2 marks a won level, 1 the current level and 0 a level ahead. Levels 1 to 4 are
        // passed and 5 is current.
        const int expected = lvl->id <= 4 ? 2 : lvl->id == 5 ? 1 : 0;
        EXPECT_EQ(lvl->GetMyImageN(), expected) << "marker " << lvl->id;
        EXPECT_GE(lvl->x, 0);
        EXPECT_LE(lvl->x, 1024);
    }
    // prepare sets the profile's screen to the map and writes profile.dat in the profile's folder.
    EXPECT_EQ(profile->actScreen, ScreenMap);
    EXPECT_TRUE(fs::exists(ProfileFolder(profile->GetMyId()) + "/profile.dat"));
}

TEST_F(MapScreenTest, ShopButtonOnlyFromLevelThree) {
    for (int lvl : {1, 2, 3, 4, 30}) {
        profile->levelId = lvl;
        MapScreen->prepare();
        auto e = MapScreen->GetElementByName("SHOP");
        ASSERT_TRUE(e);
        // The Shop element is both visible and active only for levelId 3 and up.
        EXPECT_EQ(e->visible, lvl >= 3 ? 1 : 0) << "level " << lvl;
        EXPECT_EQ(e->active, lvl >= 3 ? 1 : 0) << "level " << lvl;
    }
}

TEST_F(MapScreenTest, PlayWaitsForTheMarkersThenReturnsWhatTheStoryDecides) {
    auto& m = *MapScreen;
    profile->levelId = 5;
    profile->result = ScreenGnomeGame;
    float px = 0, py = 0;
    ButtonPos(m, "Play", px, py);
    const int base = hl::FramesPresented();
    ClickAt(px, py, base + 3);   // before the markers appear: ignored
    int clickedAt = -1;
    EveryFrame(
        [&] {
            // plays must stay 0 until the real click has been scheduled.
            EXPECT_EQ(profile->plays, clickedAt < 0 ? 0 : profile->plays);
            if (clickedAt < 0 && m.ShowStart) {
                // Once ShowStart is set, 3000 ms are added to the clock so every marker is in
                // before Play is clicked, 30 frames later.
                hl::AdvanceClock(3000);   // let every marker pop in
                clickedAt = hl::FramesPresented() + 30;
                hl::AtFrame(clickedAt - 1, [] { KeepFrame("map"); });
                ClickAt(px, py, clickedAt);
            }
            return true;
        },
        900, "map");
    // mainLoop returns exactly what QUEST_PlayCurrentLevel returned.
    EXPECT_EQ(m.mainLoop(), ScreenGnomeGame);
    EXPECT_GT(clickedAt, base + 10);
    EXPECT_EQ(profile->plays, 1);
}

TEST_F(MapScreenTest, SettledMapFromItsStillLayerLooksAsDrawnAndThePulseShows) {
    auto& m = *MapScreen;
    for (int id = 1; id <= 4; id++) profile->GetMyLevelData(id)->isPassed = 1;
    profile->levelId = 5;
    m.prepare();
    // Each frame runs a full cycle: clear, update, draw, flip, then read back what was presented.
    auto frame = [&] {
        plat::Cls();
        m.update();
        m.draw();
        FrameFlip();
        int w, h;
        return hl::PresentedFrame(w, h);
    };
    // Up to 200 frames of 100 ms each, 20 seconds in all, are allowed for the map to settle and
    // give a still key.
    for (int i = 0; i < 200 && m._stillKey().empty(); i++) {
        hl::AdvanceClock(100);
        frame();
    }
    ASSERT_FALSE(m._stillKey().empty()) << "the map settles";
    // The same moment painted three ways: directly, while composing the
    // layer, and from the layer with the marker's patch.
    TScopedValue<float> still(FrameDelta, 0.f);
    m.update();
    auto paint = [&] {
        plat::Cls();
        m.draw();
        int w, h;
        return plat::CaptureBackBuffer(w, h);
    };
    // With the layer cleared, the first paint draws everything directly and serves as the
    // reference.
    m.stillLayer.clear();
    const auto drawn = paint();
    EXPECT_TRUE(paint() == drawn);
    EXPECT_TRUE(m.stillLayer.cached());
    EXPECT_TRUE(paint() == drawn) << "the copied layer and patch differ from drawing everything";
    // The current marker's glow still moves under the copy.
    auto& cur = *m.mapLevels[4];
    ASSERT_EQ(cur.GetMyImageN(), 1);
    // Flipping the glow value la to the opposite end must change the picture even when it is
    // painted from the cached layer.
    cur.la = cur.la > 0.5f ? 0.f : 1.f;
    EXPECT_FALSE(paint() == drawn) << "the pulse shows through the still layer";
    FrameFlip();
}

TEST_F(MapScreenTest, ExitGoesToTheMainMenuAndShopOpensTheStore) {
    auto& m = *MapScreen;
    profile->levelId = 3;
    profile->Score = 123;
    float sx = 0, sy = 0, ex = 0, ey = 0;
    ButtonPos(m, "Shop", sx, sy);
    ButtonPos(m, "Exit", ex, ey);
    float cx = 0, cy = 0;
    ButtonPos(*ShopScreen, "exit", cx, cy);
    bool sawShop = false, clicked = false;
    EveryFrame(
        [&] {
            if (!clicked && m.ShowStart) {
                clicked = true;
                const int f = hl::FramesPresented() + 1;
                ClickAt(sx, sy, f);
                // The shop's close button is clicked 80 frames after Shop, and the map's Exit 200
                // frames after Shop.
                ClickAt(cx, cy + 7, f + 80);   // the store's close button
                ClickAt(ex, ey, f + 200);      // back on the map
            }
            // While the store is open its caller is this map.
            if (ShopScreen->caller == &m) sawShop = true;
            return true;
        },
        900, "map exit");
    EXPECT_EQ(m.mainLoop(), ScreenMainMenu);
    EXPECT_TRUE(sawShop);
    // Opening the shop and leaving never start a level.
    EXPECT_EQ(profile->plays, 0);
}

TEST_F(MapScreenTest, EditModeAddsAMarkerAtTheMouseAndSavesTheFile) {
    auto& m = *MapScreen;
    // CheatsEnabled is set to 1 before the map loop so the E, A and S keys below act.
    CheatsEnabled = 1;
    // The save goes into a copy of the data folder, not the built one.
    const std::string root = dir.str() + "/game/";
    fs::create_directories(root + "data");
    const std::string oldRoot = DataRoot;
    DataRoot = root;
    const int base = hl::FramesPresented();
    // E, the mouse move to game point (333, 222), A and S are scheduled in that order, two frames
    // or less apart.
    hl::KeyPress(plat::KEY_E, base + 5);
    hl::MouseMoveTo(DevX(333), DevY(222), base + 6);
    hl::KeyPress(plat::KEY_A, base + 8);
    hl::KeyPress(plat::KEY_S, base + 10);
    float ex = 0, ey = 0;
    ButtonPos(m, "Exit", ex, ey);
    EveryFrame(
        [&] {
            // Once the markers show and the edit keys have passed, E is pressed again and Exit is
            // clicked to end the loop.
            if (m.ShowStart && hl::FramesPresented() > base + 12) {
                hl::KeyPress(plat::KEY_E, hl::FramesPresented() + 1);
                ClickAt(ex, ey, hl::FramesPresented() + 3);
                return false;
            }
            return true;
        },
        900, "map edit");
    m.mainLoop();
    // The root is restored here, while the saved file is read from root explicitly.
    DataRoot = oldRoot;
    auto f = LoadRCMFile(root + "data/maplevels.txt");
    ASSERT_TRUE(f);
    // The count grows from 52 to 53, and level53 stores the mouse point as 333 and 222.
    EXPECT_EQ(int(f->getFloat("levels::i", 0, 0)), 53);
    EXPECT_EQ(int(f->getFloat("levels::level53", 0, 0)), 333);
    EXPECT_EQ(int(f->getFloat("levels::level53", 1, 0)), 222);
    EXPECT_EQ(m.mapLevels.back()->id, 53);
}
