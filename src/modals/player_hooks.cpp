/*
 * Keeps the single set of player hooks the menus use. Each wrapper calls its hook when it is set,
 * and otherwise returns an empty list, an empty name or false, or does nothing.
 */
#include "core/program_state.h"
#include "modals/player_hooks.h"

TMenuProfileHooks MenuProfileHooks;

// The reset lambda assigns an empty struct, which clears every hook, so each wrapper falls back to
// its default until the hooks are filled in again.
const TStateReset kStateReset{StateLayer::Screens, [] {
    MenuProfileHooks = {};
}};

std::vector<std::string> MenuProfileNames() {
    return MenuProfileHooks.ProfileNames ? MenuProfileHooks.ProfileNames() : std::vector<std::string>{};
}

std::string MenuCurrentProfileName() {
    return MenuProfileHooks.CurrentName ? MenuProfileHooks.CurrentName() : std::string();
}

bool MenuCanContinue() { return MenuProfileHooks.CanContinue ? MenuProfileHooks.CanContinue() : false; }

void MenuSaveProfiles() {
    if (MenuProfileHooks.SaveProfiles) MenuProfileHooks.SaveProfiles();
}
