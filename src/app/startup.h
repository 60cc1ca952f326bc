// The game's composition: the start-up that creates every screen and wires
// the hooks lower layers call through, the loading sequence, and the screen
// loop's registry of screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The command line: -1 to start the game, otherwise the exit code, with
// `out` holding what to print (help, version or the complaint).
int HandleCommandLine(const std::vector<std::string>& args, std::string& out);
// Why there can be no window, from the environment (DISPLAY, WAYLAND_DISPLAY,
// SDL_VIDEODRIVER); empty when a display may be there.
std::string MissingDisplay(const char* display, const char* wayland, const char* videoDriver);
// Told the number (1 to 24) of each loading step as it ends; for tests.
extern std::function<void(int step)> LoadingStepHook;

// Globals, screens, hooks, folders, settings and display, splash, then the
// loading screen with the loading sequence.
void InitGame();
// Every screen's setup, in the order the screens depend on each other.
void LoadingSequence();
// Fills the screen loop with every screen id this build can run.
void RegisterScreens();
