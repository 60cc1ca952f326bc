// The shipped dialogs on the built game folder: every line fits its bubble
// in the game's own text layout, and a new rider's first scene opens with its
// dialog over the frozen scene, clicked through with the pointer, after
// which the scene plays on and the dialog is remembered.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../menus/menu_support.h"
#include "app/play_wiring.h"
#include "core/sound.h"
#include "play/hiddenobject/ho_screen.h"
#include "play/shooting/gnome_game.h"
#include "progression/level.h"
#include "story/dialogs.h"
#include "story/screen/dialog_screen.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// A point where a click finds `o`: on its opaque pixels and under no object listed after it.
bool ClickPointFor(const THOGame& g, const THOPtr& o, float& px, float& py) {
    // Samples every second pixel of the box centred on (o->x, o->y) and takes the first point that
    // hits. A 40×20 object is tried at 21×11 = 231 points. False when every sampled point misses
    // the object or is covered by a later one.
    for (int dy = -o->h / 2; dy <= o->h / 2; dy += 2)
        for (int dx = -o->w / 2; dx <= o->w / 2; dx += 2) {
            const float x = float(o->x + dx), y = float(o->y + dy);
            if (!o->IsUnder(x, y) || g.ObjectUnder(x, y) != o) continue;
            px = x;
            py = y;
            return true;
        }
    return false;
}

// While a dialog plays over `host`: clicks each bubble a moment after it is
// fully shown, with the pointer. False when no dialog is playing over it.
bool ClickThroughDialog(const TEkran* host, int& quietUntil, int& bubblesClicked) {
    // The dialog screen is global, so this gives false both when no dialog has started and when it
    // is bound to another screen. Callers use the false result as the sign that the dialog is
    // over.
    if (!DialogScreen || DialogScreen->ekran != host) return false;
    auto part = DialogScreen->currDialog->CurrPart;
    for (const auto& t : {part->leftTalk, part->rightTalk}) {
        // A bubble is skipped when its side is empty, while it is still fading (alpha below 1), or
        // inside the quiet window. The first click moves quietUntil forward, so the second bubble
        // fails this check on the same call. At most one click is made per call.
        if (!t || t->alpha != 1 || hl::FramesPresented() <= quietUntil) continue;
        // The click lands 20 frames later, and the 25-frame quiet window outlasts it by 5 frames.
        // Because of that gap, a bubble that is still showing while its click is pending is not
        // clicked again.
        ClickAt(512, 300, hl::FramesPresented() + 20);
        quietUntil = hl::FramesPresented() + 25;
        ++bubblesClicked;
    }
    return true;
}

// Returns the id of the first dialog in file order whose level and moment are equal as written. It
// returns 0 when none match, and the tests read 0 as "no such dialog".
int32_t DialogIdFor(int32_t level, const std::string& when) {
    for (const auto& d : Dialogs)
        if (d->cond.level == level && d->cond.when == when) return d->id;
    return 0;
}

// Only the menu harness is used here: the test reads the shipped dialog data directly, with no
// play world.
class ShippedDialogs : public MenuTest {};

class DialogStoryTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Each frame counts as 50 ms of game time, so the 6000-frame budgets below cover 300
        // seconds of play.
        hl::SetFrameMs(50);
        SetUpPlayWorld(dir.str());
        RegisterQuestScreens();
        MapScreen->Setup();
        HOGame->setup();
        DialogScreen->setup();
        // Each setup above only queues its pictures and sounds. This one call loads them all, so
        // it must come after the last setup.
        LoadQueuedResources();
        profile = std::make_shared<TProfile>();
        profile->name = "NEWCOMER";
        // QuestPlayCurrentLevel reads the active profile's levelId. Because of that, it starts
        // level 1 here.
        profile->levelId = 1;
        ActProfile = profile;
    }
    void TearDown() override {
        // The next test starts with no quest hooks and a fresh level manager, whatever this one
        // changed.
        QuestHooks = {};
        LevelManager = std::make_shared<TLevelManager>();
        MenuTest::TearDown();
    }

    // The play world is built in this folder, and the save hook writes the profile under it.
    TempDir dir;
    std::shared_ptr<TProfile> profile;
};

}  // namespace

TEST_F(ShippedDialogs, EveryLineFitsItsBubble) {
    LoadDialogData();
    ASSERT_FALSE(Dialogs.empty());
    // Only the first bubble style is checked, so every shipped talk must fit that style's box.
    const TBubbleStyle& style = BubbleStyles[0];
    ASSERT_GT(ImgWidth(style.img), 0) << "the bubble picture is built";
    int talks = 0;
    for (const auto& d : Dialogs) {
        ASSERT_FALSE(d->parts.empty()) << "dialog " << d->id;
        int p = 0;
        for (const auto& part : d->parts) {
            ++p;
            for (const auto& talk : {part->leftTalk, part->rightTalk}) {
                if (!talk) continue;
                ++talks;
                const std::string where = "dialog " + std::to_string(d->id) + " part " + std::to_string(p) + ": \"" +
                                          talk->text + "\"";
                // Every talk must have been laid out by the game's text code when it was loaded.
                ASSERT_TRUE(talk->TextBox) << where;
                // The loader puts a text containing these words where a talk points past the end
                // of the text file. Finding it means a dialog names a missing line.
                EXPECT_EQ(talk->text.find("BEYOND TEXT"), std::string::npos) << where;
                EXPECT_LE(talk->TextBox->height, style.boxHeight) << where << " is too tall for its bubble";
                for (const auto& line : talk->TextBox->lines)
                    EXPECT_LE(line->width, style.boxWidth) << where << " has a line too wide for its bubble";
            }
        }
    }
    // Each scene and gunfight of the tale opens and closes with words.
    EXPECT_GE(talks, 100);
    // Loading the shipped files must not raise a message box.
    EXPECT_TRUE(hl::MessageBoxes().empty());
}

TEST_F(DialogStoryTest, ANewRidersFirstSceneOpensWithItsDialogThenPlayGoesOn) {
    // The test drives HOGame, so level 1 must be a hidden-object scene.
    ASSERT_EQ(LevelManager->GetLevelType(1), LevelKindHiddenObject);
    const int32_t beginId = DialogIdFor(1, "BEGIN");
    ASSERT_NE(beginId, 0) << "the first scene has an opening dialog";
    // The profile is checked after a reload at the end. That only works if closing with Alt+F4
    // saves it.
    AddSaveHook([this] { profile->save(0); });   // what closing the program saves

    ScreenId = QuestPlayCurrentLevel;
    // One step turns the request to play the current level into the hidden-object screen. The step
    // at the end then runs that screen until the program is closed.
    ASSERT_TRUE(Control.step());
    ASSERT_EQ(ScreenId, ScreenHiddenObject);
    auto& g = *HOGame;

    int dialogFrames = 0, bubblesClicked = 0, quietUntil = 0;
    bool kept = false, sceneBehind = false, dialogOver = false;
    float hostShowPer = -1;
    bool hostMoved = false;
    THOPtr target;
    // Returning true keeps the frames going and false stops them. The stages are: the dialog over
    // the scene, then waiting for play, then one click on an object, then waiting for the find,
    // then Alt+F4.
    EveryFrame(
        [&] {
            if (DialogScreen->ekran == &g) {
                ++dialogFrames;
                // The scene is frozen: its planks do not move while the dialog plays.
                if (hostShowPer < 0) hostShowPer = g.showPer;
                hostMoved = hostMoved || g.showPer != hostShowPer;
                auto part = DialogScreen->currDialog->CurrPart;
                const bool talking = (part->leftTalk && part->leftTalk->alpha == 1) ||
                                     (part->rightTalk && part->rightTalk->alpha == 1);
                // A leftPer between 0.4 and 0.5 catches a frame with the hero half slid in.
                if (part->leftPer > 0.4f && part->leftPer < 0.5f) KeepFrame("dialog-slide");
                // Only the first frame with a bubble fully shown and both heroes at rest is kept.
                if (!kept && talking && part->leftPer == 1 && part->rightPer == 1) {
                    KeepFrame("dialog");
                    // The scene is there behind the heroes, not a black screen.
                    const Rgb mid = Pixel(512, 120);
                    // The sum of the three channels must pass 60. Pure black (0+0+0) fails, and a
                    // dim pixel such as 30+20+15 = 65 passes.
                    sceneBehind = mid.r + mid.g + mid.b > 60;
                    kept = true;
                }
                ClickThroughDialog(&g, quietUntil, bubblesClicked);
                return true;
            }
            // Frames before the dialog appears are ignored. Play is judged only after the dialog
            // has been seen and has gone.
            if (dialogFrames == 0) return true;
            dialogOver = true;
            // The object is clicked only when the scene is playing, fully shown, and past the last
            // bubble's click. This stops that click from being taken for a find.
            if (g.state != HO_Play || g.showPer < 1 || hl::FramesPresented() <= quietUntil) return true;
            if (!target) {
                // Play goes on: the first listed object can be clicked and found.
                target = g.items.front()->objects.front();
                float px = 0, py = 0;
                if (!ClickPointFor(g, target, px, py)) {
                    ADD_FAILURE() << "the first listed object cannot be clicked";
                    return false;
                }
                // After a 10-frame quiet window, later frames only check whether the target has
                // been found.
                ClickAt(px, py, hl::FramesPresented() + 1);
                quietUntil = hl::FramesPresented() + 10;
                return true;
            }
            if (!target->found) return true;
            // Alt+F4 closes the program, so the final Control.step throws ExitCalled and the save
            // hook writes the profile.
            hl::KeyPress(plat::KEY_LALT, hl::FramesPresented());
            hl::KeyPress(plat::KEY_F4, hl::FramesPresented());
            return false;
        },
        6000, "the opening dialog and one find");
    EXPECT_THROW(Control.step(), hl::ExitCalled);

    EXPECT_TRUE(dialogOver);
    EXPECT_GE(bubblesClicked, 2) << "each bubble waits for its click";
    EXPECT_TRUE(kept);
    EXPECT_TRUE(sceneBehind);
    EXPECT_FALSE(hostMoved);
    ASSERT_TRUE(target && target->found) << "the scene plays on after the dialog";
    // This reads back what the save hook wrote. isDialogShowed is then checked on the saved copy,
    // not the live profile.
    auto again = LoadProfile(profile->FolderId());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->isDialogShowed(beginId), 1) << "the dialog is remembered";
}

TEST_F(DialogStoryTest, AGunfightOpensWithItsDialogBeforeTheFirstBanditShowsUp) {
    const int32_t level = 5;
    // Level 5 must be a gunfight, so GnomeGame runs it.
    ASSERT_EQ(LevelManager->GetLevelType(level), LevelKindGnomeGame);
    const int32_t beginId = DialogIdFor(level, "BEGIN");
    ASSERT_NE(beginId, 0) << "the first gunfight has an opening dialog";
    // The fixture sets up only the hidden-object and dialog screens, so the gunfight screen is set
    // up and loaded here.
    GnomeGame->Setup();
    LoadQueuedResources();
    profile->levelId = level;
    ScreenId = QuestPlayCurrentLevel;
    ASSERT_TRUE(Control.step());
    ASSERT_EQ(ScreenId, ScreenGnomeGame);
    auto& fight = *GnomeGame;

    int quietUntil = 0, bubblesClicked = 0, dialogFrames = 0;
    bool foughtDuringDialog = false, fightBegan = false;
    EveryFrame(
        [&] {
            if (ClickThroughDialog(&fight, quietUntil, bubblesClicked)) {
                ++dialogFrames;
                // During each dialog frame the fight must stay in GGS_Dialog. Any other state
                // means it was running behind the dialog.
                foughtDuringDialog = foughtDuringDialog || fight.State != GGS_Dialog;
                return true;
            }
            // The program is closed only after the dialog has been seen and the fight has reached
            // GGS_Fight.
            if (dialogFrames == 0 || fight.State != GGS_Fight) return true;
            fightBegan = true;
            hl::KeyPress(plat::KEY_LALT, hl::FramesPresented());
            hl::KeyPress(plat::KEY_F4, hl::FramesPresented());
            return false;
        },
        6000, "the gunfight's opening dialog");
    EXPECT_THROW(Control.step(), hl::ExitCalled);
    EXPECT_GT(dialogFrames, 0);
    EXPECT_GE(bubblesClicked, 2);
    EXPECT_FALSE(foughtDuringDialog) << "the fight waits behind the dialog";
    EXPECT_TRUE(fightBegan);
    // No save hook is added in this test, so the flag is checked on the live profile.
    EXPECT_EQ(profile->isDialogShowed(beginId), 1);
}
