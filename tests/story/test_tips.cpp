// The tutorial tips on a small game folder: two guides, a bubble, an arrow and
// a numbered tutorial text; the host screens are bare screens and the board
// is a bare board game whose state each case sets. Frames are stepped by hand
// through the real mouse and clock.
#include <filesystem>
#include <functional>
#include <map>

#include "../ui/ui_support.h"
#include "core/rcm.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "story/dialogs.h"
#include "story/screen/tips.h"

namespace hl = plat::headless;

namespace {

class TipsTest : public UiGameTest {
protected:
    void SetUp() override {
        UiGameTest::SetUp();
        FrameDelta = 1;
        std::string heroes = "heroes {\n\ti = 2\n";
        for (int n : {1, 2}) {
            const int id = n + 3;
            heroes += "\thero" + std::to_string(n) + " {\n\t\tid = " + std::to_string(id) +
                      "\n\t\tgfx = \"gfx/heroes/h" + std::to_string(id) +
                      ".png\"\n\t\thandleNormal = 0, 300\n\t\thandleReverse = 200, 300\n"
                      "\t\tleft = 20, 760\n\t\tright = 1004, 760\n\t}\n";
            WritePng("gfx/heroes/h" + std::to_string(id) + ".png", 200, 300, 200, 100,
                     uint8_t(50 * n));
        }
        dir.write("game/data/heroes.txt", heroes + "}\n");
        WritePng("gfx/gui/dialogs/bubble-0.png", 360, 200, 255, 255, 255);
        WritePng("gfx/gui/dialogs/bubble-1.png", 180, 100, 255, 255, 255);
        WritePng("gfx/gui/tutorial/arrow.png", 40, 60, 255, 0, 0);
        std::string lines;
        for (int n = 1; n <= 80; ++n) lines += "line " + std::to_string(n) + "\n";
        dir.write("game/txt/en/tutorial.txt", lines);
        ASSERT_TRUE(LoadDialogHeroes(root + "data/heroes.txt"));
        SetupBubbles();
        SetupTips();

        MapScreen = std::make_shared<TMapScreen>();
        screens[TipHost::Map] = MapScreen.get();
        for (TipHost h :
             {TipHost::Shop, TipHost::Match3, TipHost::HiddenObject, TipHost::Gunfight}) {
            owned.push_back(std::make_shared<TEkran>());
            screens[h] = owned.back().get();
        }
        board = std::make_shared<TM3Game>();
        level = std::make_shared<TM3Level>();
        TipHosts.screen = [this](TipHost h) -> TEkran* {
            return screens.count(h) ? screens[h] : nullptr;
        };
        TipHosts.board = [this] { return board; };
        TipHosts.m3Level = [this] { return level; };
        TipHosts.inGameMoves = [this] { return moves; };
        TipHosts.forceHint = [this](const std::vector<std::pair<int32_t, int32_t>>& cells) {
            hinted = cells;
        };
        profile = std::make_shared<TProfile>();
        ActProfile = profile;
    }
    void TearDown() override {
        ActProfile.reset();
        MapScreen.reset();
        UiGameTest::TearDown();
    }

    TEkran& On(TipHost h) { return *screens[h]; }
    TTipPtr Running() const { return ActProfile ? ActProfile->ActTip : nullptr; }

    // One 60-fps frame of a host screen: input, tips, drawing.
    void Frame(TipHost h) {
        hl::AdvanceClock(1000.0 / 60);
        Mouse->update();
        CheckTips(On(h));
        plat::Cls();
        DrawTip(On(h));
        plat::Flip();
    }
    void Click(TipHost h) {
        hl::MousePress(1);
        Frame(h);
        hl::MouseRelease(1);
        Frame(h);
    }
    // Plays the running tip to its end, clicking whenever its bubble is
    // fully shown; the number of frames it took (fails past `limit`).
    int PlayToEnd(TipHost h, int limit = 2000) {
        auto tip = Running();
        int frames = 0;
        while (Running() == tip && tip) {
            if (++frames > limit) {
                ADD_FAILURE() << "tip " << tip->id << " did not end";
                return frames;
            }
            const auto& talk = tip->Talk.at(size_t(tip->ActTalk));
            if (talk->alpha == 1 && talk->dAlpha == 1)
                Click(h);
            else
                Frame(h);
        }
        return frames;
    }
    void AllSeenBut(int id) {
        profile->bylTutorial.fill(1);
        profile->bylTutorial[size_t(id)] = 0;
    }
    // Pixels of the last presented frame in this colour.
    static int PixelsOf(uint8_t r, uint8_t g, uint8_t b) {
        int w = 0, h = 0;
        auto px = hl::PresentedFrame(w, h);
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] == r && px[i + 1] == g && px[i + 2] == b) n++;
        return n;
    }

public:
    std::map<TipHost, TEkran*> screens;
    std::vector<std::shared_ptr<TEkran>> owned;
    std::shared_ptr<TM3Game> board;
    std::shared_ptr<TM3Level> level;
    int32_t moves = 0;
    std::vector<std::pair<int32_t, int32_t>> hinted;
    TProfilePtr profile;
};

template <class F>
std::string CapturedLog(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

struct TriggerCase {
    int id;
    TipHost host;
    int level;                                         // 0: any level
    std::function<void(TipsTest&, bool holds)> extra;  // sets the extra condition; null: none
};

// Tool k in stock, upgraded or not: the condition of tips 13..20.
TriggerCase ToolCase(int id, int tool, bool upgraded) {
    return {id, TipHost::Match3, 0, [tool, upgraded](TipsTest& t, bool holds) {
                t.profile->PowerUps[size_t(tool)] = holds ? 2 : 0;
                t.profile->PowerUpLevel[size_t(tool)] = upgraded ? 1 : 0;
            }};
}

}  // namespace

// Each tip starts once per profile, the first time its screen, level and
// condition all hold; not before, not on another screen or level, and not
// again once seen, also after the profile is written and read back.
TEST_F(TipsTest, EachTipStartsOnceWhenItsTriggerFirstHolds) {
    auto boardPowerUp = [](TipsTest& t, bool h) { t.board->EXIST_BoardPowerUp = h ? 1 : 0; };
    auto chains = [](TipsTest& t, bool h) { t.level->MatchesDone = h ? 5 : 4; };
    auto fiveMoves = [](TipsTest& t, bool h) { t.moves = h ? 5 : 4; };
    const std::vector<TriggerCase> cases = {
        {0, TipHost::HiddenObject, 1, nullptr},
        {1, TipHost::HiddenObject, 1,
         [](TipsTest& t, bool h) { t.profile->bylTutorial[0] = h ? 1 : 0; }},
        {2, TipHost::Match3, 2, nullptr},
        {3, TipHost::Match3, 0, boardPowerUp},
        {4, TipHost::Match3, 3, chains},
        {5, TipHost::Match3, 2, fiveMoves},
        {6, TipHost::Match3, 6, nullptr},
        {7, TipHost::Match3, 9, nullptr},
        {8, TipHost::Match3, 16, nullptr},
        {9, TipHost::Match3, 14, nullptr},
        {10, TipHost::Match3, 3, nullptr},
        {11, TipHost::Map, 0, nullptr},
        {12, TipHost::Map, 3, nullptr},
        ToolCase(13, 0, false),
        ToolCase(14, 0, true),
        ToolCase(15, 1, false),
        ToolCase(16, 1, true),
        ToolCase(17, 2, false),
        ToolCase(18, 2, true),
        ToolCase(19, 3, false),
        ToolCase(20, 3, true),
        {21, TipHost::Shop, 0, nullptr},
        {22, TipHost::Gunfight, 0, nullptr},
        {24, TipHost::Match3, 4, fiveMoves},
        {25, TipHost::Match3, 0, [](TipsTest& t, bool h) { t.level->Moves = h ? 5 : 6; }},
        {26, TipHost::Map, 0, [](TipsTest&, bool h) { MapScreen->JustLoseLevel = h ? 1 : 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tip " + std::to_string(c.id));
        profile = std::make_shared<TProfile>();
        ActProfile = profile;
        board = std::make_shared<TM3Game>();
        level = std::make_shared<TM3Level>();
        level->Moves = 20;
        moves = 0;
        AllSeenBut(c.id);
        profile->levelId = c.level ? c.level : 37;
        if (c.extra) {
            c.extra(*this, false);
            Frame(c.host);
            EXPECT_NE(Running(), Tips[size_t(c.id)]) << "started without its condition";
            c.extra(*this, true);
        }
        const TipHost other = c.host == TipHost::Map ? TipHost::Match3 : TipHost::Map;
        Frame(other);
        EXPECT_FALSE(Running()) << "started on another screen";
        if (c.level) {
            profile->levelId = c.level + 1;
            Frame(c.host);
            EXPECT_FALSE(Running()) << "started on another level";
            profile->levelId = c.level;
        }
        if (c.extra) c.extra(*this, true);
        Frame(c.host);
        ASSERT_EQ(Running(), Tips[size_t(c.id)]);
        EXPECT_EQ(profile->bylTutorial[size_t(c.id)], 1);
        PlayToEnd(c.host);
        EXPECT_FALSE(Running());
        if (c.extra) c.extra(*this, true);
        Frame(c.host);
        EXPECT_FALSE(Running()) << "shown twice";

        TRCMFile saved;
        profile->_saveTutorial(saved);
        auto reread = std::make_shared<TProfile>();
        reread->_loadTutorial(saved);
        reread->levelId = profile->levelId;
        reread->PowerUps = profile->PowerUps;
        reread->PowerUpLevel = profile->PowerUpLevel;
        ActProfile = reread;
        if (c.extra) c.extra(*this, true);
        Frame(c.host);
        EXPECT_FALSE(ActProfile->ActTip) << "shown again after the profile was read back";
    }
}

// Several tips due in one frame: the lowest id runs, the others wait for it
// to end and are not marked seen meanwhile.
TEST_F(TipsTest, OneTipAtATimeLowestIdFirst) {
    profile->levelId = 3;
    level->MatchesDone = 5;  // tip 4 (moves counter) and tip 10 (tool buttons) are both due
    level->Moves = 20;
    Frame(TipHost::Match3);
    ASSERT_EQ(Running(), Tips[4]);
    for (int i = 0; i < 30; ++i) Frame(TipHost::Match3);
    EXPECT_EQ(Running(), Tips[4]);
    EXPECT_EQ(profile->bylTutorial[10], 0);
    PlayToEnd(TipHost::Match3);
    Frame(TipHost::Match3);
    EXPECT_EQ(Running(), Tips[10]);
}

// The store's help: a forced tip starts whether or not it was seen, as often
// as asked, without marking it seen; its two bubbles are clicked through, the
// second replacing the first at full opacity, and it fades out after the last.
TEST_F(TipsTest, ForcedTipShowsAnyNumberOfTimes) {
    profile->bylTutorial[21] = 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ForceTip(21, On(TipHost::Shop));
        ASSERT_EQ(Running(), Tips[21]);
        auto tip = Running();
        while (tip->Talk[0]->alpha < 1) Frame(TipHost::Shop);
        Click(TipHost::Shop);
        EXPECT_EQ(tip->ActTalk, 1);
        EXPECT_EQ(tip->Talk[1]->alpha, 1.f);
        EXPECT_EQ(PlayToEnd(TipHost::Shop) < 80, true)
            << "the last bubble fades out after one click";
        EXPECT_FALSE(Running());
    }
    profile->bylTutorial[11] = 0;
    ForceTip(11, On(TipHost::Map));
    EXPECT_EQ(profile->bylTutorial[11], 0) << "forcing does not count as seen";
}

// Too many random clicks: the warning never starts by itself, clicks do not
// close it, its bubble stays until it goes by itself five seconds later.
TEST_F(TipsTest, WrongClicksTipIgnoresClicksAndEndsByItself) {
    AllSeenBut(23);
    profile->levelId = 1;
    Frame(TipHost::HiddenObject);
    EXPECT_FALSE(Running());
    const int start = plat::Millisecs();
    ForceTip(23, On(TipHost::HiddenObject));
    auto tip = Running();
    ASSERT_EQ(tip, Tips[23]);
    while (Running() && plat::Millisecs() - start < 4900) {
        Click(TipHost::HiddenObject);
        if (plat::Millisecs() - start > 1000) {
            ASSERT_EQ(tip->Talk[0]->alpha, 1.f);
        }
    }
    EXPECT_EQ(Running(), tip) << "a click closed it";
    while (Running() && plat::Millisecs() - start < 8000) Frame(TipHost::HiddenObject);
    EXPECT_FALSE(Running()) << "it never went";
    EXPECT_EQ(tip->Talk[0]->alpha, 1.f);
}

// A tip belongs to the screen it started over: drawn only there, and
// dropped when the player has gone on to another screen (here the store
// opened over the map), which then gets its own tip.
TEST_F(TipsTest, TipStaysWithItsScreen) {
    profile->levelId = 3;
    profile->bylTutorial[11] = 1;
    Frame(TipHost::Map);
    ASSERT_EQ(Running(), Tips[12]);
    for (int i = 0; i < 40; ++i) Frame(TipHost::Map);
    EXPECT_GT(PixelsOf(200, 100, 50), 1000) << "Old Jeb is drawn";
    EXPECT_GT(PixelsOf(255, 0, 0), 100) << "the arrow is drawn";
    plat::Cls();
    DrawTip(On(TipHost::Shop));
    plat::Flip();
    EXPECT_EQ(PixelsOf(200, 100, 50), 0) << "drawn over another screen";
    Frame(TipHost::Shop);
    EXPECT_EQ(Running(), Tips[21]);
    EXPECT_EQ(profile->bylTutorial[12], 1);
}

// On a board no chain can be held while a tip talks, and the first board's
// tip points out its chain through the screen's hint, when it starts and
// again when it ends.
TEST_F(TipsTest, BoardTipClearsTheChainAndShowsItsHint) {
    profile->levelId = 2;
    Frame(TipHost::Match3);
    ASSERT_EQ(Running(), Tips[2]);
    const std::vector<std::pair<int32_t, int32_t>> chain = {{0, 8}, {0, 9}, {1, 9}, {2, 8}, {2, 7},
                                                            {3, 6}, {4, 6}, {5, 5}, {4, 4}};
    board->holded = 1;
    board->chainList.push_back(nullptr);
    Frame(TipHost::Match3);
    EXPECT_EQ(board->holded, 0);
    EXPECT_TRUE(board->chainList.empty());
    EXPECT_EQ(hinted, chain);
    hinted.clear();
    PlayToEnd(TipHost::Match3);
    EXPECT_EQ(hinted, chain) << "traced again once the bubble is gone";
}

// A guide or a picture that is missing: said once, the tip is passed over
// (counted as seen) and the next one due runs; forcing it does nothing.
TEST_F(TipsTest, TipWithMissingHeroOrPictureIsSkipped) {
    std::erase_if(DialogHeroes, [](const TDialogHeroPtr& h) { return h->id == 5; });
    GetDialogHero(4)->img = std::make_shared<TImg>();
    SetupTips();
    profile->levelId = 1;
    const std::string log = CapturedLog([&] {
        Frame(TipHost::HiddenObject);
        Frame(TipHost::HiddenObject);
        ForceTip(23, On(TipHost::HiddenObject));
        ForceTip(23, On(TipHost::HiddenObject));
        Frame(TipHost::HiddenObject);
    });
    EXPECT_FALSE(Running());
    EXPECT_EQ(profile->bylTutorial[0], 1);
    EXPECT_EQ(profile->bylTutorial[1], 1);
    EXPECT_NE(log.find("tip 0 is skipped: hero 5 is not in data/heroes.txt"), std::string::npos)
        << log;
    EXPECT_NE(log.find("tip 23 is skipped: the picture of hero 4"), std::string::npos) << log;
    EXPECT_EQ(log.find("tip 23", log.find("tip 23") + 1), std::string::npos)
        << "said more than once: " << log;
}

// Lost a board, then played on before the map told of it: the map does not
// bring the loss up later, after a win.
TEST_F(TipsTest, AnOldLossIsNotToldAfterPlayingOn) {
    profile->bylTutorial.fill(1);
    profile->bylTutorial[26] = 0;
    MapScreen->JustLoseLevel = 1;
    Frame(TipHost::Match3);
    Frame(TipHost::Map);
    EXPECT_FALSE(Running());
    MapScreen->JustLoseLevel = 1;
    Frame(TipHost::Map);
    EXPECT_EQ(Running(), Tips[26]);
}
