#include "match3/finder.h"

#include "match3/chip.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/tile.h"

namespace {

// Neighbour order of the walk (row offset, column offset); a fixed order
// keeps found chains repeatable.
constexpr int32_t kEight[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                  {0, 1},   {1, -1}, {1, 0},  {1, 1}};

// One search: the cells on the current path carry their 1-based place in it
// in FinderInt, so a cell is never used twice.
struct Search {
    TM3Game* game;
    TM3Level* level;
    std::shared_ptr<TM3Chip> firstPtr;
    int32_t limit;
    int32_t steps = 0;
    std::vector<TM3Tile*> path, best;

    // Whether the input would add this cell's piece after the path's last cell.
    bool CanFollow(TM3Tile* n) const {
        return n && n->FinderInt == 0 && n->chip && n->isAvailableForPickToChain() &&
               game->isChipMatch(n->chip, firstPtr);
    }

    // true once the search is over (a chain of `limit` found, or the budget spent).
    bool Walk(TM3Tile* cell) {
        path.push_back(cell);
        cell->FinderInt = int32_t(path.size());
        if (path.size() > best.size()) best = path;
        bool done = (limit > 0 && int32_t(path.size()) >= limit) || ++steps >= ChainMatchFinder::kStepBudget;
        for (const auto& d : kEight) {
            if (done) break;
            const int32_t r = cell->r + d[0], c = cell->c + d[1];
            if (!level->isPositionProper(r, c)) continue;
            TM3Tile* n = level->tile[std::size_t(r)][std::size_t(c)].get();
            if (CanFollow(n)) done = Walk(n);
        }
        cell->FinderInt = 0;
        path.pop_back();
        return done;
    }
};

}  // namespace

std::vector<std::shared_ptr<TM3Tile>> ChainMatchFinder::FindMatches(TM3Game* game,
                                                                    const std::shared_ptr<TM3Tile>& start,
                                                                    int32_t limit) {
    std::vector<std::shared_ptr<TM3Tile>> out;
    if (!game || !start || !start->chip || !game->level) return out;
    // Pressing a power-up piece sets it off instead of starting a chain.
    if (start->chip->isPowerUp() || !game->isChipAvailableAtTile(start)) return out;
    Search s{game, game->level.get(), start->chip, limit, 0, {}, {}};
    for (const auto& t : game->level->AllTiles()) t->FinderInt = 0;
    s.Walk(start.get());
    if (s.best.size() < 3) return out;
    out.reserve(s.best.size());
    for (TM3Tile* t : s.best) out.push_back(t->shared_from_this());
    return out;
}
