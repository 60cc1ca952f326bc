// The program: the command line, the real window, the start-up, then the
// screen loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/screen_loop.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    std::string out;
    const int code = HandleCommandLine(std::vector<std::string>(argv, argv + argc), out);
    if (code >= 0) {
        std::fputs(out.c_str(), code == 0 ? stdout : stderr);
        return code;
    }
    if (SelfTestRequested) {
        const int rc = RunSelfTest(out);
        std::fputs(out.c_str(), rc == 0 ? stdout : stderr);
        return rc;
    }
    // Without a screen the game would run unseen and never end.
    const std::string why = MissingDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                           std::getenv("SDL_VIDEODRIVER"));
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    plat::InitBackend(plat::BackendKind::Sdl);
    InitGame();
    RegisterScreens();
    Control.mainloop();
}
