// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include <string>

#include "core/app.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/sound.h"
#include "menus/main_menu.h"
#include "menus/menu_wiring.h"
#include "menus/modals.h"
#include "menus/profile_manager.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/loading.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "hiddenobject/screen/ho_screen.h"
#include "progression/caption.h"
#include "progression/level.h"
#include "progression/map_screen.h"
#include "progression/play_wiring.h"
#include "progression/shop_screen.h"
#include "progression/summary.h"
#include "match3/board_effects.h"
#include "match3/main_game.h"
#include "match3/powerup.h"
#include "shooting/screen/gnome_game.h"
#include "platform/platform.h"

// Called after each loading step with the count of steps done so far, 1 to 24; when it is unset,
// only the loading bar moves.
std::function<void(int step)> LoadingStepHook;

int HandleCommandLine(const std::vector<std::string>& args, std::string& out) {
    out.clear();
    // Returns -1 when the game should start, 0 after --help or --version with the text in out, and
    // 2 at the first unknown option. args[0] is skipped as the program name, and --debug may be
    // repeated.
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

// Returns an empty string when a window can be opened, or else the message to show. A variable
// counts as set only when it is non-null and non-empty.
std::string MissingDisplay(const char* display, const char* wayland, const char* videoDriver) {
    auto set = [](const char* v) { return v && *v; };
    // A chosen video driver is trusted; it may need neither variable.
    if (set(videoDriver) || set(display) || set(wayland)) return std::string();
    return "Dustrider needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no "
           "screen to open its window on.";
}

void LoadingSequence() {
    // Each screen's set-up is added here, in its place, as the screen exists.
    // Every numbered step moves the loading bar once, done or not yet.
    int done = 0;
    // Each step both advances the bar and reports the running count, so the count agrees with the
    // numbers at the right.
    auto step = [&done] {
        LoadingScr::AddProgress();
        if (LoadingStepHook) LoadingStepHook(++done);
    };
    Options->Setup(); step();               // 1
    GlobalSnd->setup(); step();             // 2
    MainMenu->setup(); step();              // 3
    EnterText->setup(); step();             // 4
    HOGame->setup(); step();                // 5
    PopUp->setup(); step();                 // 6
    PauseGame->setup(); step();             // 7
    ContinueGame->setup(); step();          // 8
    MainGame->Setup(); step();              // 9
    // Steps 10 and 20 only advance the bar, which keeps the total at 24.
    step();                                 // 10 DialogScreen.setup
    LevelManager->setup(); step();          // 11
    MapScreen->Setup(); step();             // 12
    TBackground::InitUniversal(); step();   // 13
    LoadCaptionImages(); step();            // 14
    LoadPowerUps(DataRoot + "data/powerups.txt"); step();  // 15
    M3Summary->Setup(); step();             // 16
    GnomeGame->Setup(); step();             // 17
    GMSummary->Setup(); step();             // 18
    ShopScreen->setup(); step();            // 19
    step();                                 // 20 Newspaper.setup
    LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt"); step();  // 21
    LoadBoardEffectImages(); step();        // 22
    // Music track 1 is decoded during loading rather than on its first play.
    GlobalSnd->_setupExctMusic(1); step();  // 23 (with the tips)
    ProfileManager->setup(); step();        // 24
    // Queued resources load after all 24 steps; only then is the loading screen hidden.
    LoadQueuedResources();
    LoadingScr::Hide();
}

void InitGame() {
    DeltaTime = TDeltaTime::Create(60);
    Mouse = std::make_shared<TMouse>();
    ProbeMarkerFiles();
    // DataRoot is a relative path, so the game has to be started from the folder that holds game/.
    DataRoot = "game/";
    GlobalSnd = std::make_shared<TGlobalSnd>();
    plat::SetWindowTitle(ReadWindowTitle());
    // 5: the screen singletons, in this order.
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
    ConnectPlayScreens();
    // Folders are created before any settings or profile file is read or written.
    CreateUserFolders();
    // Seeds the random generator from the millisecond clock, so effect variants and shake gaps
    // differ from run to run.
    plat::SeedRnd(uint32_t(plat::Millisecs()));
    Options->LoadSettings();    // 8
    // The display opens only after the settings are loaded, so it starts in the saved mode.
    Options->initScreen();
    Splash->setup();            // 9
    Splash->mainloop();
    LoadingScr::Setup();        // 10
    LoadingScr::Start();
    LoadClasses();              // 11
    LoadButtonBackImages();     // 12
    SetWindowIcon();            // 13
    PointImage = plat::LoadImage(DataRoot + "gfx/point.png");
    // MidHandleImage is only called when the image was loaded.
    if (PointImage) plat::MidHandleImage(PointImage);
    LoadingSequence();
}
