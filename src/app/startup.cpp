// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include "app/startup.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/menu_wiring.h"
#include "app/news_wiring.h"
#include "app/play_wiring.h"
#include "app/tips_wiring.h"
#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/program_state.h"
#include "core/sound.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "play/hiddenobject/ho_screen.h"
#include "match3/board_effects.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "menus/continue_game.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "modals/modals.h"
#include "modals/options_screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/caption.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "play/shooting/gnome_game.h"
#include "story/screen/dialog_screen.h"
#include "story/screen/newspaper.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/loading.h"

std::function<void(int step)> LoadingStepHook;
std::optional<uint32_t> StartSeed;
int SelfTestRequested = 0;

namespace {

// Where an installed program's data lies from its own folder (the install
// rules say; bin/ and share/ by default).
#ifdef DUSTRIDER_DATA_FROM_BIN
const char* const kDataFromBin = DUSTRIDER_DATA_FROM_BIN;
#else
const char* const kDataFromBin = "../share/dustrider/game/";
#endif

// A data folder has at least the data tables and the pictures.
bool LooksLikeDataFolder(const std::string& dir) {
    return plat::FileType(dir + "data") == 2 && plat::FileType(dir + "gfx") == 2;
}

}  // namespace

std::string FindDataRoot(const std::string& exePath) {
    const std::string local = "game/";
    std::vector<std::string> candidates;
    if (const size_t slash = exePath.rfind('/'); slash != std::string::npos) {
        const std::string bin = exePath.substr(0, slash + 1);
        candidates.push_back(bin + kDataFromBin);
        candidates.push_back(bin + "game/");
    }
    for (const auto& c : candidates) {
        if (!LooksLikeDataFolder(c)) continue;
        std::string dir = plat::RealPath(c);
        if (dir.empty() || dir.back() != '/') dir += '/';
        // The working folder's own game/ keeps its short name in messages.
        if (LooksLikeDataFolder(local) && plat::RealPath(local) == plat::RealPath(c)) return local;
        return dir;
    }
    return local;
}

int HandleCommandLine(const std::vector<std::string>& args, std::string& out) {
    out.clear();
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out = "Usage: dustrider [--debug] [--self-test]\n"
                  "A Western adventure of match-3 boards, hidden pictures and gunfights.\n\n"
                  "  --debug      write developer messages to the log (standard error)\n"
                  "  --self-test  load everything without a window, run to the main menu and\n"
                  "               exit (0 when it got there); your players are not touched\n"
                  "  --help       show this help and exit\n"
                  "  --version    show the version and exit\n\n"
                  "The game finds its data beside the program (../share/dustrider/game when\n"
                  "installed, game/ next to a built one), else in game/ of the working folder.\n"
                  "Settings and players are kept under $XDG_DATA_HOME/velmorra/Dustrider;\n"
                  "screenshots (F) go to the pictures folder, in a Dustrider folder.\n";
            return 0;
        }
        if (a == "--version") {
            out = AppName + " " + AppVersion + "\n";
            return 0;
        }
        if (a == "--debug") {
            DebugChatter = 1;
            continue;
        }
        if (a == "--self-test") {
            SelfTestRequested = 1;
            continue;
        }
        out = "dustrider: unknown option '" + a + "'\nTry 'dustrider --help'.\n";
        return 2;
    }
    return -1;
}

std::string MissingDisplay(const char* display, const char* wayland, const char* videoDriver) {
    auto set = [](const char* v) { return v && *v; };
    // A chosen video driver is trusted; it may need neither variable.
    if (set(videoDriver) || set(display) || set(wayland)) return std::string();
    return "Dustrider needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no "
           "screen to open its window on.";
}

namespace {

// The loading sequence as separate pieces, so they can run between the
// splash's frames (while its picture stands still) as well as under the
// loading screen. The first piece readies the loading screen itself.
class TLoader {
public:
    TLoader() {
        // The settings and the sounds come before every screen, which plays
        // sounds at the player's volume; the profile manager comes last,
        // since the player it picks is played with everything above. A step
        // whose screen this build lacks still moves the loading bar, so the
        // bar fills the same whatever is missing.
        pieces_ = {
            [] { LoadingScr::Setup(); },
            [] {
                LoadClasses();
                LoadButtonBackImages();
                SetWindowIcon();
                PointImage = plat::LoadImage(DataRoot + "gfx/point.png");
                if (PointImage) plat::MidHandleImage(PointImage);
            },
            step([] { Options->Setup(); }),
            step([] { GlobalSnd->setup(); }),
            step([] { MainMenu->setup(); }),
            step([] { EnterText->setup(); }),
            step([] { HOGame->setup(); }),
            step([] { PopUp->setup(); }),
            step([] { PauseGame->setup(); }),
            step([] { ContinueGame->setup(); }),
            step([] { MainGame->Setup(); }),
            step([] { DialogScreen->setup(); }),
            step([] { LevelManager->setup(); }),
            step([] { MapScreen->Setup(); }),
            step([] { TBackground::InitUniversal(); }),
            step([] { LoadCaptionImages(); }),
            step([] { LoadPowerUps(DataRoot + "data/powerups.txt"); }),
            step([] { M3Summary->Setup(); }),
            step([] { GnomeGame->Setup(); }),
            step([] { GMSummary->Setup(); }),
            step([] { ShopScreen->setup(); }),
            step([] { Newspaper->setup(); }),
            step([] { LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt"); }),
            step([] { LoadBoardEffectImages(); }),
            // The tips use the dialog heroes and bubbles, so they come after them.
            step([] {
                GlobalSnd->_setupExctMusic(1);
                LoadTips();
            }),
            step([] { ProfileManager->setup(); }),
        };
    }
    // Runs the next piece: a step of the sequence, else one queued picture.
    // False when nothing was left.
    bool runOne() {
        if (next_ < pieces_.size()) {
            pieces_[next_++]();
            return true;
        }
        return LoadNextQueuedResource();
    }
    bool screenReady() const { return next_ > 0; }
    bool done() const { return next_ >= pieces_.size() && ResourceQueue.empty(); }

private:
    std::function<void()> step(std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            fn();
            LoadingScr::AddProgress();
            if (LoadingStepHook) LoadingStepHook(++done_);
        };
    }
    std::vector<std::function<void()>> pieces_;
    size_t next_ = 0;
    int done_ = 0;
};

// The loading screen over whatever is still left to load, then its exit.
void RunLoadingScreen(TLoader& loader) {
    LoadingScr::quiet = false;
    if (!loader.screenReady()) loader.runOne();
    // Loading goes on while the screen fades in.
    LoadingScr::Start([&loader] { return loader.runOne(); });
    while (loader.runOne()) {}
    LoadingScr::Hide();
}

}  // namespace

void LoadingSequence() {
    TLoader loader;
    loader.runOne();   // the loading screen's own pictures
    RunLoadingScreen(loader);
}

void InitGame() {
    DeltaTime = TDeltaTime::Create(60);
    Mouse = std::make_shared<TMouse>();
    ProbeMarkerFiles();
    DataRoot = FindDataRoot(plat::ExecutablePath());
    if (!LooksLikeDataFolder(DataRoot))
        plat::DebugLog("the game's data folder was not found beside the program (" + plat::ExecutablePath() +
                       ") nor in the working folder (" + plat::CurrentDir() + "/game)");
    GlobalSnd = std::make_shared<TGlobalSnd>();
    plat::SetWindowTitle(ReadWindowTitle());
    // Every screen object exists before any hook is wired or any set-up
    // runs, so a hook may name any screen.
    Options = std::make_shared<TOptions>();
    ProfileManager = std::make_shared<TProfileManager>();
    Splash = std::make_shared<TSplash>();
    MainMenu = std::make_shared<TMainMenu>();
    EnterText = std::make_shared<TEnterText>();
    PopUp = std::make_shared<TPopUp>();
    ContinueGame = std::make_shared<TContinueGame>();
    PauseGame = std::make_shared<TPauseGame>();
    CreatePlayScreens();
    CreateNewsScreens();
    // SaveAll: the settings first, then every profile.
    AddSaveHook([] {
        if (Options) Options->SaveSettings();
    });
    RegisterProfileSaving();
    ConnectMenusToProfiles();
    ConnectLoadingToMenu();
    ConnectPlayScreens();
    ConnectNewsScreens();
    ConnectTips();
    CreateUserFolders();
    plat::SeedRnd(StartSeed ? *StartSeed : uint32_t(plat::Millisecs()));
    // The settings decide the display mode, so they are read before the
    // window opens; the styles and button plates come before any element file.
    Options->LoadSettings();
    Options->initScreen();
    Splash->setup();
    // Loading goes on behind the splash while its picture stands; every
    // step and queued picture still counts on the loading screen's bar.
    TLoader loader;
    LoadingScr::quiet = true;
    LoadingProgressHook = [] { LoadingScr::AddProgress(); };
    Splash->background = [&loader] { return loader.runOne(); };
    Splash->mainloop();
    Splash->background = nullptr;
    // Shown once a run: its full-screen pictures need not stay in memory.
    Splash->images.clear();
    if (loader.done()) {
        // Nothing left to wait for: no loading screen, and the menu comes out
        // of the black the splash ended on.
        LoadingProgressHook = nullptr;
        LoadingScr::quiet = false;
        LoadingScr::loadingAlpha = 0;
        if (MainMenu) MainMenu->FirstStart = 0;
    } else {
        RunLoadingScreen(loader);
    }
}

void RegisterScreens() {
    RegisterMainMenuScreen();
    RegisterQuestScreens();
    RegisterNewsScreens();
    RegisterPlayScreens();
}

int RunSelfTest(std::string& out) {
    // A scratch per-user folder, so the run neither reads nor changes the
    // player's settings and profiles.
    std::string scratch = (std::filesystem::temp_directory_path() / "dustrider-selftest-XXXXXX").string();
    std::vector<char> buf(scratch.begin(), scratch.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) {
        out = "self test: no scratch folder could be made in " + std::filesystem::temp_directory_path().string() + "\n";
        return 1;
    }
    scratch = buf.data();
    plat::headless::Options opts;
    // A small screen and long frames keep the run short.
    opts.desktopW = 1024;
    opts.desktopH = 768;
    opts.userDir = scratch;
    plat::headless::Init(opts);
    plat::headless::SetFrameMs(50);
    constexpr int kFrameLimit = 4000;
    bool reached = false;
    int code = 1;
    std::function<void()> watch = [&] {
        if (MainMenu && MainMenu->per == 1 && MainMenu->alpha == 1 && MainMenu->fade == 0) {
            reached = true;
            plat::Exit(0);
        }
        if (plat::headless::FramesPresented() > kFrameLimit) plat::Exit(1);
        plat::headless::AtFrame(plat::headless::FramesPresented() + 1, watch);
    };
    try {
        InitGame();
        RegisterScreens();
        plat::headless::AtFrame(plat::headless::FramesPresented() + 1, watch);
        Control.mainloop();
    } catch (const plat::headless::ExitCalled& e) {
        code = e.code;
    }
    std::ostringstream o;
    o << "data folder: " << DataRoot << "\n";
    const auto& boxes = plat::headless::MessageBoxes();
    for (const auto& b : boxes) o << "message: " << b << "\n";
    const bool ok = reached && code == 0 && boxes.empty();
    o << (reached ? "the main menu came up after " + std::to_string(plat::headless::FramesPresented()) + " frames"
                  : "the main menu did not come up (exit " + std::to_string(code) + ")")
      << "\n" << (ok ? "self test passed" : "self test FAILED") << "\n";
    out = o.str();
    ResetProgramState();
    plat::ShutdownBackend();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return ok ? 0 : 1;
}
