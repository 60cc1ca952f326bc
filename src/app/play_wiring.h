// The play screens (map, shop, summaries, the match-3, hidden-object and gunfight
// screens): their singletons, what the profile asks of them, and their
// places in the screen loop.
#pragma once

// Creates the singletons (start-up, before the loading sequence).
void CreatePlayScreens();
// Points the profile's story hooks at the level screens.
void ConnectPlayScreens();
// Screen-loop entries for the map and the level screens.
void RegisterPlayScreens();
// For the level screens this build lacks (hidden-object scenes, gunfights):
// offer to ride past the level.
// Leaves ids that already have a screen alone.
void RegisterMissingStoryScreens();
