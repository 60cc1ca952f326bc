// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include "app/startup.h"

#include <functional>
#include <string>
#include <vector>

#include "app/menu_wiring.h"
#include "app/play_wiring.h"
#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "hiddenobject/screen/ho_screen.h"
#include "match3/board_effects.h"
#include "match3/screen/match3_screen.h"
#include "match3/screen/powerup.h"
#include "menus/continue_game.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "modals/modals.h"
#include "modals/options_screen.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/caption.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "shooting/screen/gnome_game.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/loading.h"

std::function<void(int step)> LoadingStepHook;

int HandleCommandLine(const std::vector<std::string>& args, std::string& out) {
    out.clear();
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out = "Usage: dustrider [--debug]\n"
                  "A Western adventure of match-3 boards, hidden pictures and gunfights.\n\n"
                  "  --debug     write developer messages to the log (standard error)\n"
                  "  --help      show this help and exit\n"
                  "  --version   show the version and exit\n\n"
                  "Run it from the folder that holds its game/ data folder. Settings and players\n"
                  "are kept under $XDG_DATA_HOME/velmorra/Dustrider; screenshots (F) go to the\n"
                  "pictures folder, in a Dustrider folder.\n";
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
            step([] {}),   // the dialog screen
            step([] { LevelManager->setup(); }),
            step([] { MapScreen->Setup(); }),
            step([] { TBackground::InitUniversal(); }),
            step([] { LoadCaptionImages(); }),
            step([] { LoadPowerUps(DataRoot + "data/powerups.txt"); }),
            step([] { M3Summary->Setup(); }),
            step([] { GnomeGame->Setup(); }),
            step([] { GMSummary->Setup(); }),
            step([] { ShopScreen->setup(); }),
            step([] {}),   // the newspaper screen
            step([] { LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt"); }),
            step([] { LoadBoardEffectImages(); }),
            step([] { GlobalSnd->_setupExctMusic(1); }),   // the tips load with the music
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
    LoadingScr::Start();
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
    DataRoot = "game/";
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
    // SaveAll: the settings first, then every profile.
    AddSaveHook([] {
        if (Options) Options->SaveSettings();
    });
    RegisterProfileSaving();
    ConnectMenusToProfiles();
    ConnectLoadingToMenu();
    ConnectPlayScreens();
    CreateUserFolders();
    plat::SeedRnd(uint32_t(plat::Millisecs()));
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
    RegisterPlayScreens();
}
