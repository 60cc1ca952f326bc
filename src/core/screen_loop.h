// The per-frame contract shared by every screen, the display modes, the
// start-up pieces every build needs and the screen loop. The game's own
// start-up, which knows every screen, is app/startup.h.
#pragma once

#include <functional>
#include <map>
#include <string>

void CreateUserFolders();
void OpenDisplay(int fullscreen, int ratio4To3);
void SetLetterbox(float width, float height, int mode);
void SetScaledOrigin(float x, float y);
void FrameUpdate();
void FrameFlip();
void SaveAll();
[[noreturn]] void QuitGame();
// "HO", "M3", ... to the screen id a dialog condition names; 0 for none.
int ScreenIdByName(const std::string& name);
void ProbeMarkerFiles();
std::string ReadWindowTitle();
// Saves the back buffer as screenshotN.png with the first free N; returns the name.
std::string SaveScreenshot();

// Things that are saved by SaveAll, in the order they register (settings
// first, then the profiles).
void AddSaveHook(std::function<void()> fn);
void ClearSaveHooks();

// The screen loop: screen id -> what runs for it.
class TControl {
public:
    std::map<int, std::function<int()>> screens;
    // Runs one step: the entry for ScreenId, storing its result. Returns false
    // when the program must end (the error id).
    bool step();
    [[noreturn]] void mainloop();
};
extern TControl Control;
