// One cell of the match-3 board: up to two tile layers, at most one piece,
// a stack of obstacles, maybe a character, and the flags and marks the rules
// read. The cell also carries its own little effects (fire, light sweep,
// hover highlight) and knows how to draw itself and its part of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/kinds.h"
#include "match3/types.h"

// Route marks of a cell.
enum M3Trace : int32_t {
    TRACE_None = 0,
    TRACE_Start = 2,
    TRACE_End = 3,
};

class TM3Tile : public std::enable_shared_from_this<TM3Tile> {
public:
    // Layer 0 is the visible base, layer 1 an optional upper layer that is
    // never drawn. An empty array marks a dead (freed) cell.
    std::vector<TM3TileDataPtr> td = std::vector<TM3TileDataPtr>(2);
    std::weak_ptr<TM3Level> myM3Level;
    std::weak_ptr<TM3Game> myM3Game;
    std::shared_ptr<TM3FlyingTile> myM3FlyingTile;   // set while a copy flies: cell inactive
    float tileW = 0, tileH = 0, tileWHalf = 0, tileHHalf = 0;
    std::shared_ptr<TM3Character> character;
    std::vector<TImgPtr> MyFrames, MyFramesIn;
    std::vector<TM3ObstaclePtr> obstacles;   // bottom first; back() is the top
    TM3ChipPtr chip;
    int32_t locked = 0, isCreator = 0;
    int32_t trace = 0, traceN = 0;
    std::weak_ptr<TM3Tile> nextTile;
    int32_t state = 0;
    int32_t r = 0, c = 0;
    float drawX = 0, drawY = 0;         // centre relative to the board origin
    float ActDrawX = 0, actDrawY = 0;   // centre on the screen
    int32_t ozn = 0, FinderInt = 0;
    float oA = 0, doA = 0;
    float LightAlpha = 0, dLightAlpha = 0;
    int32_t lightUpTime = 0, startedLightUp = 0;
    int32_t FirePartTime = 0;
    float LastFirePer = 0, FirePer = 0;
    int32_t isTomahawking = 0;

    virtual ~TM3Tile() = default;

    // Cuts every link; the cell is dead afterwards.
    virtual void Free();
    // "base|piece" for the debug output, e.g. "2|05".
    virtual std::string ToString() const;

    std::shared_ptr<TM3Level> Level() const { return myM3Level.lock(); }
    std::shared_ptr<TM3Game> Game() const { return myM3Game.lock(); }

    virtual TM3ChipPtr GetMyChip() const { return chip; }
    virtual TM3TilePtr GetTileNeighbor(int32_t dr, int32_t dc) const;
    virtual int32_t GetMyChipId() const;
    virtual int32_t GetMyTileId(int32_t layer) const;
    virtual int32_t GetMyObstacleId(int32_t i) const;
    virtual std::string GetMyObstaclesString() const;
    // Cross of arm n: distance 1..n up, down, left, right (in that order per distance).
    virtual void AddTilesCross(std::vector<TM3TilePtr>& list, int32_t n) const;
    // The (2n+1) square around the cell, row by row, the cell included.
    virtual void AddTilesBoom(std::vector<TM3TilePtr>& list, int32_t n) const;
    // The cell, then every cell its power-up piece would hit.
    virtual std::vector<TM3TilePtr> GetMyPotentials();
    // The cell record of the level file: "l0|l1 piece obstacles trace locked ".
    virtual std::string GetDataToString() const;
    virtual void CountDrawPosition();

    // Drawing parts; draw() paints the tile layer, drawFrame the board's edge
    // pieces around the cell, drawPotential a power-up's reach.
    virtual void drawObstacles();
    virtual void drawPotential();
    virtual void drawLightAlpha();
    virtual void drawOver();
    virtual void drawFrame();
    virtual void drawFramein();
    virtual void draw();

    // A chest anywhere in the stack keeps blasts off the piece.
    virtual bool isChestBlocking() const;
    virtual bool isObstaclesBlocking() const { return !obstacles.empty(); }
    // Any obstacle but a chain keeps the piece out of a chain.
    virtual bool isObstaclesBlockingForChain() const;
    virtual bool isNonMatchObstacled() const;
    virtual bool isChestObstacleTop() const;
    // Empty, valid, unlocked and no character: a piece may fall in.
    virtual bool isFreeToChipFall() const;
    virtual bool isFreeToMoveChip() const;
    virtual bool isChipFreeToAnyAction() const { return obstacles.empty(); }
    virtual bool isChipMoving() const;
    virtual bool isFreeToSwapChip() const;
    // The pointer lies inside the cell shrunk by 6 pixels on every side.
    virtual bool isOver();
    // A tool may take it / a drag may add it to the chain.
    virtual bool isAvailableForPick() const;
    virtual bool isAvailableForPickToChain() const;
    // No upper tile layer.
    virtual bool isSingleTD() const;
    // 0 free, 1 blocked (obstacles or a second layer), 2 a character stands here.
    virtual int32_t isBlockedForWalk() const;
    // Active: alive and not flying away; valid: has a base tile.
    virtual bool isTileActive() const;
    virtual bool isTileValid() const;
    // The layer has nothing younger left to clear.
    virtual bool isTileCleared(int32_t layer) const;

    // Clears the finder mark; a creator cell spawns a piece when empty.
    virtual void update();
    virtual void updateEffects();
    virtual void updateLightUp();

    // A character steps in; drop 0 takes the piece away with no effect.
    virtual void SetCharacter(const std::shared_ptr<TM3Character>& ch, int32_t drop);
    virtual void SetTrace(int32_t t) { trace = t; }
    virtual void SetLocked(int32_t l) { locked = l; }
    virtual void SetTileData(const TM3TileDataPtr& kind, int32_t layer);
    // Puts a piece into the cell (null empties it) and points it here.
    virtual void SetChip(const TM3ChipPtr& newChip);
    virtual void SetTilesData(const std::string& text);
    virtual void SetObstaclesFromString(const std::string& text);
    // Parses a cell record; a record that stops early keeps the defaults.
    virtual void SetDataFromString(const std::string& text);

    // Removes the top obstacle if there is one, else drops the piece away.
    virtual void DropChip();
    // Blows the piece away from (x, y) after `delay` ms; mode 1 drops it instead.
    virtual void ExplodeChip(float x, float y, int32_t delay, int32_t mode);
    virtual void RemoveObstacle_Effect();
    // The top obstacle gives way to the one below it (with its effect).
    virtual void RemoveObstacle();

    // A match here: opens chests on the four neighbours and clears one tile
    // layer (the upper one first).
    virtual void MatchChestNeighbors();
    virtual void MatchTileData(int32_t layer, int32_t dropLast);
    virtual void MatchMyTDs();
    virtual void MatchAtMe();

    virtual void ShowOver() { doA = 1; }
    virtual void HideOver() { doA = 0; }
    // A light sweep over the cell in `delay` ms.
    virtual void LightUp(int32_t delay);

    virtual void Special_ResetTomahawk() { isTomahawking = 0; }
    // Tools and blasts: the tomahawk takes the piece and a tile layer once;
    // a blast burns the piece unless a chest guards it.
    virtual void Special_TomahawkMe();
    virtual void Special_SetupFire() { FirePer = 1; }
    virtual void Special_Boom(int32_t delay);
    virtual void Special_Dynamite(int32_t delay);
};
