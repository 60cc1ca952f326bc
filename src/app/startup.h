// The game's composition: the start-up that creates every screen and wires
// the hooks lower layers call through, the loading sequence, and the screen
// loop's registry of screens.
#pragma once

// Globals, screens, hooks, folders, settings and display, splash, then the
// loading screen with the loading sequence.
void InitGame();
// Every screen's setup, in the order the screens depend on each other.
void LoadingSequence();
// Fills the screen loop with every screen id this build can run.
void RegisterScreens();
