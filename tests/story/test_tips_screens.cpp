// The tutorial tips over the real screens of the built game folder, driven by
// the pointer only: a new player's first board, the first scene, the store's
// help button and the map after a loss; and every shipped tip line measured
// in its bubble with the game's own text layout.
#include <cstdlib>
#include <filesystem>

#include "../menus/play_support.h"
#include "app/play_wiring.h"
#include "app/tips_wiring.h"
#include "core/sound.h"
#include "hiddenobject/ho_level.h"
#include "play/hiddenobject/ho_screen.h"
#include "match3/board.h"
#include "match3/hint.h"
#include "match3/m3level.h"
#include "play/match3/match3_screen.h"
#include "match3/tile.h"
#include "progression/level.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "story/dialogs.h"
#include "story/screen/dialog_screen.h"
#include "story/screen/tips.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

TTipPtr Running() {
    return ActProfile ? ActProfile->ActTip : nullptr;
}

// The running tip's bubble is fully shown: a click now moves it on.
bool BubbleUp() {
    auto t = Running();
    if (!t || t->Talk.empty()) return false;
    const auto& talk = t->Talk[size_t(t->ActTalk)];
    return talk->alpha == 1 && talk->dAlpha == 1 && t->alpha == 1;
}

// Clicks at (x, y) whenever the running tip's bubble is fully shown, one
// click at a time; done() once no tip runs.
struct TipClicker {
    float x = 512, y = 300;
    int readyAt = 0;
    void step() {
        if (hl::FramesPresented() < readyAt || !BubbleUp()) return;
        ClickAt(x, y, hl::FramesPresented() + 1);
        readyAt = hl::FramesPresented() + 5;
    }
};

class TipScreensTest : public PlayScreenTest {
protected:
    TipScreensTest() : PlayScreenTest(33, true) {}
    void SetUpScreens() override {
        HOGame->setup();
        MainGame->Setup();
        MapScreen->Setup();
        ShopScreen->setup();
        DialogScreen->setup();
        SetupTips();
    }
};

}  // namespace

// A new player's first board: the guide explains chains while the hint
// traces the board's first chain, and traces it again once the bubble is
// gone; the press that closes the bubble starts no chain and costs no move.
TEST_F(TipScreensTest, FirstBoardTipIsClickedThrough) {
    profile->levelId = 2;
    ASSERT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenMatch3);
    auto& g = *MainGame;
    int phase = 0;
    size_t hintCells = 0;
    bool retraced = false;
    EveryFrame(
        [&] {
            if (phase == 0 && Running() == Tips[2] && BubbleUp()) {
                KeepFrame("tip-first-board");
                hintCells = g.ActHint ? g.ActHint->list.size() : 0;
                // Over a piece of the board, as a player who takes the
                // bubble for a button would.
                auto cell = g.level->GetTileByPosition(3, 6);
                cell->CountDrawPosition();
                ClickAt(cell->ActDrawX, cell->actDrawY, hl::FramesPresented() + 1);
                phase = 1;
            } else if (phase == 1 && !Running()) {
                // The bubble is gone: the chain is traced again in the clear.
                retraced = g.ActHint && g.ActHint->list.size() == 9 &&
                           g.ActHint->list[0] == g.level->GetTileByPosition(0, 8);
                phase = 2;
            } else if (phase >= 2 && ++phase > 10) {
                g.fade = g.dFade = 1;  // leave the screen
                return false;
            }
            return true;
        },
        3000, "the first board's tip");
    g.mainLoop();
    ASSERT_GE(phase, 2);
    EXPECT_EQ(hintCells, 9u) << "the hint traces the tip's chain";
    EXPECT_TRUE(retraced);
    EXPECT_EQ(profile->bylTutorial[2], 1);
    EXPECT_EQ(g.InGameMoves, 0) << "the click on the bubble made a move";
    EXPECT_TRUE(g.m3Game->chainList.empty());
}

// The first scene: while the guide talks, a click on a listed object finds
// nothing; once both tips of the scene are clicked through, it does.
TEST_F(TipScreensTest, SceneIgnoresObjectClicksWhileATipTalks) {
    hl::SetFrameMs(100);
    profile->levelId = 1;
    // The scene's opening dialog is over: the tips come next.
    for (const auto& d : Dialogs) profile->AddShowedDialog(d->id);
    ASSERT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenHiddenObject);
    auto& g = *HOGame;
    THOPtr target;
    float tx = 0, ty = 0;
    int phase = 0, clickedAt = 0;
    std::vector<int> tipsSeen;
    TipClicker clicker{900, 120};
    int idle = 0;
    EveryFrame(
        [&] {
            if (auto t = Running(); t && (tipsSeen.empty() || tipsSeen.back() != t->id))
                tipsSeen.push_back(t->id);
            if (g.state != HO_Play || g.showPer < 1) return true;
            if (phase == 0 && Running() == Tips[0]) {
                for (const auto& item : g.items)
                    for (const auto& o : item->objects)
                        if (!target && o->IsUnder(float(o->x), float(o->y)) &&
                            g.ObjectUnder(float(o->x), float(o->y)) == o) {
                            target = o;
                            tx = float(o->x);
                            ty = float(o->y);
                        }
                if (!target) {
                    ADD_FAILURE() << "no object to click at its centre";
                    return false;
                }
                ClickAt(tx, ty, hl::FramesPresented() + 1);
                clickedAt = hl::FramesPresented();
                phase = 1;
            } else if (phase == 1 && hl::FramesPresented() > clickedAt + 5) {
                EXPECT_FALSE(target->found) << "found while the tip talked";
                phase = 2;
            } else if (phase == 2) {
                if (Running() == Tips[1] && BubbleUp()) KeepFrame("tip-scene-hint");
                clicker.step();
                // The scene's second tip follows the first a frame later.
                idle = Running() ? 0 : idle + 1;
                if (idle > 3) phase = 4;
            } else if (phase == 4) {
                ClickAt(tx, ty, hl::FramesPresented() + 1);
                clickedAt = hl::FramesPresented();
                phase = 5;
            } else if (phase == 5 && hl::FramesPresented() > clickedAt + 5) {
                g.fade = g.dFade = 1;
                return false;
            }
            return true;
        },
        3000, "the first scene's tips");
    g.mainLoop();
    ASSERT_EQ(phase, 5);
    EXPECT_EQ(tipsSeen, (std::vector<int>{0, 1}));
    EXPECT_TRUE(target->found);
}

// The store's help button shows its tip each time it is pressed, and the
// store still closes afterwards.
TEST_F(TipScreensTest, StoreHelpButtonShowsItsTip) {
    profile->levelId = 3;
    profile->bylTutorial[21] = 1;
    MapScreen->prepare();
    float hx = 0, hy = 0, ex = 0, ey = 0;
    ButtonPos(*ShopScreen, "help", hx, hy);
    ButtonPos(*ShopScreen, "exit", ex, ey);
    int phase = 0, shown = 0;
    TipClicker clicker;
    EveryFrame(
        [&] {
            if (phase == 0 && ShopScreen->showPer == 1) {
                ClickAt(hx + 5, hy + 5, hl::FramesPresented() + 1);
                phase = 1;
            } else if (phase == 1 && Running() == Tips[21]) {
                ++shown;
                phase = 2;
            } else if (phase == 2) {
                if (BubbleUp() && Running()->ActTalk == 0) KeepFrame("tip-store");
                clicker.step();
                if (!Running()) phase = shown < 2 ? 0 : 4;
            } else if (phase == 4) {
                ClickAt(ex + 5, ey + 5, hl::FramesPresented() + 1);
                phase = 5;
            }
            return true;
        },
        3000, "the store");
    ShopScreen->mainloop(MapScreen.get());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(phase, 5);
}

// Back on the map after a loss the guide says so: the first time as a tip
// of its own, and again after every later loss.
TEST_F(TipScreensTest, MapTellsOfEveryLoss) {
    profile->levelId = 4;
    profile->bylTutorial[11] = profile->bylTutorial[12] = 1;
    MapScreen->JustLoseLevel = 1;
    int phase = 0, told = 0;
    TipClicker clicker;
    EveryFrame(
        [&] {
            if ((phase == 0 || phase == 3) && Running() == Tips[26]) {
                ++told;
                EXPECT_EQ(MapScreen->JustLoseLevel, 0);
                phase = phase == 0 ? 1 : 4;
            } else if (phase == 1 || phase == 4) {
                if (told == 1 && BubbleUp()) KeepFrame("tip-after-loss");
                clicker.step();
                if (!Running()) ++phase;
            } else if (phase == 2) {
                MapScreen->JustLoseLevel = 1;  // as the board sets it when the player loses again
                phase = 3;
            } else if (phase == 5) {
                MapScreen->fade = MapScreen->dFade = 1;
                return false;
            }
            return true;
        },
        3000, "the map");
    MapScreen->mainLoop();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(profile->bylTutorial[26], 1);
}

// Every line a tip reads is there and fits its bubble, measured with the
// bubble's own fonts and text box.
TEST_F(TipScreensTest, EveryTipLineFitsItsBubble) {
    const TBubbleStyle& style = BubbleStyles[0];
    ASSERT_GT(style.boxWidth, 0);
    int talks = 0;
    for (const auto& tip : Tips) {
        if (!tip) continue;
        EXPECT_EQ(tip->Problem(), "") << "tip " << tip->id;
        for (const auto& talk : tip->Talk) {
            ++talks;
            SCOPED_TRACE("tip " + std::to_string(tip->id) + ": \"" + talk->text + "\"");
            EXPECT_FALSE(talk->text.empty() || talk->text == GetTxtLine(TTxtFile(), 0))
                << "no text";
            ASSERT_TRUE(talk->TextBox);
            EXPECT_LE(talk->TextBox->height, style.boxHeight) << "too tall for its bubble";
            for (const auto& line : talk->TextBox->lines)
                EXPECT_LE(line->width, style.boxWidth) << "too wide";
        }
    }
    EXPECT_EQ(talks, 28);
}
