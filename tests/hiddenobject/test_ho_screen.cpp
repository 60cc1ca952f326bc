// The hidden-object screen on the built game folder, played through the
// pointer only: a player finds the listed objects of the first story scene
// and wins (the map then shows it won), clicks at random and is locked out,
// takes the hint and waits for it to come back, and quits in the middle and
// finds the scene as it was. Broken scenes send the player back to the map.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../menus/play_support.h"
#include "core/sound.h"
#include "hiddenobject/ho_level.h"
#include "play/hiddenobject/ho_screen.h"
#include "play/hiddenobject/ho_wiring.h"
#include "progression/level.h"
#include "progression/screen/map_screen.h"
#include "app/play_wiring.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// A point where a click finds `o`: on its opaque pixels and under no object
// listed after it; nearest the middle of its box first.
bool ClickPointFor(const THOGame& g, const THOPtr& o, float& px, float& py) {
    float best = 1e9f;
    for (int dy = -o->h / 2; dy <= o->h / 2; dy += 2)
        for (int dx = -o->w / 2; dx <= o->w / 2; dx += 2) {
            const float x = float(o->x + dx), y = float(o->y + dy);
            const float d = float(dx * dx + dy * dy);
            if (d >= best || !o->IsUnder(x, y) || g.ObjectUnder(x, y) != o) continue;
            best = d;
            px = x;
            py = y;
        }
    return best < 1e9f;
}

class HOScreenTest : public PlayScreenTest {
protected:
    HOScreenTest() : PlayScreenTest(100) {}   // long frames keep the runs short
    void SetUp() override {
        PlayScreenTest::SetUp();
        profile->levelId = 1;
        ASSERT_EQ(LevelManager->GetLevelType(1), LevelKindHiddenObject) << "the story opens on a scene";
    }
    void SetUpScreens() override {
        MapScreen->Setup();
        HOGame->setup();
    }

    // Loads the profile's level onto the screen as the map's Play does.
    void StartLevel() {
        ASSERT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenHiddenObject);
        ASSERT_TRUE(HOGame->level);
        ASSERT_TRUE(HOGame->level->problems.empty()) << HOGame->level->problems.front();
        ASSERT_GE(HOGame->items.size(), 6u);
    }

    // Every frame: once the scene is in play, click one unfound object of the
    // next open item, `max` objects in all; `each` sees every frame.
    void FindObjects(int max, std::function<void()> each = {}) {
        auto busyUntil = std::make_shared<int>(0);
        auto done = std::make_shared<int>(0);
        EveryFrame(
            [=, this]() {
                if (each) each();
                auto& g = *HOGame;
                if (g.state != HO_Play || g.showPer < 1 || hl::FramesPresented() < *busyUntil) return true;
                if (*done >= max) return false;
                for (const auto& item : g.items) {
                    if (item->state != 0) continue;
                    for (const auto& o : item->objects) {
                        if (o->found) continue;
                        float px = 0, py = 0;
                        if (!ClickPointFor(g, o, px, py)) {
                            ADD_FAILURE() << "object " << o->ind << " (" << o->imgName << ") cannot be clicked";
                            return false;
                        }
                        ClickAt(px, py, hl::FramesPresented() + 1);
                        *busyUntil = hl::FramesPresented() + 4;
                        ++*done;
                        clicked.push_back(o);
                        return true;
                    }
                }
                return false;
            },
            20000, "finding objects");
    }

    // Waits until the scene is in play, then runs `fn` once.
    static void WhenPlaying(std::function<void()> fn) {
        EveryFrame(
            [fn] {
                if (HOGame->state != HO_Play || HOGame->showPer < 1) return true;
                fn();
                return false;
            },
            2000, "the scene opens");
    }

    std::vector<THOPtr> clicked;
};

}  // namespace

TEST_F(HOScreenTest, APlayerFindsEveryListedObjectAndTheMapShowsTheLevelWon) {
    ScreenId = QuestPlayCurrentLevel;
    ASSERT_TRUE(Control.step());
    ASSERT_EQ(ScreenId, ScreenHiddenObject);
    auto& g = *HOGame;
    ASSERT_TRUE(g.level && g.level->problems.empty());
    int total = 0;
    for (const auto& item : g.items) total += item->GetObjectsToCollectNumber();
    ASSERT_EQ(g.items.size(), std::size_t(ObjectsToFindCount)) << "a story scene asks for twelve";

    bool keptStart = false, keptHalf = false, sawStrike = false;
    int wonAt = -1, lastPickAt = -1;
    auto allFound = [&] {
        for (const auto& item : g.items)
            if (item->GetObjectsToCollectNumber() != 0) return false;
        return true;
    };
    hl::ClearPlayedSounds();
    FindObjects(total, [&] {
        if (g.state == HO_Play && g.showPer == 1 && !keptStart) {
            KeepFrame("ho-start");
            keptStart = true;
        }
        if (int(clicked.size()) == 6 && HOFlyers.empty() && !keptHalf) {
            KeepFrame("ho-six-found");
            keptHalf = true;
        }
        for (const auto& item : g.items) sawStrike = sawStrike || item->state == 1;
    });
    EveryFrame(
        [&] {
            if (allFound() && lastPickAt < 0) lastPickAt = plat::Millisecs();
            if (g.state >= HO_Win && wonAt < 0) wonAt = plat::Millisecs();
            return wonAt < 0;
        },
        20000, "the win");
    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, QuestGetNextLevel);
    EXPECT_EQ(int(clicked.size()), total);
    EXPECT_EQ(PlaysOf("hopick"), total) << "every click found its object";
    EXPECT_TRUE(sawStrike);
    // The last name is struck through (100 frames at 60 fps) before the level counts as won.
    EXPECT_GE(wonAt - lastPickAt, 1600);
    EXPECT_EQ(profile->isLevelPassed(1), 1);

    ASSERT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMap);
    EXPECT_EQ(profile->levelId, 2);
    MapScreen->prepare();
    ASSERT_GE(MapScreen->mapLevels.size(), 2u);
    EXPECT_EQ(MapScreen->mapLevels[0]->GetMyImageN(), 2) << "won";
    EXPECT_EQ(MapScreen->mapLevels[1]->GetMyImageN(), 1) << "current";
}

// Every scene of the story opens with twelve names, keeps the objects it may
// ask for between the planks, and each listed object can be clicked.
TEST_F(HOScreenTest, EveryStorySceneOpensWithTwelveObjectsToClick) {
    int scenes = 0;
    for (const auto& entry : LevelManager->levels) {
        if (entry->typ != LevelKindHiddenObject) continue;
        SCOPED_TRACE(entry->url);
        ++scenes;
        profile->levelId = entry->id;
        StartLevel();
        auto& g = *HOGame;
        EXPECT_EQ(g.items.size(), std::size_t(ObjectsToFindCount));
        for (const auto& o : g.level->allObjects) {
            const auto& pool = g.level->objectsPossible;
            if (!g.level->IsInToFind(o) && std::find(pool.begin(), pool.end(), o) == pool.end()) continue;
            EXPECT_GE(o->y - o->h / 2, 96) << o->imgName << " is under the top plank";
            EXPECT_LE(o->y + o->h / 2, 670) << o->imgName << " is under the names";
        }
        for (const auto& item : g.items)
            for (const auto& o : item->objects) {
                float px = 0, py = 0;
                EXPECT_TRUE(ClickPointFor(g, o, px, py)) << o->imgName << " cannot be clicked";
            }
    }
    EXPECT_EQ(scenes, 8);
}

// Five clicks on nothing, each within 5 s of the last, lock the scene for
// 5 s; four, a pause of more than 5 s and one more do not.
TEST_F(HOScreenTest, ClickingAtRandomLocksTheSceneForAWhile) {
    struct Case {
        const char* what;
        std::vector<int> gapsMs;   // before each click on nothing
        bool locks;
    } cases[] = {
        {"five quick clicks", {0, 500, 500, 500, 500}, true},
        {"four, a long pause, one", {0, 500, 500, 500, 5200}, false},
        {"four spread out, each within five seconds", {0, 4000, 4000, 4000, 4000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel();
        auto& g = *HOGame;
        hl::ClearPlayedSounds();
        bool lockedThen = false, objectIgnored = false, objectFoundAfter = false;
        WhenPlaying([&] {
            float ex = 0, ey = 0;
            ASSERT_TRUE(EmptyPoint(g, ex, ey));
            int at = hl::FramesPresented() + 1;
            for (int gap : c.gapsMs) {
                hl::AtFrame(at, [gap] { hl::AdvanceClock(gap); });
                ClickAt(ex, ey, at);
                at += 5;
            }
            // Right after: try an object; once the lock is over, try it again.
            hl::AtFrame(at, [&] { lockedThen = g.ClicksLocked(); });
            THOPtr target = g.level->GetListOfObjectsStillToFind().front();
            float tx = 0, ty = 0;
            ASSERT_TRUE(ClickPointFor(g, target, tx, ty));
            ClickAt(tx, ty, at);
            hl::AtFrame(at + 5, [&, target] {
                objectIgnored = !target->found;
                hl::AdvanceClock(5100);
            });
            ClickAt(tx, ty, at + 6);
            hl::AtFrame(at + 12, [&, target] {
                objectFoundAfter = target->found;
                g.fade = g.dFade = 1;   // leave the scene
            });
        });
        g.mainLoop();
        EXPECT_EQ(lockedThen, c.locks);
        EXPECT_EQ(objectIgnored, c.locks);
        EXPECT_TRUE(objectFoundAfter);
        EXPECT_EQ(PlaysOf("toomanyclicks"), c.locks ? 1 : 0);
    }
}

// The hint flies to an object still to find and makes it glow; the button
// stays dark for a minute and is ready again after it.
TEST_F(HOScreenTest, TheHintPointsAtAnObjectToFindAndComesBackAfterAMinute) {
    StartLevel();
    auto& g = *HOGame;
    THOPtr pointed;
    bool glowed = false, secondClickIgnored = false;
    int clickFrame = -1, clickTime = -1, loadedAt59 = -1, loadedAt61 = -1;
    WhenPlaying([&] {
        ASSERT_EQ(g.HintLoaded(), 1) << "a scene starts with the hint ready";
        const float bx = float(HintButtonX) + ImgWidth(g.buttonHint) / 2;
        const float by = float(HintButtonY) + ImgHeight(g.buttonHint) / 2;
        clickFrame = hl::FramesPresented() + 2;
        ClickAt(bx, by, clickFrame - 1);
        hl::AtFrame(clickFrame, [&] { clickTime = plat::Millisecs(); });
        hl::AtFrame(clickFrame + 3, [&] {
            ASSERT_TRUE(g.hintFlyer);
            pointed = g.hintFlyer->obj;
            KeepFrame("ho-hint");
        });
        ClickAt(bx, by, clickFrame + 10);   // the button is dark now
        hl::AtFrame(clickFrame + 15, [&] { secondClickIgnored = g.hintFlyer && g.hintFlyer->obj == pointed; });
    });
    EveryFrame(
        [&] {
            if (clickTime < 0) return true;
            if (pointed && pointed->la > 0) glowed = true;
            // Once the hint has shown, whole seconds go by a frame at a time.
            if (hl::FramesPresented() == clickFrame + 60) hl::SetFrameMs(1000);
            const int since = plat::Millisecs() - clickTime;
            if (since >= 58500 && since < 59500) loadedAt59 = g.HintLoaded();
            if (since >= 61000) {
                loadedAt61 = g.HintLoaded();
                g.fade = g.dFade = 1;
                return false;
            }
            return true;
        },
        3000, "the hint charges");
    g.mainLoop();
    ASSERT_TRUE(pointed);
    EXPECT_EQ(g.isToFind(pointed), 1) << "the hint points at an object still to find";
    EXPECT_TRUE(glowed || pointed->RotationSize != 0) << "the object glows when the hint arrives";
    EXPECT_TRUE(secondClickIgnored);
    EXPECT_EQ(loadedAt59, 0) << "still charging after 59 s";
    EXPECT_EQ(loadedAt61, 1) << "ready again after a minute";
    EXPECT_EQ(PlaysOf("hohint."), 1);
}

// Closing the game in the middle of a scene and starting again resumes it:
// the same names, the found ones still found.
TEST_F(HOScreenTest, QuittingMidSceneAndResumingKeepsWhatWasFound) {
    StartLevel();
    auto& g = *HOGame;
    AddSaveHook([this] { profile->save(0); });   // what closing the program saves
    const auto played = g.level;
    std::vector<int> listed;
    for (const auto& o : g.level->objectsToFind) listed.push_back(o->ind);
    FindObjects(3);
    EveryFrame(
        [&] {
            if (clicked.size() < 3 || !clicked.back()->found) return true;
            hl::KeyPress(plat::KEY_LALT, hl::FramesPresented());
            hl::KeyPress(plat::KEY_F4, hl::FramesPresented());
            return false;
        },
        3000, "three finds");
    EXPECT_THROW(g.mainLoop(), hl::ExitCalled);
    ASSERT_EQ(clicked.size(), 3u);

    auto again = LoadProfile(profile->FolderId());
    ASSERT_TRUE(again);
    ActProfile = again;
    EXPECT_EQ(again->actScreen, ScreenHiddenObject);
    ASSERT_EQ(again->QUEST_Continue(), ScreenHiddenObject);
    ASSERT_TRUE(HOGame->level);
    EXPECT_NE(HOGame->level, played) << "the scene is built anew from its file";
    auto& level = *HOGame->level;
    std::vector<int> resumed;
    for (const auto& o : level.objectsToFind) resumed.push_back(o->ind);
    EXPECT_EQ(resumed, listed);
    for (const auto& o : clicked) {
        EXPECT_EQ(level.GetObjectByInd(o->ind)->found, 1) << o->imgName;
        EXPECT_EQ(level.CheckObjectState(level.GetObjectByInd(o->ind)), 2);
    }
    EXPECT_EQ(level.objectsFound.size(), 3u);
    int open = 0;
    for (const auto& item : HOGame->items) open += item->state == 0 ? 1 : 0;
    EXPECT_LE(open, int(HOGame->items.size()) - 1) << "found names are struck through";
}

namespace {

// The screen over a scratch data folder: broken scenes of every kind.
class HOBrokenSceneTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetMenuWorld();
        plat::OpenGraphics({1024, 768, false, 60});
        SetLetterbox(1024, 768, 2);
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        DataRoot = dir.str() + "/";
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        dir.write("gfx/ho/s/.keep", "");
        SolidPng(dir, "gfx/ho/s/back.png", 8, 8, 0x806040FF);
        SolidPng(dir, "gfx/ho/s/a.png", 10, 10, 0xFFFFFFFF);
        dir.write("txt/en/objectsNames-3.txt", "Lamp\n");
        LevelManager = std::make_shared<TLevelManager>();
        LevelManager->setupFromText("Level 1\nHIDDEN-OBJECT\ndata/levels/broken.txt\n");
        CreateHOScreen();
        ConnectHOScreen();
        RegisterHOScreen();
        RegisterQuestScreens();
        HOGame->setup();
        profile = std::make_shared<TProfile>();
        profile->name = "TESTER";
        profile->levelId = 1;
        profile->actScreen = ScreenMap;
        profile->Score = 250;
        ActProfile = profile;
    }
    void TearDown() override {
        ResetMenuWorld();
        LevelManager = std::make_shared<TLevelManager>();
        if (DeltaTime) DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    static std::string Scene(const std::string& objImg, int toFind) {
        return "HOLevel {\n\tdata {\n\t\tgfxPath = \"gfx/ho/s/\"\n\t\tmyNumber = 3\n\t\tback = \"back.png\"\n\t}\n"
               "\tobjects {\n\t\ti = 1\n\t\tobj1 {\n\t\t\timg = \"" +
               objImg + "\"\n\t\t\tdim = 10, 10, 10, 10\n\t\t\tname = 1\n\t\t\ttoFind = " + std::to_string(toFind) +
               "\n\t\t}\n\t}\n}\n";
    }

    TempDir dir;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    std::shared_ptr<TProfile> profile;
};

}  // namespace

TEST_F(HOBrokenSceneTest, ABrokenSceneIsNotPlayedAndThePlayerIsBackOnTheMap) {
    struct Case {
        const char* what;
        std::string file;   // "" = no file at all
        int boxes;          // message boxes the player sees
    } cases[] = {
        {"no scene file", "", 1},
        {"not a scene", "garbage { = ", 1},
        {"a missing object picture", Scene("gone", 1), 1},
        {"nothing to find", Scene("a", 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.file("data/levels/broken.txt"));
        if (!c.file.empty()) dir.write("data/levels/broken.txt", c.file);
        const std::size_t boxesBefore = hl::MessageBoxes().size();
        ScreenId = QuestPlayCurrentLevel;
        ASSERT_TRUE(Control.step());
        ASSERT_EQ(ScreenId, ScreenHiddenObject);
        const int frames = hl::FramesPresented();
        ASSERT_TRUE(Control.step());
        EXPECT_EQ(ScreenId, ScreenMap);
        EXPECT_EQ(hl::FramesPresented(), frames) << "not a single frame of a broken scene";
        EXPECT_EQ(hl::MessageBoxes().size() - boxesBefore, std::size_t(c.boxes));
        EXPECT_EQ(profile->actScreen, ScreenMap) << "the profile still resumes on the map";
        EXPECT_EQ(profile->levelId, 1);
        EXPECT_EQ(profile->Score, 250);
        EXPECT_FALSE(fs::exists(ProfileFolder(profile->GetMyId()) + "/profile.dat")) << "nothing was written";
    }
    // With the scene mended, the same level plays.
    dir.write("data/levels/broken.txt", Scene("a", 1));
    ASSERT_EQ(profile->QUEST_PlayCurrentLevel(), ScreenHiddenObject);
    EXPECT_EQ(HOGame->LevelTrouble(), "");
}
