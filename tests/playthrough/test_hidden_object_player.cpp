// The scripted hidden-object player on the real screen and the built game
// folder: it finds every listed object of the first story scene and of a
// late one, through the pointer only, takes the hint once, never clicks on
// nothing, and the scene ends won.
#include <random>

#include "../menus/menu_support.h"
#include "hiddenobject/ho_level.h"
#include "kit/players.h"
#include "play/hiddenobject/ho_screen.h"
#include "progression/level.h"
#include "progression/screen/map_screen.h"

using namespace menus_test;

namespace {

int PlaysOf(const std::string& file) {
    int n = 0;
    for (const auto& s : hl::PlayedSounds())
        if (s.path.find(file) != std::string::npos) ++n;
    return n;
}

class HiddenObjectPlayerTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SetUpPlayWorld(dir.str());
        RegisterQuestScreens();
        PauseGame = std::make_shared<TPauseGame>();
        PauseGame->setup();
        MapScreen->Setup();
        HOGame->setup();
        LoadQueuedResources();
        profile = std::make_shared<TProfile>();
        profile->name = "TESTER";
        ActProfile = profile;
    }
    void TearDown() override {
        QuestHooks = {};
        MapPointImages.fill(nullptr);
        LevelManager = std::make_shared<TLevelManager>();
        MenuTest::TearDown();
    }

    struct Outcome {
        int frames = 0;        // from the scene's start to its end
        int moves = 0;         // objects clicked
        int objects = 0;       // objects the scene asked for
        int next = 0;          // the screen it leads to
        int hints = 0;
        int badClicks = 0;     // most clicks on nothing in a row
    };

    // Plays level `id` with the scripted player until the screen ends.
    Outcome Play(int id, unsigned seed) {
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
        TScreenPlayer* p = player.get();
        hl::ClearPlayedSounds();
        const int start = hl::FramesPresented();
        EveryFrame(
            [=, &g] {
                if (TEkran::InputScreen == &g && hands->idle()) p->act(*hands, *rng);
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
    TempDir dir;
    std::shared_ptr<TProfile> profile;
};

}  // namespace

// The first scene and the last one of the story, each to its end: every
// object found with one click, the hint taken once, the level won.
TEST_F(HiddenObjectPlayerTest, FindsEveryObjectOfTheFirstAndALateScene) {
    struct Case {
        int id;
        unsigned seed;
    } cases[] = {{1, 11}, {50, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.id));
        ASSERT_EQ(LevelManager->GetLevelType(c.id), LevelKindHiddenObject);
        const Outcome o = Play(c.id, c.seed);
        EXPECT_EQ(o.next, QuestGetNextLevel) << "the scene ends won";
        EXPECT_EQ(profile->isLevelPassed(c.id), 1);
        EXPECT_GE(o.objects, 12);
        EXPECT_EQ(o.moves, o.objects) << "each click found its object";
        EXPECT_EQ(o.badClicks, 0);
        EXPECT_EQ(o.hints, 1) << "the hint once a scene";
        EXPECT_LT(o.frames, 1500);
        std::printf("[ hidden-object level %d: %d objects, %d clicks, %d frames ]\n", c.id, o.objects, o.moves,
                    o.frames);
    }
}
