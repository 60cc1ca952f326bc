/*
 * Creates the play screens as globals, wires the quest hooks to the match-3 main game, and
 * registers the screen-loop handlers for the match-3 and map screens. The hooks and handlers read
 * the globals each time they are called, not when they are set up. That means CreatePlayScreens
 * can run before or after the other two, but each screen must exist before the loop reaches its
 * handler.
 */
#include "progression/play_wiring.h"

#include <memory>

#include "core/app.h"
#include "core/globals.h"
#include "match3/m3level.h"
#include "match3/main_game.h"
#include "platform/platform.h"
#include "progression/map_screen.h"
#include "progression/profile.h"
#include "progression/shop_screen.h"
#include "progression/summary.h"

void CreatePlayScreens() {
    MainGame = std::make_shared<TMainGame>();
    MapScreen = std::make_shared<TMapScreen>();
    ShopScreen = std::make_shared<TShopScreen>();
    M3Summary = std::make_shared<TM3Summary>();
    GMSummary = std::make_shared<TGMSummary>();
}

void ConnectPlayScreens() {
    // Capturing nothing, each hook reaches whatever MainGame is current when it is called, so
    // creating the screens again needs no rewiring.
    QuestHooks.match3CurrentLevel = []() -> TLevelPtr { return MainGame ? MainGame->level : nullptr; };
    QuestHooks.match3FreeLevel = [] {
        if (MainGame) MainGame->FreeLevel();
    };
    QuestHooks.match3SetLevel = [](const TLevelPtr& level, const TLevelDataPtr& data) {
        // A level that is not a TM3Level, such as the plain TLevel given for a missing file, is
        // refused here and only logged.
        auto m3 = std::dynamic_pointer_cast<TM3Level>(level);
        if (!MainGame || !m3) {
            plat::DebugLog("match-3: no board to play for this level");
            return;
        }
        MainGame->SetLevel(m3, data);
    };
}

void RegisterPlayScreens() {
    Control.screens[ScreenMatch3] = []() -> int {
        // With no loaded level, the handler returns the map screen instead of running a board loop
        // on nothing.
        if (!MainGame || !MainGame->level) {
            plat::DebugLog("match-3: no level to play; back to the map");
            return ScreenMap;
        }
        return MainGame->mainLoop();
    };
    Control.screens[ScreenMap] = []() -> int {
        if (!MapScreen) return ScreenMainMenu;
        return MapScreen->mainLoop();
    };
}
