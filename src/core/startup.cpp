// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include <string>

#include "core/app.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/sound.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "progression/caption.h"
#include "progression/level.h"
#include "platform/platform.h"

void LoadingSequence() {
    // Each screen's set-up is added here, in its place, as the screen exists.
    Options->Setup();              // 1
    GlobalSnd->setup();            // 2
    LevelManager->setup();         // 11
    TBackground::InitUniversal();  // 13
    LoadCaptionImages();           // 14
    LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt");  // 21
    GlobalSnd->_setupExctMusic(1); // 23 (with the tips)
    LoadQueuedResources();
}

void InitGame() {
    DeltaTime = TDeltaTime::Create(60);
    Mouse = std::make_shared<TMouse>();
    ProbeMarkerFiles();
    DataRoot = "game/";
    GlobalSnd = std::make_shared<TGlobalSnd>();
    plat::SetWindowTitle(ReadWindowTitle());
    Options = std::make_shared<TOptions>();
    CreateUserFolders();
    plat::SeedRnd(uint32_t(plat::Millisecs()));
    Options->LoadSettings();
    Options->initScreen();      // opens the display, sets the icon
    // Settings are saved first, then the profiles.
    AddSaveHook([] { Options->SaveSettings(); });
    LoadClasses();              // 11
    LoadButtonBackImages();     // 12
    LoadingSequence();
}
