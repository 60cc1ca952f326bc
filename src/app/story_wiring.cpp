#include "app/story_wiring.h"

#include <memory>

#include "core/globals.h"
#include "hiddenobject/screen/ho_screen.h"
#include "match3/screen/match3_screen.h"
#include "progression/profile.h"
#include "shooting/screen/gnome_game.h"
#include "story/dialogs.h"
#include "story/screen/dialog_screen.h"
#include "ui/screen_registry.h"

void CreateStoryScreens() { DialogScreen = std::make_shared<TDialogScreen>(); }

void ConnectStoryScreens() {
    RegisterScreenObject(ScreenHiddenObject, HOGame);
    RegisterScreenObject(ScreenMatch3, MainGame);
    RegisterScreenObject(ScreenGnomeGame, GnomeGame);
    HOStoryHooks.TryShowDialog = [](TEkran& screen, int32_t levelId, const std::string& moment) {
        TryShowDialog(screen, levelId, moment);
    };
    GnomeGameHooks.TryShowDialog = [](TEkran& fight, int32_t levelId, const std::string& when) {
        TryShowDialog(fight, levelId, when);
    };
    // A profile forgets dialogs the story no longer has; with no dialogs read
    // at all (a broken file) it keeps every id, so nothing is lost for good.
    QuestHooks.dialogExists = [](int32_t id) { return Dialogs.empty() || GetDialog(id) != nullptr; };
}
