#include "core/screen_loop.h"

#include <cmath>
#include <vector>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "core/userfiles.h"
#include "platform/platform.h"

std::string DataRoot = "game/";
std::string LangCode = "en";
std::string UserDir;
float FrameDelta = 1;
int ScreenId = ScreenMainMenu;
int CheatsEnabled = 0, NoSounds = 0, EditionMode = 0;
int DebugChatter = 0;
int TextEntryActive = 0;
plat::Image PointImage;
int ScaleMode = 2;
std::shared_ptr<TDeltaTime> DeltaTime;
std::shared_ptr<TMouse> Mouse;
std::shared_ptr<TGlobalSnd> GlobalSnd;
std::shared_ptr<TProfile> ActProfile;
Letterbox CurrentLetterbox;
TControl Control;

const TStateReset kStateReset{StateLayer::Core, [] {
    ClearSaveHooks();
    Control.screens.clear();
    ScreenId = ScreenMainMenu;
    ActProfile.reset();
    if (DeltaTime) DeltaTime->Destroy();
    DeltaTime.reset();
    Mouse.reset();
    GlobalSnd.reset();
}};

float Lerp(float a, float b, float t) { return (b - a) * t + a; }

float BounceOffset(float t, float amplitude, int halfWaves) {
    float angle = t * float(halfWaves * 90);
    float c = std::cos(angle * float(M_PI) / 180.f);
    c = amplitude >= 0 ? -std::fabs(c) : std::fabs(c);
    float a = amplitude;
    if (angle >= 450) a *= 0.25f;
    if (angle >= 270) a *= 0.5f;
    if (angle >= 90) a *= 0.75f;
    return a * c;
}

// ---------------------------------------------------------------- display

void SetLetterbox(float width, float height, int mode) {
    float gw = float(plat::DeviceWidth()), gh = float(plat::DeviceHeight());
    if (mode == 1) mode = ScaleMode;   // keep the current scaling, new size
    Letterbox lb;
    lb.width = width;
    lb.height = height;
    if (mode == 2) {
        float scale = std::min(gw / width, gh / height);
        float vw = gw / scale, vh = gh / scale;
        plat::SetVirtualResolution(vw, vh);
        lb.offsetX = (vw - width) / 2;
        lb.offsetY = (vh - height) / 2;
        // Margins stay drawable so wide backdrops show in them.
        plat::SetViewport(0, 0, int(std::ceil(vw)), int(std::ceil(vh)));
    } else {
        mode = 0;
        plat::SetVirtualResolution(width, height);
        plat::SetViewport(0, 0, int(std::ceil(width)), int(std::ceil(height)));
    }
    ScaleMode = mode;
    CurrentLetterbox = lb;
    plat::SetOrigin(lb.offsetX, lb.offsetY);
}

void SetScaledOrigin(float x, float y) {
    plat::SetOrigin(x + CurrentLetterbox.offsetX, y + CurrentLetterbox.offsetY);
}

namespace {

// The mode and scaling the display table gives for these settings.
void PickMode(bool fullscreen, int ratio4To3, plat::DisplayMode& m, int& scaling) {
    int dw = plat::DesktopWidth(), dh = plat::DesktopHeight();
    scaling = 2;
    if (fullscreen) {
        m = {dw, dh, true, 60};
        scaling = ratio4To3 ? 0 : 2;
    } else if (dh >= 769) {
        m = ratio4To3 ? plat::DisplayMode{1024, 768, false, 60} : plat::DisplayMode{1366, 768, false, 60};
    } else {
        m = {800, 600, false, 60};
        scaling = ratio4To3 ? 0 : 2;
    }
}

[[noreturn]] void NoDisplayExit() {
    std::string why = plat::DisplayProblem();
    plat::DebugLog("Dustrider cannot open its window" + (why.empty() ? std::string() : ": " + why) +
                   ". It needs a graphical desktop session (X11 or Wayland).");
    plat::Exit(1);
}

}  // namespace

void OpenDisplay(int fullscreen, int ratio4To3) {
    plat::DisplayMode m;
    int scaling = 2;
    PickMode(fullscreen != 0, ratio4To3, m, scaling);
    plat::DisplayMode cur = plat::CurrentMode();
    // Already full screen: only the scaling changes.
    bool reopen = !(fullscreen && cur.fullscreen);
    if (reopen && !plat::OpenGraphics(m)) {
        plat::DebugLog("the display mode could not be set");
        if (plat::CurrentMode().width <= 0) {
            // Nothing opened at all. A first window in the windowed size may
            // still work where full screen did not.
            if (!m.fullscreen) NoDisplayExit();
            PickMode(false, ratio4To3, m, scaling);
            if (!plat::OpenGraphics(m) && plat::CurrentMode().width <= 0) NoDisplayExit();
        } else if (m.fullscreen) {
            // Full screen was refused or only half made: back to a window.
            PickMode(false, ratio4To3, m, scaling);
            if (!plat::OpenGraphics(m)) plat::DebugLog("the window could not be set back either; kept as it is");
        }
    }
    // The letterbox and the pointer follow the display as it really is; a
    // size the table does not know keeps the aspect so nothing is cut off.
    plat::DisplayMode now = plat::CurrentMode();
    if (now.fullscreen != m.fullscreen || (!now.fullscreen && (now.width != m.width || now.height != m.height)))
        scaling = 2;
    SetLetterbox(1024, 768, scaling);
}

void SetWindowIcon() { plat::SetWindowIcon(DataRoot + "gfx/icon.png"); }

// ---------------------------------------------------------------- start-up pieces

void ProbeMarkerFiles() {
    CheatsEnabled = plat::FileType("cheats.txt") != 0;
    NoSounds = plat::FileType("noSounds.txt") != 0;
    EditionMode = plat::FileType("EditionMode.txt") != 0;
}

std::string ReadWindowTitle() {
    std::string path = DataRoot + "txt/" + LangCode + "/name.txt";
    auto t = plat::LoadText(path);
    if (!t) {
        plat::DebugLog("text file not found: " + path);
        return AppName;
    }
    return TrimCtl(*t);
}

void CreateUserFolders() {
    std::string app = plat::AppDataDir();
    // XDG data home may not exist yet on a fresh account.
    if (!app.empty() && plat::FileType(app) == 0) {
        std::string partial;
        for (const auto& piece : SplitString(app, "/", "", "")) {
            partial += piece + "/";
            if (!piece.empty() && plat::FileType(partial) == 0) plat::CreateDir(partial);
        }
    }
    if (plat::FileType(app + "/velmorra") == 0) plat::CreateDir(app + "/velmorra");
    UserDir = app + "/velmorra/" + AppName;
    if (plat::FileType(UserDir) == 0) plat::CreateDir(UserDir);
    // On Linux the folder belongs to the player's account; there are no
    // access lists to widen for other accounts, so the grant step is dropped.
    if (plat::FileType(UserDir + "/Data") == 0) plat::CreateDir(UserDir + "/Data");
    if (plat::FileType(UserDir + "/Profiles") == 0) plat::CreateDir(UserDir + "/Profiles");
    for (char& c : UserDir)
        if (c == '\\') c = '/';
    RemoveLeftoverSaveFiles();
}

// ---------------------------------------------------------------- per frame

namespace {
bool reloadChord = false;

std::vector<std::function<void()>>& SaveHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

bool TakeElementsReloadRequest() {
    const bool r = reloadChord;
    reloadChord = false;
    return r;
}

void DevLog(const std::string& line) {
    if (CheatsEnabled || DebugChatter) plat::DebugLog(line);
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial = path[0] == '/' ? "/" : "";
    for (const auto& piece : SplitString(path, "/", "", "")) {
        if (piece.empty()) continue;
        partial += piece + "/";
        if (plat::FileType(partial) == 0 && !plat::CreateDir(partial)) return false;
    }
    return plat::FileType(path) == 2;
}

void AddSaveHook(std::function<void()> fn) { SaveHooks().push_back(std::move(fn)); }
void ClearSaveHooks() { SaveHooks().clear(); }

void SaveAll() {
    for (auto& fn : SaveHooks()) fn();
}

void QuitGame() {
    SaveAll();
    plat::Exit(0);
}

void ToggleFullscreen() {
    TSettings* settings = CurrentSettings();
    if (!settings) return;
    settings->SwitchScreen();
    // The pointer jumps with the window, and the switch itself may take a
    // while that must not show as one long animation step.
    if (Mouse) Mouse->clear();
    if (DeltaTime) DeltaTime->OldTime = plat::Millisecs();
}

void FrameUpdate() {
    TickTimer();
    if (!Mouse) Mouse = std::make_shared<TMouse>();
    Mouse->update();
    if (GlobalSnd) GlobalSnd->update();
    if (plat::AppSuspended()) {
        if (GlobalSnd) GlobalSnd->Pause();
        while (plat::AppSuspended()) {
            plat::Cls();
            TickTimer();
            // Closing while away ends at once, without saving.
            if (plat::AppCloseRequested()) plat::Exit(0);
            plat::Flip();
        }
        if (GlobalSnd) GlobalSnd->UnPause();
    }
    // Alt + Enter: full screen <-> window the way the options screen does it,
    // so the saved setting and the options' toggles follow.
    if (plat::AltEnterHit() > 0) ToggleFullscreen();
    // Chord keys are read every frame, so a press long past never meets a
    // later modifier (an old F4 and a much later Alt + Tab must not quit).
    const bool f4 = plat::KeyHit(plat::KEY_F4) > 0;
    const bool altF4 = f4 && plat::KeyDown(plat::KEY_LALT);
    reloadChord = CheatsEnabled && plat::KeyHit(plat::KEY_O) > 0 && plat::KeyDown(plat::KEY_LCONTROL);
    if (plat::AppCloseRequested() || altF4) {
        SaveAll();
        plat::Exit(0);
    }
}

std::string ScreenshotFolder() { return plat::PicturesDir() + "/" + AppName; }

std::string SaveScreenshot() {
    int w, h;
    auto px = plat::CaptureBackBuffer(w, h);
    if (px.empty()) return std::string();
    const std::string folder = ScreenshotFolder();
    if (!MakeFolders(folder)) {
        plat::DebugLog("screenshot not saved: the folder " + folder + " could not be made");
        return std::string();
    }
    for (int n = 1; n < 100000; n++) {
        std::string name = folder + "/screenshot" + std::to_string(n) + ".png";
        if (plat::FileType(name) != 0) continue;
        if (!plat::SavePNG(name, px, w, h, 5)) {
            plat::DebugLog("screenshot not saved: " + name + " could not be written");
            return std::string();
        }
        return name;
    }
    return std::string();
}

void FrameFlip() {
    plat::ResetDrawState();
    SetScaledOrigin(0, 0);
    if (CheatsEnabled && plat::KeyDown(plat::KEY_E)) {
        plat::SetFont(plat::DefaultFont());
        std::string fps = std::to_string(DeltaTime ? DeltaTime->FPS() : 0);
        plat::SetColor(0, 0, 0);
        plat::DrawText(fps, 10, 10);
        plat::SetColor(255, 255, 255);
        plat::DrawText(fps, 9, 9);
    }
    if (Mouse) Mouse->draw();
    // F is read every frame so it never piles up, but a player typing a name
    // types an F, not a screenshot. The capture comes before the present:
    // after it the back buffer's content is undefined.
    if (plat::KeyHit(plat::KEY_F) > 0 && !TextEntryActive) SaveScreenshot();
    plat::Flip();
    plat::Cls();
}

int ScreenIdByName(const std::string& name) {
    std::string u = UpperCase(name);
    if (u == "HIDDEN-OBJECT" || u == "HO") return ScreenHiddenObject;
    if (u == "MATCH-3" || u == "M3" || u == "M-3") return ScreenMatch3;
    if (u == "GNOME-GAME" || u == "GM") return ScreenGnomeGame;
    return 0;
}

// ---------------------------------------------------------------- screen loop

bool TControl::step() {
    if (ScreenId == ScreenError) {
        plat::DebugLog("zwrocono wartosc 0 z ekranu ");
        plat::MessageBox("Dustrider", "Some bug with screen changing - lastScreen was:");
        return false;
    }
    auto it = screens.find(ScreenId);
    if (it == screens.end()) {
        // No screen returns such an id; going back to the menu keeps the
        // player in the game instead of looping on it.
        plat::DebugLog("no screen for id " + std::to_string(ScreenId) + ", back to the main menu");
        ScreenId = ScreenMainMenu;
        it = screens.find(ScreenId);
        if (it == screens.end()) return false;
    }
    ScreenId = it->second();
    return true;
}

void TControl::mainloop() {
    for (;;) {
        while (ScreenId == ScreenMainMenu) {
            if (!step()) plat::Exit(1);
        }
        if (!step()) plat::Exit(1);
    }
}
