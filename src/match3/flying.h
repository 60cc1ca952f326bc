// Flying cells: a copy of a whole cell (base layer, piece, obstacles) that
// flies in when a level begins, flies up when it is won and falls off when
// it is lost. While a copy flies its cell is inactive: the board neither
// draws nor updates it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "match3/types.h"

enum M3FlyType : int32_t { FLY_BeginLevel = 0, FLY_WinLevel = 1, FLY_LoseLevel = 2 };

class TM3FlyingTile : public std::enable_shared_from_this<TM3FlyingTile> {
public:
    std::weak_ptr<TM3Tile> myTile;
    float x = 0, y = 0;     // current screen position
    float x1 = 0, y1 = 0;   // start
    float x2 = 0, y2 = 0;   // end
    float mx = 0, my = 0;   // control point of the path
    float per = 0;
    float p = 0;            // eased progress, sin(90 per)
    float Rotation = 0, Scale = 0, Alpha = 0;
    int32_t DelayTime = 0;
    int32_t LifeTime = 0;
    int32_t StartTime = 0;
    int32_t typ = FLY_BeginLevel;
    int32_t isStarted = 0, isFinished = 0;

    virtual ~TM3FlyingTile() = default;
    // Updates, then draws the cell's base layer, piece (with shadow) and obstacles.
    virtual void draw();
    virtual void _updatePosition();
    virtual void _update_TYPE_BeginLevel();
    virtual void _update_TYPE_WinLevel();
    virtual void _update_TYPE_LoseLevel();
    virtual void _updateByType();
    virtual void _updatePer();
    virtual void update();
    // A level-begin copy hands the cell back and leaves the list; the others
    // stay at their end state until the list is emptied.
    virtual void Destroy();
    virtual void Start();
};
using TM3FlyingTilePtr = std::shared_ptr<TM3FlyingTile>;

// The copies in flight.
extern std::vector<TM3FlyingTilePtr> FlyingTiles;

// From (x, y) onto the cell, growing from nothing while turning once.
TM3FlyingTilePtr FlyTileBeginLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                   int32_t lifeTime);
// From the cell to (x, y), turning once while fading out.
TM3FlyingTilePtr FlyTileWinLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                 int32_t lifeTime);
// From (x, y) up a little and then down well below the screen, a quarter turn.
TM3FlyingTilePtr FlyTileLoseLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                  int32_t lifeTime);
// Every copy in list order; a copy may leave the list while being drawn.
void DrawFlyingTiles();
// Forgets every copy (the screen's preparation of the next visit); the
// cells they hid become active again.
void ClearFlyingTiles();
