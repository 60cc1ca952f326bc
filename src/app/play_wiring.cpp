#include "app/play_wiring.h"

#include <memory>

#include "app/story_wiring.h"
#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/textfile.h"
#include "hiddenobject/screen/ho_wiring.h"
#include "match3/m3level.h"
#include "match3/screen/match3_screen.h"
#include "modals/modals.h"
#include "platform/platform.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "shooting/gnome_level.h"
#include "shooting/screen/gnome_game.h"

void CreatePlayScreens() {
    MainGame = std::make_shared<TMainGame>();
    MapScreen = std::make_shared<TMapScreen>();
    ShopScreen = std::make_shared<TShopScreen>();
    M3Summary = std::make_shared<TM3Summary>();
    GMSummary = std::make_shared<TGMSummary>();
    CreateHOScreen();
    GnomeGame = std::make_shared<TGnomeGame>();
    CreateStoryScreens();
}

void ConnectPlayScreens() {
    ConnectHOScreen();
    QuestHooks.match3CurrentLevel = []() -> TLevelPtr { return MainGame ? MainGame->level : nullptr; };
    QuestHooks.match3FreeLevel = [] {
        if (MainGame) MainGame->FreeLevel();
    };
    QuestHooks.match3SetLevel = [](const TLevelPtr& level, const TLevelDataPtr& data) {
        auto m3 = std::dynamic_pointer_cast<TM3Level>(level);
        if (!MainGame || !m3) {
            plat::DebugLog("match-3: no board to play for this level");
            return;
        }
        MainGame->SetLevel(m3, data);
    };
    QuestHooks.gnomeSetLevelFromFile = [](const std::string& path) {
        if (!GnomeGame) return;
        std::string problem;
        GnomeGame->SetLevel(LoadGnomeLevel(path, &problem));
        if (!GnomeGame->Level) GnomeGame->LevelProblem = path + ": " + problem;
    };
    GnomeGameHooks.RunPause = [](TEkran& fight) -> int32_t { return PauseGame ? PauseGame->mainLoop(&fight) : 0; };
    ConnectStoryScreens();
}

void RegisterPlayScreens() {
    Control.screens[ScreenMatch3] = []() -> int {
        if (!MainGame || !MainGame->level) {
            plat::DebugLog("match-3: no level to play; back to the map");
            return ScreenMap;
        }
        return MainGame->mainLoop();
    };
    Control.screens[ScreenGnomeGame] = []() -> int {
        if (!GnomeGame) return ScreenMap;
        return GnomeGame->mainloop();
    };
    Control.screens[ScreenMap] = []() -> int {
        if (!MapScreen) return ScreenMainMenu;
        return MapScreen->mainLoop();
    };
    RegisterHOScreen();
    RegisterMissingStoryScreens();
}

namespace {

// Screens of the story that this build does not have yet. Each is replaced
// by the real screen's registration when it exists; until then the story
// stays playable: the newspaper's only job is to lead on into the story, and
// a level no screen can play may be ridden past (the player is asked, over
// the map).
int StoryScreenMissing(int id) {
    if (!ActProfile) return ScreenMainMenu;
    if (id == ScreenNewspaper)
        return ActProfile->levelId > TProfile::kStoryLevels ? ActProfile->QUEST_FinishGame() : ActProfile->QUEST_PlayCurrentLevel();
    plat::DebugLog("no screen for level " + std::to_string(ActProfile->levelId) + " yet");
    const std::string question = ResolveTextRef("[txt/#LANG#/trail.txt|1]", DataRoot);
    // The question is asked over the map, shown as it stands (not faded out).
    if (MapScreen) {
        MapScreen->prepare();
        MapScreen->fade = MapScreen->dFade = 0;
    }
    if (PopUp && PopUpAsk(MapScreen.get(), question) == 1) {
        // Ridden past counts as passed, so the map shows the road taken.
        ActProfile->Update_LevelData_Won(0, nullptr);
        return ActProfile->QUEST_GetNextLevel();
    }
    return ScreenMap;
}

}  // namespace

void RegisterMissingStoryScreens() {
    for (int id : {int(ScreenNewspaper), int(ScreenHiddenObject), int(ScreenGnomeGame)})
        if (!Control.screens.count(id)) Control.screens[id] = [id] { return StoryScreenMissing(id); };
}
