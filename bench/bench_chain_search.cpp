// The possible-chain search on full boards: the unlimited search the hint
// runs (every piece one kind, so the search walks the whole board), the
// no-moves check on typical boards (six kinds at random) and on a board where
// no chain exists (every start is tried).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "match3/board.h"
#include "match3/hint.h"
#include "match3/m3level.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// A game with bare kinds (no pictures) and an n x n board whose piece at
// (r, c) is kindAt(r, c).
template <class F>
TM3GamePtr MakeBoard(int n, F kindAt) {
    auto game = std::make_shared<TM3Game>();
    game->tileW = game->tileH = 64;
    auto ground = std::make_shared<TM3TileData>();
    ground->id = 1;
    game->tilesList.push_back(ground);
    for (int id = 1; id <= 6; ++id) {
        auto k = std::make_shared<TM3ChipData>();
        k->id = id;
        game->chipsList.push_back(k);
    }
    std::string text = "level {\n\tdata {\n\t\tavailableChips = \"1 2 3 4 5 6\"\n\t\tsize = " +
                       std::to_string(n) + ", " + std::to_string(n) + "\n\t\tmoves = 20\n\t}\n\ttile {\n";
    for (int r = 0; r < n; ++r) {
        text += "\t\trow" + std::to_string(r) + " = ";
        for (int c = 0; c < n; ++c)
            text += std::string(c ? ", " : "") + "\"1|0 " + std::to_string(kindAt(r, c)) + "  0 0 \"";
        text += "\n";
    }
    text += "\t}\n}\n";
    auto level = std::make_shared<TM3Level>();
    level->myM3Game = game;
    level->LoadFromText(text);
    level->Init(1);
    game->SetLevel(level);
    return game;
}

void BM_UnlimitedSearchOneKind9x9(benchmark::State& state) {
    plat::headless::Init();
    auto game = MakeBoard(9, [](int, int) { return 1; });
    for (auto _ : state) {
        auto pack = game->FindHint(0);
        if (!pack || pack->list.size() < 3) state.SkipWithError("no chain found");
        benchmark::DoNotOptimize(pack);
    }
    game->FreeLevel();
    plat::ShutdownBackend();
}
BENCHMARK(BM_UnlimitedSearchOneKind9x9);

void BM_AnyMoveOnTypicalBoards9x9(benchmark::State& state) {
    plat::headless::Init();
    // Sixteen boards of six kinds dealt at random (the same ones every run),
    // as a level starts; each asked in turn.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> kind(1, 6);
    std::vector<TM3GamePtr> boards;
    for (int b = 0; b < 16; ++b) boards.push_back(MakeBoard(9, [&](int, int) { return kind(rng); }));
    int withChain = 0;
    for (auto& g : boards) withChain += g->FindAnyMove() != nullptr;
    if (withChain == 0) state.SkipWithError("no board has a chain");
    state.counters["boards_with_a_chain"] = withChain;
    size_t next = 0;
    for (auto _ : state) {
        auto pack = boards[next++ % boards.size()]->FindAnyMove();
        benchmark::DoNotOptimize(pack);
    }
    for (auto& g : boards) g->FreeLevel();
    plat::ShutdownBackend();
}
BENCHMARK(BM_AnyMoveOnTypicalBoards9x9);

void BM_NoMoveCheckWithoutAnyChain9x9(benchmark::State& state) {
    plat::headless::Init();
    // Six kinds laid out so that no kind ever has two touching pieces in a
    // row of three: every start is tried and fails.
    auto game = MakeBoard(9, [](int r, int c) { return 1 + (c % 3) + 3 * (r % 2); });
    for (auto _ : state) {
        auto pack = game->FindAnyMove();
        if (pack) state.SkipWithError("unexpected chain");
        benchmark::DoNotOptimize(pack);
    }
    game->FreeLevel();
    plat::ShutdownBackend();
}
BENCHMARK(BM_NoMoveCheckWithoutAnyChain9x9);

}  // namespace

BENCHMARK_MAIN();
