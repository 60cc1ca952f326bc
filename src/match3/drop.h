// Pieces leaving the board: a drop falls off the bottom of the screen, an
// explode flies away from a blast point trailing flames. Both live in the
// board game's dropsList, which updates and draws them each frame; each
// removes itself from that list when it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "match3/types.h"

class TM3Drop : public std::enable_shared_from_this<TM3Drop> {
public:
    std::weak_ptr<TM3Game> myM3Game;
    std::weak_ptr<TM3Level> myM3Level;
    std::shared_ptr<TM3Chip> obj;
    std::vector<std::shared_ptr<TM3Drop>>* list = nullptr;   // the game's dropsList
    float speed = -1;
    float x = 0, y = 0;   // relative to the level origin
    float ax = 0;
    float rot = 0;

    virtual ~TM3Drop() = default;
    virtual void update();
    virtual void draw();
    // Frees the piece and leaves the list.
    virtual void Remove();
};
using TM3DropPtr = std::shared_ptr<TM3Drop>;

class TM3Explode : public TM3Drop {
public:
    std::shared_ptr<TM3Chip> chip;        // the piece once taken from its cell
    std::weak_ptr<TM3Tile> tile;
    int32_t kat = 0;
    float ay = 0;
    int32_t WaitTime = 0;
    int32_t partTime = 0;

    void update() override;
    void draw() override;
};

// Throws the cell's piece off the board (the cell forgets it).
TM3DropPtr NewM3Drop(const std::shared_ptr<TM3Tile>& t);
// Blows the cell's piece away from a point at `angle` degrees (the piece
// moves the opposite way), after `delay` ms.
TM3DropPtr NewM3Explode(const std::shared_ptr<TM3Tile>& t, float angle, int32_t delay);
