// The program: the real window, the start-up, then the screen loop.
#include "core/app.h"
#include "core/globals.h"
#include "menus/menu_wiring.h"
#include "platform/platform.h"
#include "progression/play_wiring.h"
#include "progression/profile.h"

int main() {
    plat::InitBackend(plat::BackendKind::Sdl);
    InitGame();
    RegisterMainMenuScreen();
    RegisterQuestScreens();
    RegisterPlayScreens();
    Control.mainloop();
}
