// The scripted gunfight player on the real screen and the built game folder
// (the last fight at the game's own frame rate): it shoots the bandits of the first fight of
// the story and of the last (the quickest) as they come out, and the fight
// ends won; a fight nobody shoots in still comes to its end.
#include <random>

#include "../menus/play_support.h"
#include "kit/players.h"
#include "play/shooting/gnome_game.h"
#include "progression/level.h"
#include "progression/screen/caption.h"
#include "progression/screen/summary.h"
#include "shooting/gnome_level.h"

using namespace menus_test;

namespace {

class GunfightPlayerTest : public PlayScreenTest {
protected:
    void SetUpScreens() override {
        DrawOnlyWhenLookedAt();
        GMSummary->Setup();
        GnomeGame->Setup();
        LoadCaptionImages();
    }

    struct Outcome {
        int frames = 0;
        int moves = 0;          // shots the player counted
        int next = 0;
        int showed = 0, hit = 0, missed = 0, shots = 0;
    };

    // Plays fight `id` to its end; `shoot` false leaves the player's hands
    // still. The summary's OK is clicked (the runner's job in the playthrough).
    Outcome Play(int id, unsigned seed, bool shoot) {
        Outcome out;
        profile->levelId = id;
        EXPECT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenGnomeGame);
        auto& g = *GnomeGame;
        if (!g.Level) {
            ADD_FAILURE() << "fight " << id << " did not load: " << g.LevelProblem;
            return out;
        }
        auto player = playthrough::MakeGunfightPlayer();
        player->begin();
        auto hands = std::make_shared<playthrough::TActions>();
        auto rng = std::make_shared<std::mt19937>(seed);
        auto okClicked = std::make_shared<bool>(false);
        auto* p = player.get();
        const int start = hl::FramesPresented();
        EveryFrame(
            [=, &g] {
                if (shoot && TEkran::InputScreen == &g && hands->idle()) p->act(*hands, *rng);
                if (g.State == GGS_Won && !*okClicked && TEkran::InputScreen == GMSummary.get() &&
                    GMSummary->alpha == 1 && GMSummary->showPer == 1 && hands->idle()) {
                    float x = 0, y = 0;
                    ButtonPos(*GMSummary, "OK", x, y);
                    hands->click(x, y);
                    *okClicked = true;
                }
                hands->tick();
                return true;
            },
            4000, "the fight ends");
        out.next = Control.screens.at(ScreenGnomeGame)();
        out.frames = hl::FramesPresented() - start;
        out.moves = player->moves();
        out.showed = g.Level->GnomesShowed;
        out.hit = g.Level->GnomesHit;
        out.missed = g.Level->GnomesMissed;
        out.shots = g.Level->Shots;
        RunningScripts().clear();
        return out;
    }
};

}  // namespace

// The first fight and the last, quickest one: every bandit dropped with one
// shot each before he fires, the money paid for each, the story moves on.
TEST_F(GunfightPlayerTest, ShootsEveryBanditOfTheFirstAndTheLastFight) {
    struct Case {
        int id;
        unsigned seed;
        int next;   // the map, or the closing newspaper after the last level
        double frameMs;   // longer frames for the first fight keep the run short
    } cases[] = {{5, 3, ScreenMap, 33}, {52, 17, ScreenNewspaper, 1000.0 / 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.id));
        ASSERT_EQ(LevelManager->GetLevelType(c.id), LevelKindGnomeGame);
        hl::SetFrameMs(c.frameMs);
        profile->Score = 0;
        const Outcome o = Play(c.id, c.seed, true);
        EXPECT_EQ(o.next, c.next) << "the fight ends won and the story moves on";
        EXPECT_EQ(profile->isLevelPassed(c.id), 1);
        EXPECT_GE(o.showed, 12);
        EXPECT_EQ(o.hit, o.showed) << "no bandit got away";
        EXPECT_EQ(o.missed, 0);
        EXPECT_EQ(o.shots, o.showed) << "one shot a bandit";
        EXPECT_EQ(o.moves, o.shots) << "the player counts the shots the game counts";
        EXPECT_EQ(profile->Score, 2 * 100 * o.hit) << "paid during the fight and again at the summary";
        EXPECT_LT(o.frames, 2400);
        std::printf("[ gunfight level %d: %d bandits, %d shots, %d frames ]\n", c.id, o.showed, o.moves, o.frames);
    }
}

// Nobody shooting: the bandits go back unharmed (the last one may still be
// out when the last appearance has passed) and the fight still ends.
TEST_F(GunfightPlayerTest, AFightNobodyShootsInStillEnds) {
    hl::SetFrameMs(50);
    const Outcome o = Play(5, 1, false);
    EXPECT_EQ(o.next, ScreenMap);
    EXPECT_EQ(o.hit, 0);
    EXPECT_EQ(o.shots, 0);
    EXPECT_GE(o.missed, o.showed - 1);
    EXPECT_EQ(profile->isLevelPassed(5), 1);
}
