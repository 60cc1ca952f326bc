// The story's dialog screen: its singleton, the level screens' hooks that
// open it, the screen objects dialog conditions name, and the profile's
// check that a remembered dialog still exists.
#pragma once

// Creates the dialog screen (start-up, with the play screens).
void CreateStoryScreens();
// Registers the level screens by id and points their dialog hooks at
// TryShowDialog; call after the level screens exist.
void ConnectStoryScreens();
