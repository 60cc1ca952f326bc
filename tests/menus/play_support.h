// The fixture of the tests that play a level screen on the built game folder:
// the world the start-up leaves, the quest screens registered, the pause
// screen ready, the screens the test plays on set up, their pictures loaded
// and a new player "TESTER" as the active one. Also the hidden-object
// helpers those tests share.
#pragma once

#include <cstdlib>
#include <memory>

#include "app/tips_wiring.h"
#include "hiddenobject/ho_level.h"
#include "menu_support.h"
#include "play/hiddenobject/ho_screen.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/caption.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/summary.h"
#include "story/screen/tips.h"

namespace menus_test {

class PlayScreenTest : public MenuTest {
protected:
    // `frameMs` (0: the headless default) holds from before the world is
    // made; `withTips` wires the guide's tips in before the quest screens.
    explicit PlayScreenTest(int frameMs = 0, bool withTips = false) : frameMs_(frameMs), withTips_(withTips) {}

    void SetUp() override {
        MenuTest::SetUp();
        if (frameMs_ > 0) hl::SetFrameMs(frameMs_);
        SetUpWorld();
        if (withTips_) ConnectTips();
        RegisterQuestScreens();
        PauseGame = std::make_shared<TPauseGame>();
        PauseGame->setup();
        SetUpScreens();
        LoadQueuedResources();
        profile = std::make_shared<TProfile>();
        profile->name = "TESTER";
        ActProfile = profile;
    }
    void TearDown() override {
        // What the level screens leave that the menu world's reset does not.
        ClearCaptions();
        SummaryObjects.reset();
        SummaryIcons.fill(nullptr);
        MapPointImages.fill(nullptr);
        QuestHooks = {};
        LevelManager = std::make_shared<TLevelManager>();
        MenuTest::TearDown();
    }

    // The start-up's world over the built game folder; a test with a data
    // folder of its own makes that instead.
    virtual void SetUpWorld() { SetUpPlayWorld(dir.str()); }
    // The set-up of the screens the test plays on (their queued pictures
    // load right after).
    virtual void SetUpScreens() = 0;

    // For tests that watch what the game does and never its picture: drawing
    // is nearly all of a headless frame's cost, so only every n-th frame is
    // drawn, unless frames are kept for looking at (then every one is).
    static void DrawOnlyWhenLookedAt(int n = 16) {
        hl::DrawEvery(std::getenv("DUSTRIDER_FRAMES") ? 1 : n);
    }

    TempDir dir;
    std::shared_ptr<TProfile> profile;

private:
    int frameMs_;
    bool withTips_;
};

// A point of the scene, clear of the planks and the buttons, on no object at all.
inline bool EmptyPoint(const THOGame& g, float& px, float& py) {
    for (int y = 200; y < 600; y += 7)
        for (int x = 60; x < 800; x += 7) {
            bool onSomething = false;
            for (const auto& o : g.level->allObjects) onSomething = onSomething || o->IsUnder(float(x), float(y));
            if (!onSomething) {
                px = float(x);
                py = float(y);
                return true;
            }
        }
    return false;
}

// How many times a sound whose path contains `file` was played.
inline int PlaysOf(const std::string& file) {
    int n = 0;
    for (const auto& s : hl::PlayedSounds())
        if (s.path.find(file) != std::string::npos) ++n;
    return n;
}

}  // namespace menus_test
