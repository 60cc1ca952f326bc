// Search for a possible chain: a breadth-first walk over matching pieces
// from a start cell, eight directions, each cell's FinderInt holding its
// depth. The farthest cell found (at least depth 3) and the way back to the
// start form the chain. Pieces that all touch one another inside a 2 x 2
// block never reach depth 3 and are not reported, although a player could
// chain them: the hint and the no-moves check both follow this rule.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TM3Game;
class TM3Tile;
class TM3Level;

class ChainMatchFinder {
public:
    // The chain from the farthest cell back to `start`, or empty when there
    // is none. limit 0 searches as deep as the pieces go; limit n stops at depth n.
    static std::vector<std::shared_ptr<TM3Tile>> FindMatches(TM3Game* game,
                                                             const std::shared_ptr<TM3Tile>& start,
                                                             int32_t limit);

    static void AddTile(TM3Tile* cell, int32_t dr, int32_t dc);
    static void Find();
    static void MakeList();
    static bool CheckTile(TM3Tile* cell, int32_t dr, int32_t dc);
    static TM3Tile* GetLowerTile(TM3Tile* cell);
    static void FindPath();

private:
    // Working state of one search; set by FindMatches, the links dropped at its end.
    static TM3Game* game_;
    static TM3Tile* start_;
    static TM3Level* level_;
    static int32_t limit_;
    static std::vector<TM3Tile*> result_;
    static std::deque<TM3Tile*> queue_;
    static std::vector<TM3Tile*> visited_;
};
