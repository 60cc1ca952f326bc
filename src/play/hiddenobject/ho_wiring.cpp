/*
 * Creates the hidden-object screen's singleton and plugs it into the rest of the game: a loader
 * that builds scenes from level files, profile hooks that hand a level to HOGame and fetch, free,
 * save and restore it, and the screen-table entry that runs its main loop. Each hook checks HOGame
 * or the level's type first, so before CreateHOScreen runs they do nothing, return null, or send
 * the player to the map.
 */
#include "play/hiddenobject/ho_wiring.h"

#include <memory>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/userfiles.h"
#include "hiddenobject/ho_level.h"
#include "play/hiddenobject/ho_screen.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "progression/profile.h"

void CreateHOScreen() { HOGame = std::make_shared<THOGame>(); }

void ConnectHOScreen() {
    HiddenObjectLevelLoader = [](const std::string& path) -> TLevelPtr { return LoadHiddenObjectLevel(path); };
    QuestHooks.hoCurrentLevel = []() -> TLevelPtr { return HOGame ? HOGame->level : nullptr; };
    QuestHooks.hoFreeLevel = [] {
        if (HOGame) HOGame->FreeLevel();
    };
    QuestHooks.hoSetLevel = [](const TLevelPtr& level) {
        if (!HOGame) return;
        // Anything but a scene (its file was missing) leaves the screen with
        // no level, so it sends the player back to the map.
        auto ho = std::dynamic_pointer_cast<THiddenObjectLevel>(level);
        if (!ho) plat::DebugLog("hidden object: the level handed over is no scene");
        HOGame->setLevel(ho);
    };
    // Returns false only when the level is not a scene; a failed write is reported but still
    // returns true, so the caller treats the level as handled.
    QuestHooks.hoSaveLevel = [](const TLevelPtr& level, const std::string& path) {
        auto ho = std::dynamic_pointer_cast<THiddenObjectLevel>(level);
        if (!ho) return false;
        if (!SaveHiddenObjectLevel(*ho, path))
            ReportSaveFailed("hidden object: the scene in progress could not be written to " + path);
        return true;
    };
    // Levels of any other type are skipped without a message.
    QuestHooks.hoRestoreLevel = [](const TLevelPtr& level, const std::string& path) {
        if (auto ho = std::dynamic_pointer_cast<THiddenObjectLevel>(level)) RestoreHiddenObjectProgress(*ho, path);
    };
}

void RegisterHOScreen() {
    Control.screens[ScreenHiddenObject] = []() -> int {
        // With no screen object the id falls straight through to the map.
        if (!HOGame) return ScreenMap;
        return HOGame->mainLoop();
    };
}
