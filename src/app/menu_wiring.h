// Ties the menus to the rest of the game: the players (the profile manager
// and ActProfile) on one side, the screen loop on the other.
#pragma once

// Fills the menus' player hooks from ProfileManager and ActProfile, and the
// profile manager's hooks with the screens it opens (name entry, question)
// and draws behind it (the main menu). Safe to call before the singletons
// exist: the hooks look them up when they run.
void ConnectMenusToProfiles();

// The loading screen draws the main menu's backdrop (the menu must exist
// when LoadingScr::Setup runs for it to show).
void ConnectLoadingToMenu();

// Screen id 1 of the screen loop: the main menu.
void RegisterMainMenuScreen();
