// A match-3 level: the grid of cells, the piece kinds its creator cells draw
// from, the characters standing on it, the moves and the counters of play.
// The same file format serves the shipped level files and the save of a
// level in progress ("CurrentLevel.lvl" in the profile folder).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/level_base.h"
#include "match3/kinds.h"
#include "match3/types.h"

class TRCMFile;

// Grids beyond this are a broken file, not a board: refused before allocating.
constexpr int32_t kMaxM3GridSide = 64;

class TM3Level : public TLevel, public std::enable_shared_from_this<TM3Level> {
public:
    // Screen point every board is centred on (544, 416 once Setup(32, 32) ran).
    static int32_t BoardCenterX, BoardCenterY;

    std::weak_ptr<TM3Game> myM3Game;
    std::vector<TM3ChipDataPtr> availableChips;   // null entries for ids without kind
    std::vector<TM3TilePtr> chipCreators;
    std::vector<TM3CharacterPtr> characters;
    std::vector<std::vector<TM3TilePtr>> tile;    // [row][column]
    int32_t rows = 0, cols = 0;
    int32_t width = 0, height = 0;
    float mx = 0, my = 0;                         // screen centre of cell (0, 0)
    int32_t MovesMade = 0;
    int32_t Moves = 0;
    int32_t Score = 0;
    int32_t TilesCounter = 0;
    int32_t MatchesDone = 0;
    std::array<int32_t, 4> PowerUpUse{};
    float tileW = 0, tileH = 0;

    std::shared_ptr<TM3Game> Game() const { return myM3Game.lock(); }

    // Board centre = (x, y) + half the logical screen.
    static void Setup(int32_t x, int32_t y);
    virtual bool isPositionProper(int32_t r, int32_t c) const;
    // True outside the grid or where the cell has no base layer.
    virtual bool isTileEmpty(int32_t r, int32_t c) const;
    virtual void _loadData(const TRCMFile& f);
    virtual void _loadTiles(const TRCMFile& f);
    virtual void _loadCreators(const TRCMFile& f);
    virtual void _loadCharacters(const TRCMFile& f);
    // Reads a level file (kinds are looked up in the board game's catalogues).
    virtual void Load(const std::string& path);
    // The same from text already in memory.
    virtual void LoadFromText(const std::string& text);
    virtual void _SaveData(TRCMFile& f) const;
    virtual void _SaveTiles(TRCMFile& f) const;
    virtual void _SaveCreators(TRCMFile& f) const;
    virtual void _SaveCharacters(TRCMFile& f) const;
    // Writes the level (no characters, pieces at rest) atomically; false on failure.
    virtual bool Save(const std::string& path) const;
    // The text Save writes.
    virtual std::string SaveToText() const;
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    virtual TM3TilePtr GetTileByPosition(int32_t r, int32_t c) const;
    virtual TM3TilePtr GetRouteStartTile() const;
    virtual TM3TilePtr GetRouteEndTile() const;
    virtual TM3CharacterPtr GetPlayerCharacter() const;
    virtual TM3CharacterPtr GetFirstNPCCharacter() const;
    virtual void DeleteCharacter(const TM3CharacterPtr& ch);
    virtual void InitTileArray();
    virtual void InitData();
    virtual void InitPositions();
    virtual void InitCharacters();
    // Links the marked cells from the route start to its end.
    virtual void InitTrace();
    virtual void InitTilesCounter();
    // Extra moves of the "moves" upgrade (upgrade line 6 of the profile):
    // 5, 10 or 15 for levels 1, 2, 3. The profile passes its upgrade level.
    virtual void InitMovesAdd(int32_t movesUpgradeLevel);
    virtual void Init(int32_t flag);
    virtual void InitSingleTileFrame_BasicDirections(const TM3TilePtr& t);
    virtual void InitSingleTileFrame_OutsideCorners(const TM3TilePtr& t);
    virtual void InitSingleTileFrame_InsideCorners(const TM3TilePtr& t);
    virtual void InitSingleTileFrames(const TM3TilePtr& t);
    virtual void InitFrames();
    virtual void CenterAtTile(const TM3TilePtr& t);
    virtual void CenterAtPosition(float x, float y);
    virtual void CenterMove(float dx, float dy);
    virtual void PutCharacter(const TM3CharacterPtr& ch);
    void Free() override;
    virtual std::string ToString() const;

    // Every cell, row by row.
    std::vector<TM3TilePtr> AllTiles() const;

private:
    void loadFrom(const TRCMFile& f);
};
