// The scripted hidden-object player on the real screen and the built game
// folder: it finds every listed object of the first story scene and of a
// late one, through the pointer only, takes the hint once, never clicks on
// nothing of its own accord, copes with a click that was knocked off its
// object, and the scene ends won.
#include <random>

#include "../menus/play_support.h"
#include "hiddenobject/ho_level.h"
#include "kit/players.h"
#include "play/hiddenobject/ho_screen.h"
#include "progression/level.h"
#include "progression/screen/map_screen.h"

using namespace menus_test;

namespace {

class HiddenObjectPlayerTest : public PlayScreenTest {
protected:
    void SetUpScreens() override {
        DrawOnlyWhenLookedAt();
        MapScreen->Setup();
        HOGame->setup();
    }

    struct Outcome {
        int frames = 0;        // from the scene's start to its end
        int moves = 0;         // objects clicked
        int objects = 0;       // objects the scene asked for
        int next = 0;          // the screen it leads to
        int hints = 0;
        int badClicks = 0;     // most clicks on nothing in a row
    };

    // Plays level `id` with the scripted player until the screen ends. With
    // `jostle`, the pointer is knocked onto empty scene between the player's
    // first move onto an object and its press, so that click finds nothing.
    Outcome Play(int id, unsigned seed, bool jostle) {
        Outcome out;
        profile->levelId = id;
        ScreenId = QuestPlayCurrentLevel;
        EXPECT_TRUE(Control.step());
        EXPECT_EQ(ScreenId, ScreenHiddenObject);
        auto& g = *HOGame;
        if (!g.level || !g.level->problems.empty()) {
            ADD_FAILURE() << "level " << id << " did not load";
            return out;
        }
        for (const auto& item : g.items) out.objects += item->GetObjectsToCollectNumber();
        auto player = playthrough::MakeHiddenObjectPlayer();
        player->begin();
        auto hands = std::make_shared<playthrough::TActions>();
        auto rng = std::make_shared<std::mt19937>(seed);
        auto bad = std::make_shared<int>(0);
        auto jostleAt = std::make_shared<int>(jostle ? 0 : -1);
        float ex = 0, ey = 0;
        EXPECT_TRUE(EmptyPoint(g, ex, ey));
        TScreenPlayer* p = player.get();
        hl::ClearPlayedSounds();
        const int start = hl::FramesPresented();
        EveryFrame(
            [=, &g] {
                if (TEkran::InputScreen == &g && hands->idle()) {
                    const int before = p->moves();
                    p->act(*hands, *rng);
                    // The move onto the object goes out this frame, the press the next.
                    if (*jostleAt == 0 && p->moves() > before) *jostleAt = hl::FramesPresented() + 1;
                }
                if (*jostleAt == hl::FramesPresented()) hl::MouseMoveTo(DevX(ex), DevY(ey));
                hands->tick();
                *bad = std::max(*bad, g.badClicksInARow);
                return true;
            },
            6000, "the player finds every object");
        EXPECT_TRUE(Control.step());
        out.frames = hl::FramesPresented() - start;
        out.moves = player->moves();
        out.next = ScreenId;
        out.hints = PlaysOf("hohint.");
        out.badClicks = *bad;
        RunningScripts().clear();
        return out;
    }

    using TScreenPlayer = playthrough::TScreenPlayer;
};

}  // namespace

// The first scene and the last one of the story, each to its end: every
// object found with one click (one more where a click was knocked off its
// object), the hint taken once, the level won.
TEST_F(HiddenObjectPlayerTest, FindsEveryObjectOfTheFirstAndALateScene) {
    struct Case {
        int id;
        unsigned seed;
        bool jostle;
        double frameMs;   // longer frames for one scene keep the run short
    } cases[] = {{1, 11, true, 33}, {50, 29, false, 1000.0 / 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.id));
        ASSERT_EQ(LevelManager->GetLevelType(c.id), LevelKindHiddenObject);
        hl::SetFrameMs(c.frameMs);
        const Outcome o = Play(c.id, c.seed, c.jostle);
        EXPECT_EQ(o.next, QuestGetNextLevel) << "the scene ends won";
        EXPECT_EQ(profile->isLevelPassed(c.id), 1);
        EXPECT_GE(o.objects, 12);
        const int knocked = c.jostle ? 1 : 0;
        EXPECT_EQ(o.moves, o.objects + knocked) << "each click found its object but the knocked one";
        EXPECT_EQ(o.badClicks, knocked);
        EXPECT_EQ(o.hints, 1) << "the hint once a scene";
        EXPECT_LT(o.frames, 1200);
        std::printf("[ hidden-object level %d: %d objects, %d clicks, %d frames ]\n", c.id, o.objects, o.moves,
                    o.frames);
    }
}
