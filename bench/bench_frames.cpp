// One frame of each idle full screen on the headless backend (software
// drawing at 1366 x 768, the built data folder): the game's CPU per frame
// with its drawing, and the fill counter (device pixels covered per frame,
// in millions) that says how much the renderer is asked to paint.
// Run from the build folder: ./bench_frames
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "core/globals.h"
#include "core/screen_loop.h"
#include "menus/main_menu.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/screen/map_screen.h"

namespace {

// Once per process: the screens' shared pictures load only once.
void StartGame() {
    static bool started = false;
    if (started) return;
    started = true;
    plat::headless::Options o;
    o.desktopW = 1366;
    o.desktopH = 768;
    plat::headless::Init(o);
    InitGame();
}

// Runs `screen` until its entry animations are over, then measures frames.
template <class Screen>
void IdleFrames(benchmark::State& state, Screen& screen) {
    screen.prepare();
    auto frame = [&] {
        plat::Cls();
        screen.update();
        screen.draw();
        FrameFlip();
    };
    for (int i = 0; i < 600; i++) frame();
    plat::ResetFilledPixels();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        frames++;
    }
    state.counters["Mpx_per_frame"] = double(plat::FilledPixels()) / 1e6 / double(std::max<int64_t>(frames, 1));
}

void BM_MainMenuIdleFrame(benchmark::State& state) {
    StartGame();
    IdleFrames(state, *MainMenu);
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMillisecond);

void BM_MapIdleFrame(benchmark::State& state) {
    StartGame();
    IdleFrames(state, *MapScreen);
}
BENCHMARK(BM_MapIdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
