// libFuzzer target for the match-3 level files (a level of the story or a
// board saved in progress): arbitrary bytes are read as a level against a
// small set of kinds, the board is built from it as a level start does, and
// its save is read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "match3/board.h"
#include "match3/m3level.h"

namespace {

const char* kSettings =
    "settings {\n\tsize = 64, 64\n\tChipShadowAlpha = 0.35\n\tChipShadowAdx = 3\n\tChipShadowAdy = 4\n"
    "\tisSideFallAvailable = 0\n\tisSlowFallAvailable = 0\n\tspeedFallChip = 8\n\tspeedFallAcc = 0.4\n"
    "\tspeedLandAcc = 0.5\n\tmatchType = 1\n}\n";
const char* kTiles =
    "tiles {\n\ti = 3\n\ttile1 {\n\t\tid = 1\n\t\tYoungerTile = 0\n\t}\n"
    "\ttile2 {\n\t\tid = 2\n\t\tYoungerTile = 1\n\t\tOlderTile = 3\n\t}\n"
    "\ttile3 {\n\t\tid = 3\n\t\tYoungerTile = 2\n\t}\n}\n";
const char* kChips =
    "chips {\n\ti = 6\n\tchip1 {\n\t\tid = 1\n\t}\n\tchip2 {\n\t\tid = 2\n\t}\n\tchip3 {\n\t\tid = 3\n\t}\n"
    "\tchip4 {\n\t\tid = 4\n\t}\n\tchip5 {\n\t\tid = 5\n\t}\n\tchip6 {\n\t\tid = 19\n\t}\n}\n";
const char* kObstacles =
    "obstacles {\n\ti = 4\n\tobst1 {\n\t\tid = 1\n\t\ttype = 1\n\t}\n\tobst2 {\n\t\tid = 2\n\t\ttype = 1\n\t}\n"
    "\tobst3 {\n\t\tid = 3\n\t\ttype = 2\n\t}\n\tobst4 {\n\t\tid = 4\n\t\ttype = 1\n\t\tLowerObstacle = 1\n\t}\n}\n";

std::shared_ptr<TM3Game> Game() {
    static std::shared_ptr<TM3Game> game = [] {
        fuzz::Init();
        auto g = std::make_shared<TM3Game>();
        g->LoadM3Settings(fuzz::WriteScratch("m3/settings.txt", kSettings));
        g->LoadM3Tiles(fuzz::WriteScratch("m3/tiles.txt", kTiles), 0, 0);
        g->LoadM3Chips(fuzz::WriteScratch("m3/chips.txt", kChips), 0, 0);
        g->LoadM3Obstacles(fuzz::WriteScratch("m3/obstacles.txt", kObstacles), 0, 0);
        TM3Level::Setup(32, 32);
        M3Game = g;
        return g;
    }();
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto game = Game();
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto level = std::make_shared<TM3Level>();
    level->myM3Game = game;
    level->LoadFromText(text);
    level->Init(1);
    game->SetLevel(level);
    const std::string saved = level->SaveToText();
    game->FreeLevel();

    // A saved board reads back and saves the same.
    auto again = std::make_shared<TM3Level>();
    again->myM3Game = game;
    again->LoadFromText(saved);
    fuzz::Require(again->rows == level->rows && again->cols == level->cols);
    fuzz::Require(again->SaveToText() == saved);
    return 0;
}
