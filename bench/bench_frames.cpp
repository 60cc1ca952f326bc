// One frame of each idle full screen on the headless backend (software
// drawing at 1366 x 768, the built data folder): the game's CPU per frame
// with its drawing, and the fill counter (device pixels covered per frame,
// in millions) that says how much the renderer is asked to paint. And the
// match-3 screen at its busiest, per frame: median and worst, drawn and
// game-side only (update and draw calls, nothing rasterised).
// Run from the build folder: ./bench_frames
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/startup.h"
#include "core/globals.h"
#include "core/screen_loop.h"
#include "level_check/playout.h"
#include "match3/board.h"
#include "match3/chip.h"
#include "match3/flying.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "menus/main_menu.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "play/match3/match3_screen.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"

namespace {

// Once per process: the screens' shared pictures load only once.
void StartGame() {
    static bool started = false;
    if (started) return;
    started = true;
    // Never the player's own settings and saves.
    static const std::string home =
        (std::filesystem::temp_directory_path() / ("dustrider-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    });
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

// A board late in the story: stones, cages and riders on it.
constexpr int32_t kBusyLevel = 16;

bool BoardQuiet(const TMainGame& g) {
    return g.GameState == GS_Playing && g.GameMode == GM_Normal && g.m3Game &&
           !g.m3Game->M3EVENT_SomethingIshappening && g.m3Game->chainList.empty() && !g.m3Game->holded &&
           g.m3Game->dropsList.empty() && FlyingTiles.empty();
}

// Starts the level on the match-3 screen and runs it until the board waits
// for the player; false when it cannot be played.
bool StartBusyLevel() {
    static std::shared_ptr<TProfile> profile;
    if (!profile) {
        profile = std::make_shared<TProfile>();
        profile->name = "BENCH";
    }
    profile->levelId = kBusyLevel;
    ActProfile = profile;
    if (profile->QUEST_PlayCurrentLevel() != ScreenMatch3 || !MainGame->level) return false;
    MainGame->prepare();
    for (int i = 0; i < 1200 && !BoardQuiet(*MainGame); i++) {
        plat::Cls();
        MainGame->update();
        MainGame->draw();
        FrameFlip();
    }
    return BoardQuiet(*MainGame);
}

// Lets go of the longest chain the board has: what a player's drag ends in.
bool ReleaseLongChain() {
    TM3Game& board = *MainGame->m3Game;
    auto cells = levelcheck::ChooseChain(board);
    if (cells.size() < 3) return false;
    board.level->Moves = std::max<int32_t>(board.level->Moves, 50);   // the bench never runs out
    board.chainList.clear();
    for (const auto& t : cells) board.chainList.push_back(t->chip);
    board.chainCHip = board.chainList.front();
    board.holded = 1;
    board._CONTROL_CHAIN_Released();
    return true;
}

// Times only the frames between a chain's release and the board settling:
// the pieces going, the falls, the particles and the moving counters.
void Match3BusyFrames(benchmark::State& state, bool rasterise) {
    StartGame();
    plat::headless::DrawEvery(rasterise ? 1 : 1 << 30);
    if (!StartBusyLevel()) {
        state.SkipWithError("the busy level cannot be played");
        plat::headless::DrawEvery(1);
        return;
    }
    std::vector<double> ms;
    double filled = 0;   // only the timed frames' fill
    int quietFrames = 0;
    bool failed = false;
    for (auto _ : state) {
        const bool over = MainGame->GameState != GS_Playing;
        if (over || (BoardQuiet(*MainGame) && ++quietFrames > 3)) {
            // The next chain; when the level is won, lost or stuck, the
            // same board again from the start.
            state.PauseTiming();
            quietFrames = 0;
            failed = !(!over && ReleaseLongChain()) && !(StartBusyLevel() && ReleaseLongChain());
            state.ResumeTiming();
            if (failed) break;
        }
        plat::ResetFilledPixels();
        const auto t0 = std::chrono::steady_clock::now();
        plat::Cls();
        MainGame->update();
        MainGame->draw();
        FrameFlip();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        filled += double(plat::FilledPixels());
    }
    plat::headless::DrawEvery(1);
    if (failed) {
        state.SkipWithError("no chain to release on the busy level");
        return;
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    if (rasterise) state.counters["Mpx_per_frame"] = filled / 1e6 / double(ms.size());
}

void BM_Match3BusyFrame(benchmark::State& state) { Match3BusyFrames(state, true); }
BENCHMARK(BM_Match3BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_Match3BusyGameSide(benchmark::State& state) { Match3BusyFrames(state, false); }
BENCHMARK(BM_Match3BusyGameSide)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
