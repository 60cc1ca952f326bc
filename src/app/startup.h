// The game's composition: the start-up that creates every screen and wires
// the hooks lower layers call through, the loading sequence, and the screen
// loop's registry of screens.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command line: -1 to start the game, otherwise the exit code, with
// `out` holding what to print (help, version or the complaint).
int HandleCommandLine(const std::vector<std::string>& args, std::string& out);
// Why there can be no window, from the environment (DISPLAY, WAYLAND_DISPLAY,
// SDL_VIDEODRIVER); empty when a display may be there.
std::string MissingDisplay(const char* display, const char* wayland, const char* videoDriver);
// --self-test: start without a window, load everything, run to the main menu,
// then end. Set by HandleCommandLine.
extern int SelfTestRequested;
// Runs the self test on the headless backend with a scratch per-user folder
// (the player's own settings and profiles are never touched): 0 when the main
// menu came up with no complaint, 1 otherwise; `out` says what happened.
int RunSelfTest(std::string& out);

// The game's data folder, with a trailing slash: beside an installed program
// (<prefix>/bin/dustrider -> <prefix>/share/dustrider/game), beside a built
// one (build/dustrider -> build/game), else "game/" in the working folder.
// `exePath` is the program's own file; empty when unknown.
std::string FindDataRoot(const std::string& exePath);

// Told the number (1 to 24) of each loading step as it ends; for tests.
extern std::function<void(int step)> LoadingStepHook;

// When set, InitGame seeds the game's chance with it instead of the clock, so
// a scripted run and its replay meet the same boards.
extern std::optional<uint32_t> StartSeed;

// Globals, screens, hooks, folders, settings and display, splash, then the
// loading screen with the loading sequence.
void InitGame();
// Every screen's setup, in the order the screens depend on each other.
void LoadingSequence();
// Fills the screen loop with every screen id this build can run.
void RegisterScreens();
