/*
 * Fills the hook tables of the menus, the profile manager and the loading screen with lambdas, and
 * gives the main menu its entry in the screen loop. Each lambda looks up its global
 * (ProfileManager, ActProfile, MainMenu, EnterText, PopUp) only when it runs, and does nothing,
 * returns an empty value or logs a line when that global is null. So the wiring may run in any
 * order with the singletons' creation.
 */
#include "app/menu_wiring.h"

#include "core/screen_loop.h"
#include "core/globals.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "modals/modals.h"
#include "modals/player_hooks.h"
#include "progression/profile.h"
#include "ui/loading.h"

void ConnectMenusToProfiles() {
    MenuProfileHooks.ProfileNames = [] {
        std::vector<std::string> names;
        if (ProfileManager)
            for (const auto& p : ProfileManager->profiles)
                if (p) names.push_back(p->name);
        return names;
    };
    MenuProfileHooks.CurrentName = [] { return ActProfile ? ActProfile->name : std::string(); };
    MenuProfileHooks.CreateStartProfile = [](const std::string& name) {
        if (!ProfileManager) {
            plat::DebugLog("no profile manager: no start profile made");
            return;
        }
        // A null result leaves ActProfile as it was; the profiles are saved either way.
        if (TProfilePtr p = ProfileManager->CreateStartProfile(name)) ActProfile = p;
        ProfileManager->saveProfiles();
    };
    // No player means nothing to continue; otherwise the profile's int answer becomes a bool.
    MenuProfileHooks.CanContinue = [] { return ActProfile && ActProfile->CanContinue() != 0; };
    MenuProfileHooks.SaveProfiles = [] {
        if (ProfileManager) ProfileManager->saveProfiles();
    };
    MenuProfileHooks.RunProfileManager = [](TEkran&) {
        if (ProfileManager) ProfileManager->mainloop();
        else plat::DebugLog("no profile manager to open");
    };
    MenuProfileHooks.ExportProfile = [] {
        if (!ActProfile) return;
        const std::string file = ActProfile->Export();
        // An empty file name from Export is taken as a failed export.
        plat::DebugLog(file.empty() ? std::string("the profile export failed") : "profile exported to " + file);
    };

    ProfileManagerHooks.drawBackdrop = [] {
        if (MainMenu) MainMenu->draw();
    };
    ProfileManagerHooks.enterText = [](TEkran* caller, const std::string& initial) {
        // Without the name-entry screen the typed answer is an empty string.
        if (!EnterText) return std::string();
        return EnterText->mainloop(caller, initial, std::string(), 0);
    };
    ProfileManagerHooks.popUpAsk = [](TEkran* caller, const std::string& question) {
        return int32_t(PopUpAsk(caller, question));
    };
}

void ConnectLoadingToMenu() {
    LoadingHooks.setupBackdrop = [] {
        if (MainMenu) MainMenu->SetupForLoadingScreen();
    };
    LoadingHooks.drawBackdrop = [](bool withShadow) {
        if (!MainMenu) return;
        MainMenu->_drawBackdrop();
        // The shadow goes between backdrop and stripes only when asked; the stripes are always
        // drawn last.
        if (withShadow) MainMenu->_drawShadow(0);
        MainMenu->_drawStripes(1);
    };
}

void RegisterMainMenuScreen() {
    Control.screens[ScreenMainMenu] = [] {
        if (!MainMenu) {
            plat::DebugLog("no main menu to run");
            // Without a menu the loop is sent to the error screen.
            return int(ScreenError);
        }
        return MainMenu->mainLoop();
    };
}
