// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include "app/startup.h"

#include <string>

#include "app/menu_wiring.h"
#include "app/play_wiring.h"
#include "core/app.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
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
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/loading.h"

void LoadingSequence() {
    // Each screen's set-up is added here, in its place, as the screen exists.
    // Every numbered step moves the loading bar once, done or not yet.
    auto step = [] { LoadingScr::AddProgress(); };
    Options->Setup(); step();               // 1
    GlobalSnd->setup(); step();             // 2
    MainMenu->setup(); step();              // 3
    EnterText->setup(); step();             // 4
    step();                                 // 5 HOGame.setup
    PopUp->setup(); step();                 // 6
    PauseGame->setup(); step();             // 7
    ContinueGame->setup(); step();          // 8
    MainGame->Setup(); step();              // 9
    step();                                 // 10 DialogScreen.setup
    LevelManager->setup(); step();          // 11
    MapScreen->Setup(); step();             // 12
    TBackground::InitUniversal(); step();   // 13
    LoadCaptionImages(); step();            // 14
    LoadPowerUps(DataRoot + "data/powerups.txt"); step();  // 15
    M3Summary->Setup(); step();             // 16
    step();                                 // 17 GnomeGame.Setup
    GMSummary->Setup(); step();             // 18
    ShopScreen->setup(); step();            // 19
    step();                                 // 20 Newspaper.setup
    LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt"); step();  // 21
    LoadBoardEffectImages(); step();        // 22
    GlobalSnd->_setupExctMusic(1); step();  // 23 (with the tips)
    ProfileManager->setup(); step();        // 24
    LoadQueuedResources();
    LoadingScr::Hide();
}

void InitGame() {
    DeltaTime = TDeltaTime::Create(60);
    Mouse = std::make_shared<TMouse>();
    ProbeMarkerFiles();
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
    ConnectLoadingToMenu();
    ConnectPlayScreens();
    CreateUserFolders();
    plat::SeedRnd(uint32_t(plat::Millisecs()));
    Options->LoadSettings();    // 8
    Options->initScreen();
    Splash->setup();            // 9
    Splash->mainloop();
    LoadingScr::Setup();        // 10
    LoadingScr::Start();
    LoadClasses();              // 11
    LoadButtonBackImages();     // 12
    LoadingSequence();
}

void RegisterScreens() {
    RegisterMainMenuScreen();
    RegisterQuestScreens();
    RegisterPlayScreens();
}
