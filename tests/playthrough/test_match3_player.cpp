// The scripted match-3 and shop players on the real screens of the built game
// folder: shipped boards won through the pointer alone, a loss seen to end
// the level, and a tool bought in the shop then used on a board going badly.
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../menus/play_support.h"
#include "actions.h"
#include "app/play_wiring.h"
#include "app/tips_wiring.h"
#include "match3/board.h"
#include "match3/board_effects.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "players.h"
#include "progression/level.h"
#include "progression/screen/caption.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "story/screen/dialog_screen.h"
#include "story/screen/tips.h"

using namespace menus_test;
using playthrough::TActions;

namespace {

std::vector<std::string> BoardRecords(const TM3Level& level) {
    std::vector<std::string> out;
    for (const auto& t : level.AllTiles()) out.push_back(t ? t->GetDataToString() : std::string("-"));
    return out;
}

struct Outcome {
    int state = -1;   // GS_Won or GS_Lost; -1 while neither
    int frames = 0;
    int moves = 0;
};

class Match3PlayerTest : public PlayScreenTest {
protected:
    // Two game frames' time in each: half the frames to draw (the real
    // playthrough keeps the game's own 60 a second).
    Match3PlayerTest() : PlayScreenTest(33, true) {}
    void SetUpScreens() override {
        DrawOnlyWhenLookedAt();
        MainGame->Setup();
        MapScreen->Setup();
        M3Summary->Setup();
        ShopScreen->setup();
        DialogScreen->setup();
        SetupTips();
        LoadPowerUps(DataRoot + "data/powerups.txt");
        LoadBoardEffectImages();
    }

    // Plays the profile's level `id` with the scripted player until it is won
    // or lost (then leaves: the summary and the map are the runner's).
    // `watch` sees every frame.
    Outcome PlayLevel(int id, int frameLimit, const std::function<void(TMainGame&)>& tweak = {},
                      const std::function<void(TMainGame&, const TActions&)>& watch = {}) {
        profile->levelId = id;
        Outcome out;
        EXPECT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenMatch3);
        if (!MainGame->level) return out;
        auto& g = *MainGame;
        if (tweak) tweak(g);
        auto player = playthrough::MakeMatch3Player();
        player->begin();
        TActions hands;
        std::mt19937 rng(1000u + unsigned(id));
        const int start = hl::FramesPresented();
        bool sawTip = false;
        EveryFrame(
            [&] {
                if (watch) watch(g, hands);
                if (TEkran::InputScreen == MainGame.get() && hands.idle()) player->act(hands, rng);
                hands.tick();
                if (profile->ActTip && !sawTip) {
                    sawTip = true;
                    hl::AtFrame(hl::FramesPresented() + 40, [id] { KeepFrame("m3-player-tip-" + std::to_string(id)); });
                }
                if (g.GameState == GS_Won || g.GameState == GS_Lost) {
                    out.state = g.GameState;
                    out.frames = hl::FramesPresented() - start;
                    g.fade = g.dFade = 1;
                    return false;
                }
                return true;
            },
            frameLimit, "level " + std::to_string(id));
        g.mainLoop();
        out.moves = player->moves();
        std::printf("[ level %d ] %s after %d frames, %d moves, %d left\n", id,
                    out.state == GS_Won ? "won" : out.state == GS_Lost ? "lost" : "unfinished", out.frames,
                    out.moves, g.level ? g.level->Moves : -1);
        return out;
    }
};

}  // namespace

// The first board (with its tutorial tips), a stone board with chains and a
// chest, and an iron board from the end of the story, won by the pointer alone.
TEST_F(Match3PlayerTest, WinsShippedBoards) {
    struct Case {
        int level;
        int frameLimit;
    } cases[] = {{2, 6000}, {16, 9000}, {47, 14000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Outcome o = PlayLevel(c.level, c.frameLimit);
        EXPECT_EQ(o.state, GS_Won);
        EXPECT_GT(o.moves, 0);
        EXPECT_TRUE(profile->ActTip == nullptr) << "a tip was left talking";
    }
}

// Out of moves: the level ends lost, and the player stops where a player must.
TEST_F(Match3PlayerTest, ALossEndsTheLevelAndThePlayerStops) {
    int chainsAtLoss = -1;
    const Outcome o = PlayLevel(3, 3000, [](TMainGame& g) { g.level->Moves = 2; },
                                [&](TMainGame& g, const TActions&) {
                                    if (g.GameState == GS_Lost && chainsAtLoss < 0) chainsAtLoss = g.InGameMoves;
                                });
    EXPECT_EQ(o.state, GS_Lost);
    EXPECT_EQ(o.moves, 2);
    EXPECT_EQ(chainsAtLoss, 2);
    EXPECT_EQ(MainGame->InGameMoves, 2) << "no chain after the loss";
}

// The shop player spends the money on tools (keeping some back) and leaves by
// the exit; on a board whose moves run short the tool is taken from the panel
// and changes the board without a chain.
TEST_F(Match3PlayerTest, AToolBoughtInTheShopIsUsedWhenTheLevelGoesBadly) {
    profile->levelId = 14;
    profile->Score = 1500;
    ASSERT_TRUE(playthrough::ShopWorthVisiting());
    auto shopper = playthrough::MakeShopPlayer();
    shopper->begin();
    TActions hands;
    std::mt19937 rng(5);
    const int shopStart = hl::FramesPresented();
    EveryFrame(
        [&] {
            if (TEkran::InputScreen == ShopScreen.get() && hands.idle()) shopper->act(hands, rng);
            hands.tick();
            if (profile->PowerUps[1] == 1 && ShopScreen->dShowPer == 1) KeepFrame("shop-player");
            return ShopScreen->dShowPer != 0;
        },
        1500, "shop");
    EXPECT_EQ(ShopScreen->mainloop(nullptr), 0);
    std::printf("[ shop ] %d frames, %d bought\n", hl::FramesPresented() - shopStart, shopper->moves());
    // A tomahawk (400) and a lamp (600); the rifle (900) would eat the reserve.
    EXPECT_EQ(profile->PowerUps[0], 1);
    EXPECT_EQ(profile->PowerUps[1], 1);
    EXPECT_EQ(profile->PowerUps[2], 0);
    EXPECT_EQ(profile->Score, 500);
    EXPECT_EQ(shopper->moves(), 2);
    EXPECT_FALSE(playthrough::ShopWorthVisiting());

    std::vector<std::string> before, after;
    int chainsBefore = -1, chainsAfter = -1, mode = GM_Normal;
    PlayLevel(
        14, 4000, [](TMainGame& g) { g.level->Moves = 4; },
        [&](TMainGame& g, const TActions&) {
            if (mode == GM_Normal && g.GameMode != GM_Normal && before.empty()) {
                hl::AtFrame(hl::FramesPresented() + 2, [] { KeepFrame("m3-player-tool"); });
                before = BoardRecords(*g.level);
                chainsBefore = g.InGameMoves;
            } else if (mode != GM_Normal && g.GameMode == GM_Normal && after.empty()) {
                after = BoardRecords(*g.level);
                chainsAfter = g.InGameMoves;
                g.fade = g.dFade = 1;   // the rest of the level is the other tests'
            }
            mode = g.GameMode;
        });
    ASSERT_FALSE(before.empty()) << "no tool was used";
    ASSERT_FALSE(after.empty());
    EXPECT_NE(before, after) << "the tool changed the board";
    EXPECT_EQ(chainsBefore, chainsAfter) << "no chain while the tool acted";
    EXPECT_LT(profile->PowerUps[0] + profile->PowerUps[1], 2);
    EXPECT_EQ(MainGame->level->PowerUpUse[0] + MainGame->level->PowerUpUse[1], 2 - profile->PowerUps[0] - profile->PowerUps[1]);
}

// A board that has just settled without any chain: the player reaches for
// the tool it owns before the board gives up, and the level is not lost
// while the tool is still out.
TEST_F(Match3PlayerTest, ABoardWithoutChainsSendsThePlayerToATool) {
    profile->PowerUps[1] = 1;   // a lamp
    profile->bylTutorial.fill(1);   // a rider who has read every tip
    int stateAfterLamp = -1, chainsBeforeLamp = -1;
    bool set = false, boardChanged = false;
    std::vector<std::string> before;
    PlayLevel(3, 1500, {}, [&](TMainGame& g, const TActions& hands) {
        auto& b = *g.m3Game;
        if (!set && hands.idle() && g.GameState == GS_Playing && g.GameMode == GM_Normal && g.showPer == 1 &&
            Captions.empty() && !b.M3EVENT_SomethingIshappening && b.chainList.empty()) {
            // No two touching pieces alike, eight ways round, as if the board
            // had just come to rest so.
            for (const auto& t : g.level->AllTiles())
                if (t && t->chip) t->SetChip(b.CreateChipById(1 + (t->c + 2 * t->r) % 5));
            b.MoveAvailable.reset();
            b.LastNothingTime = plat::Millisecs();
            set = true;
        }
        if (chainsBeforeLamp < 0 && g.GameMode == GM_LampInUse) {
            chainsBeforeLamp = g.InGameMoves;
            before = BoardRecords(*g.level);
        }
        if (chainsBeforeLamp >= 0 && !boardChanged && BoardRecords(*g.level) != before) boardChanged = true;
        // Once the lamp has burnt out and the board has settled, the test has seen enough.
        if (chainsBeforeLamp >= 0 && stateAfterLamp < 0 && g.GameMode == GM_Normal && !b.M3EVENT_SomethingIshappening) {
            stateAfterLamp = g.GameState;
            g.fade = g.dFade = 1;
        }
    });
    ASSERT_TRUE(set);
    ASSERT_GE(chainsBeforeLamp, 0) << "the lamp was not used";
    EXPECT_EQ(chainsBeforeLamp, 0);
    EXPECT_EQ(profile->PowerUps[1], 0);
    EXPECT_TRUE(boardChanged) << "the lamp burnt nothing";
    EXPECT_EQ(stateAfterLamp, GS_Playing) << "the level was given up while the lamp was out";
}
