// The program: the real window, the start-up, then the screen loop.
#include "app/startup.h"
#include "core/screen_loop.h"
#include "platform/platform.h"

int main() {
    plat::InitBackend(plat::BackendKind::Sdl);
    InitGame();
    RegisterScreens();
    Control.mainloop();
}
