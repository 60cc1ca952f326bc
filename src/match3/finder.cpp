#include "match3/finder.h"

#include "match3/chip.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/tile.h"

TM3Game* ChainMatchFinder::game_ = nullptr;
TM3Tile* ChainMatchFinder::start_ = nullptr;
TM3Level* ChainMatchFinder::level_ = nullptr;
int32_t ChainMatchFinder::limit_ = 0;
std::vector<TM3Tile*> ChainMatchFinder::result_;
std::deque<TM3Tile*> ChainMatchFinder::queue_;
std::vector<TM3Tile*> ChainMatchFinder::visited_;

namespace {

// Neighbour order of the walk (row offset, column offset); the way back
// prefers the same order, which keeps found chains repeatable.
constexpr int32_t kEight[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                  {0, 1},   {1, -1}, {1, 0},  {1, 1}};

TM3Tile* At(TM3Level* level, int32_t r, int32_t c) {
    if (!level->isPositionProper(r, c)) return nullptr;
    return level->tile[std::size_t(r)][std::size_t(c)].get();
}

}  // namespace

void ChainMatchFinder::AddTile(TM3Tile* cell, int32_t dr, int32_t dc) {
    TM3Tile* n = At(level_, cell->r + dr, cell->c + dc);
    if (!n || n->FinderInt != 0 || !n->chip) return;
    if (!n->isAvailableForPickToChain()) return;
    if (!game_->isChipMatch(n->chip, start_->chip)) return;
    n->FinderInt = cell->FinderInt + 1;
    queue_.push_back(n);
    visited_.push_back(n);
}

void ChainMatchFinder::Find() {
    start_->FinderInt = 1;
    queue_.push_back(start_);
    visited_.push_back(start_);
    while (!queue_.empty()) {
        TM3Tile* cell = queue_.front();
        queue_.pop_front();
        if (limit_ != 0 && cell->FinderInt >= limit_) {
            queue_.clear();
            break;
        }
        for (const auto& d : kEight) AddTile(cell, d[0], d[1]);
    }
}

void ChainMatchFinder::MakeList() {
    TM3Tile* best = nullptr;
    for (TM3Tile* t : visited_)
        if (!best || t->FinderInt > best->FinderInt) best = t;
    if (!best || best->FinderInt < 3) return;
    best->ozn = 1;
    result_.push_back(best);
}

bool ChainMatchFinder::CheckTile(TM3Tile* cell, int32_t dr, int32_t dc) {
    TM3Tile* n = At(level_, cell->r + dr, cell->c + dc);
    return n && n->FinderInt != 0 && n->FinderInt == cell->FinderInt - 1 && n->chip &&
           game_->isChipMatch(n->chip, start_->chip);
}

TM3Tile* ChainMatchFinder::GetLowerTile(TM3Tile* cell) {
    for (const auto& d : kEight)
        if (CheckTile(cell, d[0], d[1])) return At(level_, cell->r + d[0], cell->c + d[1]);
    return nullptr;
}

void ChainMatchFinder::FindPath() {
    if (result_.empty()) return;
    for (TM3Tile* t = GetLowerTile(result_.front()); t; t = GetLowerTile(t)) result_.push_back(t);
}

std::vector<std::shared_ptr<TM3Tile>> ChainMatchFinder::FindMatches(TM3Game* game,
                                                                    const std::shared_ptr<TM3Tile>& start,
                                                                    int32_t limit) {
    std::vector<std::shared_ptr<TM3Tile>> out;
    if (!game || !start || !start->chip || !game->level) return out;
    game_ = game;
    start_ = start.get();
    level_ = game->level.get();
    limit_ = limit;
    result_.clear();
    queue_.clear();
    visited_.clear();
    Find();
    MakeList();
    FindPath();
    out.reserve(result_.size());
    for (TM3Tile* t : result_) out.push_back(t->shared_from_this());
    game_ = nullptr;
    start_ = nullptr;
    level_ = nullptr;
    result_.clear();
    visited_.clear();
    return out;
}
