// The start-up sequence and the loading sequence, in the order the game
// depends on: globals, folders, settings and display, splash, loading.
#include <string>

#include "core/app.h"
#include "core/globals.h"
#include "core/sound.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "core/timing.h"
#include "platform/platform.h"

void LoadingSequence() {
    // Each screen's set-up is added here, in its place, as the screen exists.
    GlobalSnd->setup();            // 2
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
    CreateUserFolders();
    plat::SeedRnd(uint32_t(plat::Millisecs()));
    // Windowed, wide, until the settings file is read.
    OpenDisplay(0, 0);
    plat::SetWindowIcon();
    LoadClasses();              // 11
    LoadButtonBackImages();     // 12
    LoadingSequence();
}
