// The program: the real window, the start-up, then the screen loop.
#include "core/app.h"
#include "core/globals.h"
#include "platform/platform.h"
#include "menus/title_frame.h"

int main() {
    plat::InitBackend(plat::BackendKind::Sdl);
    InitGame();
    RegisterTitleFrame();
    Control.mainloop();
}
