// Start-up to the first drawn frame, and the cost of one frame of the
// frame contract, on the headless backend with the built data folder.
// Run from the build folder: ./bench_startup
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

static void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        plat::headless::Init();
        InitGame();
        FrameUpdate();
        FrameFlip();
        benchmark::DoNotOptimize(plat::headless::FramesPresented());
        state.PauseTiming();
        plat::ShutdownBackend();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);  // the screens are set up once per run

static void BM_EmptyFrame(benchmark::State& state) {
    plat::headless::Init();
    OpenDisplay(0, 0);
    for (auto _ : state) {
        FrameUpdate();
        FrameFlip();
    }
    plat::ShutdownBackend();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
