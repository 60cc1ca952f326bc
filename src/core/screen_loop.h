// The per-frame contract shared by every screen, the display modes, the
// start-up pieces every build needs and the screen loop. The game's own
// start-up, which knows every screen, is app/startup.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

void CreateUserFolders();
void OpenDisplay(int fullscreen, int ratio4To3);
void SetLetterbox(float width, float height, int mode);
void SetScaledOrigin(float x, float y);
// The window's icon, DataRoot + "gfx/icon.png"; called after every OpenDisplay.
void SetWindowIcon();
// Full screen <-> window through the settings (saved), as Alt + Enter does.
void ToggleFullscreen();
void FrameUpdate();
void FrameFlip();
void SaveAll();
[[noreturn]] void QuitGame();
// "HO", "M3", ... to the screen id a dialog condition names; 0 for none.
int ScreenIdByName(const std::string& name);
void ProbeMarkerFiles();
std::string ReadWindowTitle();
// The player's pictures folder + "/Dustrider": where screenshots go.
std::string ScreenshotFolder();
// Saves the back buffer as screenshotN.png (first free N) in ScreenshotFolder,
// making the folder when needed; returns the path, empty when nothing was saved.
std::string SaveScreenshot();
// Makes a folder and every missing parent; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// Left Ctrl + O in this frame with cheats on (the element-file reload); true once.
bool TakeElementsReloadRequest();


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
