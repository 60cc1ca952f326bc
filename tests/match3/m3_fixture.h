// A match-3 board without pictures: small kinds files written to a scratch
// folder and loaded through the real loaders, and levels built from cell
// records. The pointer is scripted through the headless backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "match3/chip.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "test_support.h"

namespace m3test {

// Tile 1 clean ground, 2 one layer over it, 3 two layers. Pieces 1..5 and
// the power-up pieces 19..24 (bare kinds). Obstacles: chains 1 and 2, chest 3,
// and 4, a heavy chain that leaves chain 1 behind.
inline const char* kSettings =
    "settings {\n\tsize = 64, 64\n\tChipShadowAlpha = 0.35\n\tChipShadowAdx = 3\n\tChipShadowAdy = 4\n"
    "\tisSideFallAvailable = 0\n\tisSlowFallAvailable = 0\n\tspeedFallChip = 8\n\tspeedFallAcc = 0.4\n"
    "\tspeedLandAcc = 0.5\n\tmatchType = 1\n}\n";

inline std::string TilesText() {
    return "tiles {\n\ti = 3\n"
           "\ttile1 {\n\t\tid = 1\n\t\tYoungerTile = 0\n\t}\n"
           "\ttile2 {\n\t\tid = 2\n\t\tYoungerTile = 1\n\t\tOlderTile = 3\n\t}\n"
           "\ttile3 {\n\t\tid = 3\n\t\tYoungerTile = 2\n\t}\n}\n";
}

inline std::string ChipsText() {
    std::vector<int> ids = {1, 2, 3, 4, 5, 19, 20, 21, 22, 23, 24};
    std::string s = "chips {\n\ti = " + std::to_string(ids.size()) + "\n";
    for (std::size_t k = 0; k < ids.size(); ++k)
        s += "\tchip" + std::to_string(k + 1) + " {\n\t\tid = " + std::to_string(ids[k]) +
             "\n\t\trgb = 200, 100, 50\n\t}\n";
    return s + "}\n";
}

inline std::string ObstaclesText() {
    return "obstacles {\n\ti = 4\n"
           "\tobst1 {\n\t\tid = 1\n\t\ttype = 1\n\t}\n"
           "\tobst2 {\n\t\tid = 2\n\t\ttype = 1\n\t}\n"
           "\tobst3 {\n\t\tid = 3\n\t\ttype = 2\n\t}\n"
           "\tobst4 {\n\t\tid = 4\n\t\ttype = 1\n\t\tLowerObstacle = 1\n\t}\n}\n";
}

// A level file: `rows` hold the cell records of each row, creators are (r, c).
inline std::string LevelText(const std::vector<std::vector<std::string>>& rows,
                             const std::vector<std::pair<int, int>>& creators = {},
                             const std::string& available = "1 2 3 4 5", int moves = 20) {
    const std::size_t cols = rows.empty() ? 0 : rows[0].size();
    std::string s = "level {\n\tdata {\n\t\tavailableChips = \"" + available + "\"\n\t\tsize = " +
                    std::to_string(rows.size()) + ", " + std::to_string(cols) +
                    "\n\t\tposition = 0, 0\n\t\tmoves = " + std::to_string(moves) +
                    "\n\t\ttimeString = \"00:00:00\"\n\t}\n\ttile {\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        s += "\t\trow" + std::to_string(r) + " = ";
        for (std::size_t c = 0; c < rows[r].size(); ++c) s += (c ? ", \"" : "\"") + rows[r][c] + "\"";
        s += "\n";
    }
    s += "\t}\n\tcreators {\n\t\ti = " + std::to_string(creators.size()) + "\n";
    for (std::size_t k = 0; k < creators.size(); ++k)
        s += "\t\tc" + std::to_string(k + 1) + " = " + std::to_string(creators[k].first) + ", " +
             std::to_string(creators[k].second) + "\n";
    return s + "\t}\n\tcharacters {\n\t\ti = 0\n\t}\n}\n";
}

// Rows of plain cells (base 2, no obstacles) from piece ids; 0 = empty cell.
inline std::vector<std::vector<std::string>> Pieces(const std::vector<std::vector<int>>& ids) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : ids) {
        rows.emplace_back();
        for (int id : r) rows.back().push_back("2|0 " + std::to_string(id) + "  0 0 ");
    }
    return rows;
}

template <class F>
std::string DebugOutputOf(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

class Board : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::OpenGraphics({1024, 768, false, 60});
        SetLetterbox(1024, 768, 2);
        Mouse = std::make_shared<TMouse>();
        FrameDelta = 1;
        game = std::make_shared<TM3Game>();
        game->LoadM3Settings(dir.write("settings.txt", kSettings));
        game->LoadM3Tiles(dir.write("tiles.txt", TilesText()), 0, 0);
        game->LoadM3Chips(dir.write("chips.txt", ChipsText()), 0, 0);
        game->LoadM3Obstacles(dir.write("obstacles.txt", ObstaclesText()), 0, 0);
        game->ScreenMadeMove = [this] { ++movesMade; };
        game->ProfileAddScore = [this](int m) { money += m; };
        game->ProfileLevelId = [this] { return levelId; };
        TM3Level::Setup(32, 32);
    }
    void TearDown() override {
        if (game) game->FreeLevel();
        game.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }

    TM3LevelPtr Load(const std::string& text, int initFlag = 1) {
        auto lvl = std::make_shared<TM3Level>();
        lvl->myM3Game = game;
        lvl->LoadFromText(text);
        lvl->Init(initFlag);
        game->SetLevel(lvl);
        lvl->CenterAtPosition(lvl->GetWidth() / 2, lvl->GetHeight() / 2);
        return lvl;
    }

    TM3TilePtr At(int r, int c) { return game->level->GetTileByPosition(r, c); }
    int KindAt(int r, int c) { return At(r, c)->GetMyChipId(); }

    // The pointer over the centre of cell (r, c); what the board update does
    // to find the cell under it is done here, through the cells' own test.
    void PointAt(int r, int c) {
        auto t = At(r, c);
        t->CountDrawPosition();
        plat::headless::MouseMoveTo(t->ActDrawX, t->actDrawY);
    }
    void Frame() {
        Mouse->update();
        game->oTile.reset();
        for (const auto& t : game->level->AllTiles())
            if (t->isTileActive() && t->isOver() && t->isTileValid() && t->chip) game->oTile = t;
        game->CONTROL();
    }
    // Presses on the first cell, drags through the others and lets go.
    void Drag(const std::vector<std::pair<int, int>>& path, bool release = true) {
        PointAt(path[0].first, path[0].second);
        plat::headless::MousePress(1);
        Frame();
        for (std::size_t i = 1; i < path.size(); ++i) {
            PointAt(path[i].first, path[i].second);
            Frame();
        }
        if (release) {
            plat::headless::MouseRelease(1);
            Frame();
        }
    }
    // Runs every piece's update n times, advancing the clock a frame each time.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            plat::headless::AdvanceClock(1000.0 / 60);
            for (const auto& t : game->level->AllTiles())
                if (auto p = t->chip) p->update();
        }
    }

    TempDir dir;
    TM3GamePtr game;
    int movesMade = 0;
    int money = 0;
    int levelId = 5;
};

}  // namespace m3test
