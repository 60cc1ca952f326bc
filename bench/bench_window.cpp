// The real game in a real window, played by the scripted player from the
// main menu through a few levels of each kind: frames a second, CPU of the
// whole process (the software GL's threads too), and the gaps between
// frames on each kind of screen, and the peak of resident memory over the
// whole session. Needs a display; bench/xvfb_bench.py --levels runs it
// under a fresh Xvfb. Run from the build folder (game/ beside it):
//
//   ./bench_window [--each N] [--levels L,L,...] [--seed N] [--max-seconds S]
//
// --each 1..3: that many levels of each kind (default 1: levels 15, 16, 19);
// --levels: these levels instead, in story order. The profile starts at the
// first; after each win it is moved on to the next, as if the levels in
// between had been won. Prints a table and exits 0 when every level was won.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "app/startup.h"
#include "core/globals.h"
#include "core/screen_loop.h"
#include "menus/main_menu.h"
#include "navigator.h"
#include "platform/common/keymap.h"
#include "platform/platform.h"
#include "players.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "runner.h"
#include "ui/screen.h"

using namespace playthrough;

namespace {

struct TStop {
    int code;
};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long StatusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::atol(line.c_str() + k.size());
    return 0;
}

// What one kind of screen cost while it was in front.
struct TFigures {
    std::vector<double> gapsMs;
    std::vector<double> workMs;   // frame start to present: update and the draw calls
    double wall = 0, cpu = 0;
};

double frameStart = -1, workMs = -1;

}  // namespace

// The game's present, seen on its way to SDL: the end of the frame's own
// work (update and draw calls; with a GL renderer the drawing itself is
// queued and done in the present). The game's code is linked into this
// program, so its calls land here first.
extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
    using Fn = void (*)(SDL_Renderer*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (frameStart >= 0) workMs = (WallSeconds() - frameStart) * 1000.0;
    if (real) real(r);
}

namespace {

std::string Category(const TEkran* s) {
    switch (TNavigator::LevelScreenKind(s)) {
        case ScreenMatch3: return "match-3";
        case ScreenHiddenObject: return "hidden objects";
        case ScreenGnomeGame: return "gunfight";
        default: break;
    }
    if (s && MainMenu && s == MainMenu.get()) return "main menu";
    if (s && MapScreen && s == MapScreen.get()) return "map";
    return "other screens";
}

// Game key -> an SDL key code that maps back to it.
SDL_Keycode SdlKey(int key) {
    static std::map<int, SDL_Keycode> back;
    if (back.empty()) {
        std::vector<SDL_Keycode> all = {SDLK_BACKSPACE, SDLK_TAB,    SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE,
                                        SDLK_LEFT,      SDLK_UP,     SDLK_RIGHT,  SDLK_DOWN,   SDLK_DELETE,
                                        SDLK_PAGEUP,    SDLK_PAGEDOWN, SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL,
                                        SDLK_RCTRL,     SDLK_LALT,   SDLK_RALT};
        for (SDL_Keycode k = SDLK_a; k <= SDLK_z; k++) all.push_back(k);
        for (SDL_Keycode k = SDLK_0; k <= SDLK_9; k++) all.push_back(k);
        for (SDL_Keycode k = SDLK_F1; k <= SDLK_F12; k++) all.push_back(k);
        for (SDL_Keycode k : all) back.emplace(plat::KeyFromSdl(k), k);
    }
    const auto it = back.find(key);
    return it == back.end() ? SDLK_UNKNOWN : it->second;
}

// The hands' input as the window system would bring it: events in SDL's queue.
void UseWindowInput() {
    static float px = 0, py = 0;
    TInputSink sink;
    sink.move = [](float x, float y) {
        px = x;
        py = y;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(x);
        e.motion.y = int(y);
        SDL_PushEvent(&e);
    };
    sink.button = [](int button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = Uint8(button == 2 ? SDL_BUTTON_RIGHT : button == 3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(px);
        e.button.y = int(py);
        SDL_PushEvent(&e);
    };
    sink.key = [](int key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SdlKey(key);
        SDL_PushEvent(&e);
    };
    sink.text = [](const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
        SDL_PushEvent(&e);
    };
    SetInputSink(sink);
}

std::vector<int> ParseLevels(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ','))
        if (int n = std::atoi(part.c_str()); n >= 1 && n <= 52) out.push_back(n);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Marks the levels from the profile's current one up to `target` won, as the
// prepared profile does for those before the first.
void MoveProfileTo(int target) {
    TProfile& p = *ActProfile;
    while (p.levelId < target) {
        p.Update_LevelData_Won(0, nullptr);
        p.levelId++;
    }
    p.QUEST_GetCurrentLevel();
}

void Report(const std::map<std::string, TFigures>& figures, const std::vector<std::string>& levelRows, bool ok,
            const std::string& why) {
    std::printf("%s\n\n", ok ? "every level won" : ("STOPPED: " + why).c_str());
    std::printf("%-16s %7s %7s %8s %9s %9s %9s %9s %9s %9s\n", "screen", "frames", "fps", "cpu_%", "median_ms",
                "p95_ms", "worst_ms", "over_33ms", "work_med", "work_max");
    for (const auto& [name, f] : figures) {
        if (f.gapsMs.size() < 30) continue;
        std::vector<double> g = f.gapsMs;
        std::sort(g.begin(), g.end());
        const auto over = std::count_if(g.begin(), g.end(), [](double v) { return v > 33.0; });
        std::vector<double> w = f.workMs;
        std::sort(w.begin(), w.end());
        std::printf("%-16s %7zu %7.1f %8.1f %9.1f %9.1f %9.1f %9ld %9.2f %9.2f\n", name.c_str(), g.size(),
                    double(g.size()) / f.wall, 100.0 * f.cpu / f.wall, g[g.size() / 2], g[g.size() * 95 / 100],
                    g.back(), long(over), w.empty() ? 0.0 : w[w.size() / 2], w.empty() ? 0.0 : w.back());
    }
    std::printf("\n");
    for (const auto& r : levelRows) std::printf("%s\n", r.c_str());
    std::printf("peak_mib %.1f\n", double(StatusKiB("VmHWM")) / 1024.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels = {15, 16, 19};
    uint32_t seed = 7;
    double maxSeconds = 1800;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--each" && more) {
            const int n = std::clamp(std::atoi(argv[++i]), 1, 3);
            // Each kind in a different part of the story, so regions change too.
            const std::vector<int> ho = {15, 21, 27}, m3 = {16, 22, 33}, gf = {19, 25, 32};
            levels.clear();
            for (int k = 0; k < n; k++) levels.insert(levels.end(), {ho[k], m3[k], gf[k]});
            std::sort(levels.begin(), levels.end());
        } else if (a == "--levels" && more) {
            levels = ParseLevels(argv[++i]);
        } else if (a == "--seed" && more) {
            seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--max-seconds" && more) {
            maxSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_window [--each N] [--levels L,L,...] [--seed N] [--max-seconds S]\n");
            return 2;
        }
    }
    if (levels.empty()) {
        std::fprintf(stderr, "bench_window: no level to play\n");
        return 2;
    }
    // A fresh per-user folder: never the player's own settings and saves.
    char tmpl[] = "/tmp/dustrider-window-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string home = tmpl;
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    PrepareProfile(home, "BENCH", levels.front(), 3000);

    std::map<std::string, TFigures> figures;
    std::vector<std::string> levelRows;
    size_t next = 0;   // the level being played, as an index into `levels`
    TNavigator nav("BENCH", seed,
                   TKindPlayers{MakeMatch3Player(), MakeHiddenObjectPlayer(), MakeGunfightPlayer(), MakeShopPlayer(),
                                ShopWorthVisiting});
    nav.pictureFolder.clear();
    UseWindowInput();

    const double start = WallSeconds();
    double lastWall = -1, lastCpu = 0;
    std::string lastCat;
    int won = 0;
    plat::SetPollHook([&] {
        const double wall = WallSeconds(), cpu = CpuSeconds();
        // The frame that just ended belongs to the screen that was in front.
        if (lastWall >= 0) {
            TFigures& f = figures[lastCat];
            f.gapsMs.push_back((wall - lastWall) * 1000.0);
            f.wall += wall - lastWall;
            f.cpu += cpu - lastCpu;
            if (workMs >= 0) f.workMs.push_back(workMs);
        }
        frameStart = wall;
        workMs = -1;
        lastWall = wall;
        lastCpu = cpu;
        lastCat = Category(TEkran::InputScreen);
        if (!nav.failure().empty()) throw TStop{1};
        if (wall - start > maxSeconds) throw TStop{3};
        nav.frame();
        if (nav.levelsWon() != won) {
            won = nav.levelsWon();
            const auto& recs = nav.levels();
            const auto r = std::find_if(recs.begin(), recs.end(), [&](const TLevelRecord& l) { return l.level == won; });
            char row[160];
            std::snprintf(row, sizeof row, "level %d (%s) won after %.0f s, %d attempt(s); resident %.1f MiB", won,
                          r != recs.end() ? r->kind.c_str() : "?", wall - start, r != recs.end() ? r->attempts : 0,
                          double(StatusKiB("VmRSS")) / 1024.0);
            levelRows.push_back(row);
            if (won >= levels.back()) throw TStop{0};
            while (next < levels.size() && levels[next] <= won) next++;
            if (ActProfile && next < levels.size()) MoveProfileTo(levels[next]);
        }
    });

    int code = 0;
    std::string why;
    try {
        plat::InitBackend(plat::BackendKind::Sdl);
        InitGame();
        RegisterScreens();
        Control.mainloop();
    } catch (const TStop& s) {
        code = s.code;
        why = s.code == 1 ? nav.failure() : s.code == 3 ? "out of time" : "";
    }
    plat::SetPollHook(nullptr);
    Report(figures, levelRows, code == 0, why);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    // The game's own teardown is not measured; leave at once.
    std::_Exit(code);
}
