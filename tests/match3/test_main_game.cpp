// The match-3 screen on the built game folder: real story boards played with
// scripted drags on the headless backend, from the cells flying in to the
// win (summary, map) or the loss, plus the screen's states and counters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "../menus/play_support.h"
#include "app/play_wiring.h"
#include "core/sound.h"
#include "match3/board_effects.h"
#include "match3/character.h"
#include "match3/chip.h"
#include "match3/flying.h"
#include "match3/board.h"
#include "match3/hint.h"
#include "match3/m3level.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "match3/tile.h"
#include "progression/level.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// The whole board as its cell records, row by row.
std::vector<std::string> BoardRecords(const TM3Level& level) {
    std::vector<std::string> out;
    for (const auto& t : level.AllTiles()) out.push_back(t ? t->GetDataToString() : std::string("-"));
    return out;
}

// A player: of the chains of 3..7 pieces that can be dragged now (the search
// is capped), the one over the most cells whose base layer still has to be
// cleared; failing that, one that stirs the pieces around such cells. Power-up
// pieces are left alone so the chains stay plain.
std::vector<TM3TilePtr> BestChain(const TM3Level& level) {
    std::vector<TM3TilePtr> left;
    for (const auto& t : level.AllTiles())
        if (t && !t->isTileCleared(0)) left.push_back(t);
    auto value = [&](const std::vector<TM3TilePtr>& p) {
        int v = int(p.size());
        for (const auto& t : p) {
            if (!t->isTileCleared(0)) v += 1000;
            for (const auto& u : left) {
                const bool below = t->c == u->c && t->r >= u->r;
                const bool near = std::abs(t->c - u->c) <= 1 && std::abs(t->r - u->r) <= 1;
                if (below || near) v += 10;
            }
        }
        return v;
    };
    std::vector<TM3TilePtr> best, path;
    int bestScore = -1, budget = 20000;
    std::function<void(const TM3TilePtr&)> walk = [&](const TM3TilePtr& t) {
        if (--budget < 0) return;
        path.push_back(t);
        if (path.size() >= 3) {
            const int v = value(path);
            if (v > bestScore) {
                bestScore = v;
                best = path;
            }
        }
        if (path.size() < 7)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr == 0 && dc == 0) continue;
                    TM3TilePtr n = level.GetTileByPosition(t->r + dr, t->c + dc);
                    if (!n || !n->chip || !n->isAvailableForPickToChain()) continue;
                    if (std::find(path.begin(), path.end(), n) != path.end()) continue;
                    if (n->chip->cd != path.front()->chip->cd) continue;
                    walk(n);
                }
        path.pop_back();
    };
    for (const auto& t : level.AllTiles())
        if (t && t->chip && t->chip->cd && t->chip->cd->id < 19 && t->isAvailableForPickToChain()) walk(t);
    return best;
}

// Whether the board waits for the player: nothing moves, no chain held.
bool BoardQuiet(const TMainGame& g) {
    return g.GameState == GS_Playing && g.GameMode == GM_Normal && g.m3Game &&
           !g.m3Game->M3EVENT_SomethingIshappening && g.m3Game->chainList.empty() && !g.m3Game->holded &&
           g.m3Game->dropsList.empty() && FlyingTiles.empty();
}

class MainGameTest : public PlayScreenTest {
protected:
    MainGameTest() : PlayScreenTest(33) {}
    void SetUp() override {
        PlayScreenTest::SetUp();
        profile->levelId = 3;
    }
    void SetUpScreens() override {
        DrawOnlyWhenLookedAt();
        MainGame->Setup();
        MapScreen->Setup();
        M3Summary->Setup();
        ShopScreen->setup();
        LoadPowerUps(DataRoot + "data/powerups.txt");
        LoadBoardEffectImages();
    }

    // Starts the profile's current level on the match-3 screen.
    void StartLevel() {
        ASSERT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenMatch3);
        ASSERT_TRUE(MainGame->level);
    }

    // Drags the pointer through `cells` from frame `at` and lets go.
    static int Drag(const std::vector<TM3TilePtr>& cells, int at) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i]->CountDrawPosition();
            hl::MouseMoveTo(DevX(cells[i]->ActDrawX), DevY(cells[i]->actDrawY), at + int(i) * 2);
            if (i == 0) hl::MousePress(1, at + 1);
        }
        const int end = at + int(cells.size()) * 2 + 1;
        hl::MouseRelease(1, end);
        return end;
    }

    // Every frame while the screen runs: once the board is quiet, drag the
    // chain `choose` picks; `after` sees each frame. Stops after `chains` drags.
    void PlayChains(std::function<std::vector<TM3TilePtr>()> choose, int chains, std::function<void()> after = {}) {
        auto busyUntil = std::make_shared<int>(0);
        auto done = std::make_shared<int>(0);
        auto quiet = std::make_shared<int>(0);
        EveryFrame(
            [=]() {
                if (after) after();
                auto& g = *MainGame;
                *quiet = BoardQuiet(g) ? *quiet + 1 : 0;
                // A released chain takes a few frames to start moving.
                if (*done >= chains || hl::FramesPresented() < *busyUntil || *quiet < 4) return true;
                auto cells = choose();
                if (cells.size() < 3) return true;
                if (std::getenv("M3DEBUG")) {
                    int unc = 0;
                    for (auto& t : g.level->AllTiles()) if (t && !t->isTileCleared(0)) ++unc;
                    fprintf(stderr, "frame %d moves %d made %d uncleared %d chain %zu\n", hl::FramesPresented(), g.level->Moves, g.InGameMoves, unc, cells.size());
                }
                *busyUntil = Drag(cells, hl::FramesPresented() + 1) + 3;
                ++*done;
                return true;
            },
            20000, "match-3 play");
    }
};

}  // namespace

// The road of one level: the map's Play starts it, the board flies in, a
// player's chains win it, the summary pays the bonus and the map comes back
// with the next marker current.
TEST_F(MainGameTest, MapPlayWinSummaryAndBackToTheMap) {
    profile->Score = 100;
    const int before = profile->Score;
    int scoreAtWin = -1, tilesAtWin = -1, movesAtWin = -1, phase = 0;
    bool sawFlyIn = false, sawHint = false, summaryClicked = false, keptWon = false, movesRaised = false;
    EveryFrame(
        [&]() {
            auto& g = *MainGame;
            switch (phase) {
                case 0:   // the map: press Play once the markers are up
                    if (MapScreen->ShowStart) {
                        hl::AdvanceClock(3000);
                        float px = 0, py = 0;
                        ButtonPos(*MapScreen, "Play", px, py);
                        ClickAt(px, py, hl::FramesPresented() + 20);
                        phase = 1;
                    }
                    return true;
                case 1:   // the level flies in
                    if (ScreenId == ScreenMatch3 || g.level) {
                        // Room for a player who stirs the pieces by chance
                        // (the road, not the player's skill, is tested here).
                        if (g.level && g.GameState == GS_Begin && !movesRaised) {
                            g.level->Moves += 60;
                            movesRaised = true;
                        }
                        if (!FlyingTiles.empty() && g.GameState == GS_Begin && g.fade < 0.2f) {
                            if (!sawFlyIn) KeepFrame("m3-fly-in");
                            sawFlyIn = true;
                        }
                        if (g.GameState == GS_Playing) phase = 2;
                    }
                    return true;
                default: break;
            }
            if (phase == 2) {
                if (g.ActHint && !sawHint) {
                    sawHint = true;
                    KeepFrame("m3-hint");
                }
                if (g.GameState == GS_Won && !keptWon) {
                    KeepFrame("m3-won");
                    keptWon = true;
                }
                // A chain may still land while the win caption plays; the
                // board is still once the cells fly out.
                if (g.GameState == GS_Summary && scoreAtWin < 0) {
                    scoreAtWin = profile->Score;
                    tilesAtWin = g.level->TilesCounter;
                    movesAtWin = g.level->Moves;
                }
                if (g.GameState == GS_Summary && M3Summary->CountingStart && M3Summary->ShowMoves == 0 &&
                    M3Summary->ShowTiles == 0 && !summaryClicked) {
                    KeepFrame("m3-summary");
                    float okx = 0, oky = 0;
                    ButtonPos(*M3Summary, "OK", okx, oky);
                    ClickAt(okx, oky, hl::FramesPresented() + 2);
                    summaryClicked = true;
                }
                if (g.GameState == GS_Lost) ADD_FAILURE() << "the player lost level 3";
            }
            return phase < 3;
        },
        30000, "road");
    // The first idle stretch shows a hint before the player starts.
    auto idleUntil = std::make_shared<int>(-1);
    PlayChains(
        [&]() -> std::vector<TM3TilePtr> {
            auto& g = *MainGame;
            if (!sawHint) {
                if (*idleUntil < 0) hl::AdvanceClock(12500);
                *idleUntil = 1;
                return {};
            }
            return BestChain(*g.level);
        },
        200);

    ScreenId = ScreenMap;
    ASSERT_TRUE(Control.step());   // the map
    ASSERT_EQ(ScreenId, ScreenMatch3);
    ASSERT_TRUE(Control.step());   // the level, won, and its summary
    EXPECT_EQ(ScreenId, QuestGetNextLevel);
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMap);
    phase = 3;

    EXPECT_TRUE(sawFlyIn);
    EXPECT_TRUE(sawHint);
    ASSERT_GE(scoreAtWin, before + 45) << "chains paid money";
    EXPECT_EQ(profile->Score, scoreAtWin + tilesAtWin + 2 * movesAtWin);
    EXPECT_EQ(std::lround(M3Summary->ShowTotal), profile->Score) << "the summary shows the money the player has";
    EXPECT_EQ(profile->levelId, 4);
    EXPECT_EQ(profile->isLevelPassed(3), 1);
}

// Out of moves with layers left: lost once the board settles, back to the map.
TEST_F(MainGameTest, RunningOutOfMovesLosesTheLevel) {
    StartLevel();
    auto& g = *MainGame;
    g.level->Moves = 2;
    const int before = profile->Score;
    int lostAt = -1;
    PlayChains([&] { return BestChain(*g.level); }, 2, [&] {
        if (g.GameState == GS_Lost && lostAt < 0) {
            lostAt = hl::FramesPresented();
            KeepFrame("m3-lost");
        }
    });
    EXPECT_EQ(g.mainLoop(), ScreenMap);
    EXPECT_GE(lostAt, 0);
    EXPECT_EQ(g.level->Moves, 0);
    EXPECT_GT(profile->Score, before) << "the two chains paid";
    EXPECT_EQ(profile->isLevelPassed(3), 0);
    EXPECT_EQ(MapScreen->JustLoseLevel, 1);
    EXPECT_EQ(profile->levelId, 3);
}

// Quitting in the middle of a level and coming back restores the board.
TEST_F(MainGameTest, QuittingMidLevelAndResumingRestoresTheBoard) {
    StartLevel();
    auto& g = *MainGame;
    AddSaveHook([this] { profile->save(0); });   // what closing the program saves
    PlayChains([&] { return BestChain(*g.level); }, 1);
    std::vector<std::string> atQuit;
    int movesAtQuit = 0, quietFrames = 0;
    EveryFrame(
        [&] {
            quietFrames = BoardQuiet(g) ? quietFrames + 1 : 0;
            if (g.InGameMoves == 1 && quietFrames >= 10) {
                atQuit = BoardRecords(*g.level);
                movesAtQuit = g.level->Moves;
                hl::KeyPress(plat::KEY_LALT, hl::FramesPresented());
                hl::KeyPress(plat::KEY_F4, hl::FramesPresented());
                return false;
            }
            return true;
        },
        3000, "one chain");
    EXPECT_THROW(g.mainLoop(), hl::ExitCalled);
    ASSERT_FALSE(atQuit.empty());
    ASSERT_TRUE(fs::exists(UserDir + "/Profiles/" + profile->FolderId() + "/CurrentLevel.lvl"));

    // A new start reads the profile back and continues where it stood.
    auto again = LoadProfile(profile->FolderId());
    ASSERT_TRUE(again);
    ActProfile = again;
    EXPECT_EQ(again->actScreen, ScreenMatch3);
    ASSERT_EQ(again->QUEST_Continue(), ScreenMatch3);
    ASSERT_TRUE(MainGame->level);
    EXPECT_EQ(BoardRecords(*MainGame->level), atQuit);
    EXPECT_EQ(MainGame->level->Moves, movesAtQuit);
}

// What one chain does to the counters, by level and moves left.
TEST_F(MainGameTest, AChainCountsAMoveExceptOnTheTutorialLevel) {
    struct Case {
        int levelId, movesBefore, movesAfter, warnings;
    } cases[] = {
        {3, 7, 6, 0},   // plenty left
        {3, 6, 5, 1},   // the fifth-last move warns once
        {3, 5, 4, 0},
        {2, 6, 6, 0},   // the tutorial level counts nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelId) + ", " + std::to_string(c.movesBefore) + " moves");
        profile->levelId = c.levelId;
        StartLevel();
        auto& g = *MainGame;
        g.level->Moves = c.movesBefore;
        const int made = g.level->MovesMade;
        hl::ClearPlayedSounds();
        g.MadeMove();
        EXPECT_EQ(g.level->Moves, c.movesAfter);
        EXPECT_EQ(g.level->MovesMade, made + (c.levelId == 2 ? 0 : 1));
        EXPECT_EQ(g.InGameMoves, 1);
        EXPECT_EQ(PlaysOf("toomanyclicks"), c.warnings);
    }
}

// The states from fly-in to the end, with the clock: begin -> playing once
// every cell landed; a win waits 1.5 s, sends the cells up and waits 2 s for
// the summary; a loss drops the cells and leaves for the map after 3 s.
TEST_F(MainGameTest, StatesMoveOnWithTheClock) {
    StartLevel();
    auto& g = *MainGame;
    g.prepare();
    EXPECT_EQ(g.GameState, GS_Begin);
    const std::size_t cells = FlyingTiles.size();
    EXPECT_GT(cells, 40u) << "every cell of level 3 flies in";
    EXPECT_EQ(profile->actScreen, ScreenMatch3);
    EXPECT_TRUE(fs::exists(UserDir + "/Profiles/" + profile->FolderId() + "/CurrentLevel.lvl"));
    for (int i = 0; i < 400 && g.GameState == GS_Begin; ++i) {
        hl::AdvanceClock(33);
        g.update();
        g.draw();
    }
    EXPECT_EQ(g.GameState, GS_Playing);
    EXPECT_TRUE(FlyingTiles.empty());

    g.WIN();
    EXPECT_EQ(g.GameState, GS_Won);
    hl::AdvanceClock(1400);
    g.update();
    EXPECT_EQ(g.GameState, GS_Won);
    hl::AdvanceClock(200);
    g.update();
    EXPECT_EQ(g.GameState, GS_Summary);
    EXPECT_EQ(FlyingTiles.size(), cells) << "every cell flies out";

    // A second visit of the same board, lost this time.
    g.prepare();
    for (int i = 0; i < 400 && g.GameState == GS_Begin; ++i) {
        hl::AdvanceClock(33);
        g.update();
        g.draw();
    }
    hl::ClearPlayedSounds();
    g.LOSE();
    EXPECT_EQ(g.GameState, GS_Lost);
    EXPECT_EQ(g.wynik, ScreenMap);
    EXPECT_EQ(PlaysOf("lose"), 1);
    EXPECT_EQ(FlyingTiles.size(), cells) << "every cell falls off";
    hl::AdvanceClock(2900);
    g.update();
    EXPECT_EQ(g.dFade, 0.f);
    hl::AdvanceClock(200);
    g.update();
    EXPECT_EQ(g.dFade, 1.f);
    EXPECT_EQ(MapScreen->JustLoseLevel, 1);
}

// Successive visits cycle the three level tunes, per profile.
TEST_F(MainGameTest, VisitsCycleTheThreeLevelTunes) {
    StartLevel();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        MainGame->prepare();
        seen.push_back(profile->musicId);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1}));
}

// Escape opens the pause screen over the board; its Restart leaves with 105.
TEST_F(MainGameTest, PauseRestartLeavesWithTheRestartId) {
    StartLevel();
    auto& g = *MainGame;
    int phase = 0;
    EveryFrame(
        [&] {
            if (phase == 0 && g.GameState == GS_Playing) {
                hl::KeyPress(plat::KEY_ESCAPE, hl::FramesPresented() + 1);
                hl::KeyRelease(plat::KEY_ESCAPE, hl::FramesPresented() + 2);
                phase = 1;
            } else if (phase == 1 && PauseGame->showPer == 1) {
                KeepFrame("m3-pause");
                float rx = 0, ry = 0;
                ButtonPos(*PauseGame, "RESTART", rx, ry);
                ClickAt(rx, ry, hl::FramesPresented() + 1);
                phase = 2;
            }
            return phase < 2;
        },
        2000, "pause");
    EXPECT_EQ(g.mainLoop(), QuestRestartLevel);
    EXPECT_EQ(phase, 2);
}

// A level no screen of this build can play is offered to be ridden past,
// over the map, so the player is never stuck on the trail.
TEST_F(MainGameTest, ALevelNoScreenCanPlayIsOfferedToRidePast) {
    PopUp = std::make_shared<TPopUp>();
    PopUp->setup();
    // Every level kind of the story has its screen now; the stand-in still
    // guards a build that lacks one, so this test takes the gunfight away.
    Control.screens.erase(ScreenGnomeGame);
    RegisterMissingStoryScreens();
    profile->levelId = 5;   // a gunfight
    // What the map's Play asks of the profile.
    ScreenId = profile->QUEST_PlayCurrentLevel();
    EXPECT_EQ(ScreenId, ScreenGnomeGame);
    EXPECT_TRUE(hl::MessageBoxes().empty()) << "the fight's file is not even opened";
    bool asked = false;
    EveryFrame(
        [&] {
            if (PopUp->showPer == 1 && PopUp->dShowPer == 1) {
                asked = true;
                KeepFrame("ride-past");
                float ox = 0, oy = 0;
                ButtonPos(*PopUp, "OK", ox, oy);
                ClickAt(ox, oy, hl::FramesPresented() + 1);
                return false;
            }
            return true;
        },
        600, "pop-up");
    ASSERT_TRUE(Control.step());
    EXPECT_TRUE(asked);
    EXPECT_EQ(ScreenId, ScreenMap);
    EXPECT_EQ(profile->levelId, 6);
    // The map shows the level ridden past as passed.
    EXPECT_EQ(profile->isLevelPassed(5), 1);
    MapScreen->prepare();
    ASSERT_GE(MapScreen->mapLevels.size(), 5u);
    EXPECT_EQ(MapScreen->mapLevels[4]->isPassed, 1);
}

// Left alone for 12 s the board shows a possible chain: its arrows light up
// one after another and stay lit before they go out.
TEST_F(MainGameTest, AnIdleBoardShowsAHintAlongAPossibleChain) {
    StartLevel();
    auto& g = *MainGame;
    int phase = 0;
    std::vector<TM3TilePtr> hinted;
    EveryFrame(
        [&] {
            if (phase == 0 && g.GameState == GS_Playing) {
                EXPECT_FALSE(g.ActHint);
                hl::AdvanceClock(12100);
                phase = 1;
            } else if (phase == 1 && g.ActHint && !g.ActHint->alpha.empty() && g.ActHint->alpha.back() == 1) {
                KeepFrame("m3-hint");
                hinted = g.ActHint->list;
                g.fade = g.dFade = 1;   // leave the screen
                phase = 2;
            }
            return phase < 2;
        },
        2000, "hint");
    g.mainLoop();
    ASSERT_EQ(phase, 2);
    ASSERT_GE(hinted.size(), 3u);
    for (std::size_t i = 1; i < hinted.size(); ++i) {
        EXPECT_EQ(hinted[i]->chip->cd, hinted[0]->chip->cd) << "one kind along the hint";
        EXPECT_LE(std::abs(hinted[i]->r - hinted[i - 1]->r), 1);
        EXPECT_LE(std::abs(hinted[i]->c - hinted[i - 1]->c), 1);
    }
}

// A tool that clears the last ground layers wins the level, though the board
// settled while the tool was still out.
TEST_F(MainGameTest, ATomahawkClearingTheLastLayersWinsTheLevel) {
    StartLevel();
    auto& g = *MainGame;
    const auto sand = g.m3Game->GetTileDataById(1);
    ASSERT_TRUE(sand);
    const int row = 2;
    for (const auto& t : g.level->AllTiles())
        if (t && t->isTileValid() && t->r != row) t->SetTileData(sand, 0);
    profile->AddPowerUp(0);
    ASSERT_EQ(profile->PowerUps[0], 1);
    const auto aim = g.level->GetTileByPosition(row, 5);
    int phase = 0;
    EveryFrame(
        [&] {
            if (phase == 0 && BoardQuiet(g) && g.showPer == 1 && !PowerUpButtons.empty() &&
                PowerUpButtons[0]->a == 1) {
                const auto& b = PowerUpButtons[0];
                ClickAt(float(b->backX) + ImgWidth(PowerUpBack) / 2,
                        float(b->backY) + ImgHeight(PowerUpBack) / 2 + g.GetPanelDownVY(), hl::FramesPresented() + 1);
                phase = 1;
            } else if (phase == 1 && g.GameMode == GM_AxeAiming) {
                aim->CountDrawPosition();
                ClickAt(aim->ActDrawX, aim->actDrawY, hl::FramesPresented() + 2);
                phase = 2;
            } else if (phase == 2 && g.GameMode == GM_AxeInUse) {
                KeepFrame("m3-tomahawk");
                phase = 3;
            } else if (phase == 3 && g.GameState == GS_Won) {
                g.fade = g.dFade = 1;
                phase = 4;
            }
            return phase < 4;
        },
        3000, "tomahawk");
    g.mainLoop();
    EXPECT_EQ(phase, 4);
    EXPECT_EQ(g.GameState, GS_Won);
    EXPECT_EQ(profile->PowerUps[0], 0);
    EXPECT_EQ(g.InGameMoves, 0) << "no chain was needed";
}

// The last chain on level 3, with one move left: wherever it lies (the
// creator row refills in place and nothing falls) the board settles and the
// level ends - lost with layers left, won when that chain cleared the last.
TEST_F(MainGameTest, TheLastMoveAlwaysEndsTheLevel) {
    struct Case {
        int row;
        bool lastLayers;
        int expected;
    } cases[] = {
        {0, false, GS_Lost},
        {3, false, GS_Lost},
        {0, true, GS_Won},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("chain on row " + std::to_string(c.row) + (c.lastLayers ? ", last layers" : ""));
        StartLevel();
        auto& g = *MainGame;
        g.level->Moves = 1;
        std::vector<TM3TilePtr> chain;
        for (int col = 3; col <= 5; ++col) chain.push_back(g.level->GetTileByPosition(c.row, col));
        const int kind = chain[0]->GetMyChipId();
        for (const auto& t : chain) t->SetChip(g.m3Game->CreateChipById(kind));
        if (c.lastLayers) {
            const auto sand = g.m3Game->GetTileDataById(1);
            for (const auto& t : g.level->AllTiles())
                if (t && t->isTileValid() && std::find(chain.begin(), chain.end(), t) == chain.end())
                    t->SetTileData(sand, 0);
        }
        int state = -1, phase = 0, frames = 0;
        EveryFrame(
            [&] {
                if (phase == 0 && BoardQuiet(g) && g.showPer == 1) {
                    Drag(chain, hl::FramesPresented() + 1);
                    phase = 1;
                } else if (phase == 1 && g.level->Moves == 0) {
                    phase = 2;
                } else if (phase == 2) {
                    if (g.GameState == GS_Lost || g.GameState == GS_Won || ++frames > 600) {
                        state = g.GameState;
                        g.fade = g.dFade = 1;
                        return false;
                    }
                }
                return true;
            },
            3000, "last move");
        g.mainLoop();
        EXPECT_EQ(state, c.expected) << "still playing with " << g.level->Moves << " moves";
        EXPECT_EQ(g.InGameMoves, 1);
    }
}

// Closing the game while the summary counts the bonus, then continuing: the
// story goes on to the next level; the cleared board is not won (and paid)
// again. The summary shows its own title, without the win banner under it.
TEST_F(MainGameTest, TheBonusIsPaidOnceThoughTheGameClosesDuringTheSummary) {
    StartLevel();
    auto& g = *MainGame;
    AddSaveHook([this] { profile->save(0); });   // what closing the program saves
    const auto sand = g.m3Game->GetTileDataById(1);
    for (const auto& t : g.level->AllTiles())
        if (t && t->isTileValid()) t->SetTileData(sand, 0);
    int paid = -1;
    bool bannerOnSummary = true;
    EveryFrame(
        [&] {
            if (g.GameState == GS_Summary && M3Summary->caller && M3Summary->CountingStart) {
                paid = profile->Score;
                bannerOnSummary = false;
                for (const auto& cap : M3Summary->myCaptions)
                    if (std::dynamic_pointer_cast<TWinCaption>(cap)) bannerOnSummary = true;
                KeepFrame("m3-summary-title");
                hl::KeyPress(plat::KEY_LALT, hl::FramesPresented());
                hl::KeyPress(plat::KEY_F4, hl::FramesPresented());
                return false;
            }
            return true;
        },
        3000, "summary");
    EXPECT_THROW(g.mainLoop(), hl::ExitCalled);
    ASSERT_GT(paid, 0) << "the level was won and its summary opened";
    EXPECT_FALSE(bannerOnSummary);

    auto again = LoadProfile(profile->FolderId());
    ASSERT_TRUE(again);
    ActProfile = again;
    EXPECT_EQ(again->Score, paid);
    ScreenId = QuestContinue;
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMap);
    EXPECT_EQ(again->levelId, 4);
    EXPECT_EQ(again->Score, paid);
    ASSERT_TRUE(again->GetMyLevelDataNoCreation(3));
    EXPECT_EQ(again->GetMyLevelDataNoCreation(3)->HowManyTimesPlayed, 1);
}

// A level file that is missing or is no level: the player is told, the map
// comes back, and the screen no longer holds the old (freed) board.
TEST_F(MainGameTest, AMissingLevelFileIsReportedAndLeadsToTheMap) {
    for (const char* url : {"data/levels/no-such-level.lvl", "data/sounds.txt"}) {
        SCOPED_TRACE(url);
        StartLevel();
        LevelManager->GetLevelData(3)->url = url;
        const std::size_t boxes = hl::MessageBoxes().size();
        ScreenId = QuestRestartLevel;
        ASSERT_TRUE(Control.step());
        EXPECT_EQ(ScreenId, ScreenMap);
        ASSERT_EQ(hl::MessageBoxes().size(), boxes + 1);
        EXPECT_NE(hl::MessageBoxes().back().find(url), std::string::npos) << hl::MessageBoxes().back();
        EXPECT_FALSE(MainGame->level);
        EXPECT_FALSE(MainGame->m3Game->level);
        EXPECT_FALSE(profile->level);
        LevelManager->GetLevelData(3)->url = "data/levels/m3-03.lvl";
    }
}

// After a hint has gone out the next one waits the full 12 s.
TEST_F(MainGameTest, AFinishedHintWaitsTheFullPauseBeforeTheNext) {
    StartLevel();
    auto& g = *MainGame;
    std::shared_ptr<THintPack> first;
    int phase = 0;
    EveryFrame(
        [&] {
            if (phase == 0 && BoardQuiet(g)) {
                hl::AdvanceClock(12100);
                phase = 1;
            } else if (phase == 1 && g.ActHint) {
                first = g.ActHint;
                phase = 2;
            } else if (phase == 2 && g.ActHint != first) {
                EXPECT_FALSE(g.ActHint) << "a new hint started as the last one ended";
                EXPECT_GT(g.nextHintTime - plat::Millisecs(), 11500);
                g.fade = g.dFade = 1;
                return false;
            }
            return true;
        },
        3000, "hints");
    g.mainLoop();
    EXPECT_TRUE(first);
}

// A second click on Play while the map fades out does not load the level again.
TEST_F(MainGameTest, TheMapButtonsRestOnceItFadesOut) {
    hl::SetFrameMs(17);   // a fade of many frames, room for the late clicks
    std::shared_ptr<TM3Level> loaded;
    bool shopOpened = false;
    int phase = 0;
    EveryFrame(
        [&] {
            float px = 0, py = 0;
            if (phase == 0 && MapScreen->ShowStart) {
                hl::AdvanceClock(3000);
                ButtonPos(*MapScreen, "Play", px, py);
                ClickAt(px, py, hl::FramesPresented() + 1);
                phase = 1;
            } else if (phase == 1 && MapScreen->dFade == 1) {
                loaded = MainGame->level;
                ButtonPos(*MapScreen, "Play", px, py);
                ClickAt(px, py, hl::FramesPresented() + 1);
                ButtonPos(*MapScreen, "Shop", px, py);
                ClickAt(px, py, hl::FramesPresented() + 4);
                phase = 2;
            } else if (phase == 2 && ShopScreen->caller) {
                shopOpened = true;
                ShopScreen->showPer = ShopScreen->dShowPer = 0;   // closes it
            }
            return phase < 2 || MapScreen->fade < 1;
        },
        3000, "map");
    EXPECT_EQ(MapScreen->mainLoop(), ScreenMatch3);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(MainGame->level, loaded) << "the level was loaded again";
    EXPECT_FALSE(shopOpened);
}

// A story board with a rider: on the screen he walks his trail from its start
// and waits in front of the first chest on it.
TEST_F(MainGameTest, ARiderWalksHisTrailUpToTheFirstChest) {
    profile->levelId = 29;
    StartLevel();
    auto& g = *MainGame;
    ASSERT_EQ(g.level->characters.size(), 1u);
    auto rider = g.level->characters[0];
    ASSERT_NE(rider->cd, nullptr);
    auto start = g.level->GetRouteStartTile();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(rider->myTile.lock(), start);
    // The first cell of the trail with an obstacle on it.
    TM3TilePtr stop = start;
    while (auto next = stop->nextTile.lock()) {
        if (!next->obstacles.empty()) break;
        stop = next;
    }
    ASSERT_NE(stop, start);
    int shown = 0;
    EveryFrame(
        [&] {
            if (g.GameState == GS_Playing && rider->myTile.lock() == stop && rider->state == DIR_Standing) {
                if (++shown == 3) {
                    KeepFrame("m3-rider");
                    g.fade = g.dFade = 1;
                }
            }
            return shown < 3;
        },
        3000, "rider walk");
    g.mainLoop();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(rider->myTile.lock(), stop);
    EXPECT_EQ(stop->character, rider);
    EXPECT_EQ(start->character, nullptr);
}
