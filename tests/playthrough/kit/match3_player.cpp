// The match-3 brain: waits for a still board, drags the chain the level
// checker's player would pick (through the board's own chain search), sets
// off power-up pieces (a press, no move), clicks through tutorial tips, and
// reaches for a tool from the lower panel when the moves left will not do
// the work left, or when no chain is left at all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/timing.h"
#include "level_check/playout.h"
#include "match3/board.h"
#include "match3/chip.h"
#include "match3/finder.h"
#include "match3/flying.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "tip_clicks.h"
#include "players.h"
#include "progression/profile.h"
#include "progression/screen/caption.h"

namespace playthrough {

namespace {

// The tutorial board counts no moves.
constexpr int32_t kFreeMovesLevel = 2;
// Nothing to press up there: between the move counter and the menu button.
constexpr TPoint kQuietSpot{340, 30};
// A released chain takes a frame or two to set the board moving.
constexpr int kQuietFramesBeforeMove = 3;
// Moves between two tools, so one bad stretch does not empty the stock.
constexpr int kMovesBetweenTools = 3;
// The last moves, when every tool in stock is worth a try.
constexpr int32_t kLastMoves = 3;
// Clearing steps a very good chain takes off the board.
constexpr int kGoodMoveWork = 6;

TPoint CellPoint(const TM3Level& level, const TM3Tile& t) { return {level.mx + t.drawX, level.my + t.drawY}; }

// Clearing steps a cell still needs: its base layer's younger kinds, its
// upper layer (which goes altogether at its last step) and its obstacles.
int CellWork(const TM3Tile& t) {
    if (!t.isTileValid()) return 0;
    int w = 0;
    if (!t.td.empty())
        for (auto k = t.td[0] ? t.td[0]->Younger() : nullptr; k; k = k->Younger()) ++w;
    if (t.td.size() > 1 && t.td[1]) {
        ++w;
        for (auto k = t.td[1]->Younger(); k; k = k->Younger()) ++w;
    }
    return w + int(t.obstacles.size());
}

int BoardWork(const TM3Level& level) {
    int w = 0;
    for (const auto& t : level.AllTiles())
        if (t) w += CellWork(*t);
    return w;
}

// A tool worth using now: which, how much work it should take off the
// board, and for the tomahawk the cell to throw it at.
struct ToolChoice {
    int32_t id = 0;
    double value = 0;
    std::shared_ptr<TM3Tile> aim;
};

class Match3Player : public TScreenPlayer {
public:
    void begin() override {
        moves_ = 0;
        level_.reset();
        startWork_ = -1;
        startMade_ = 0;
        quiet_ = 0;
        waited_ = 0;
        lastToolAt_ = -1000;
        aim_.reset();
        failedDrags_ = 0;
        movesBeforeDrag_ = -1;
        tipWait_ = 0;
    }

    int moves() const override { return moves_; }

    void act(TActions& hands, std::mt19937& rng) override;

private:
    bool boardStill(const TMainGame& g) const;
    bool toolButtonReady(const TPowerUp& b, const TMainGame& g) const;
    ToolChoice bestTool(const TMainGame& g, bool anyUse) const;
    void clickTool(TActions& hands, const TMainGame& g, int32_t id);
    std::vector<std::shared_ptr<TM3Tile>> alternativeChain(TM3Game& game, std::mt19937& rng) const;

    int moves_ = 0;
    std::shared_ptr<TM3Level> level_;
    int startWork_ = -1;
    int32_t startMade_ = 0;
    int quiet_ = 0;
    int waited_ = 0;
    int lastToolAt_ = -1000;
    std::shared_ptr<TM3Tile> aim_;
    int failedDrags_ = 0;
    int32_t movesBeforeDrag_ = -1;
    int tipWait_ = 0;
};

bool Match3Player::boardStill(const TMainGame& g) const {
    const auto& b = g.m3Game;
    return g.GameState == GS_Playing && g.GameMode == GM_Normal && b && g.level && g.fade == 0 &&
           !b->M3EVENT_SomethingIshappening && b->chainList.empty() && !b->holded && b->dropsList.empty() &&
           FlyingTiles.empty() && EffectObjs.empty();
}

bool Match3Player::toolButtonReady(const TPowerUp& b, const TMainGame& g) const {
    return g.showPer >= 1 && b.a == 1 && b.da == 1 && !b.inUse && ToolStock(b.id) > 0;
}

ToolChoice Match3Player::bestTool(const TMainGame& g, bool anyUse) const {
    ToolChoice best;
    const TM3Level& level = *g.level;
    const auto cells = level.AllTiles();
    // Work per row and column, and over the cells holding a piece.
    std::vector<int> rowWork(std::size_t(std::max(level.rows, 0)), 0), colWork(std::size_t(std::max(level.cols, 0)), 0);
    int pieces = 0, piecesOnWork = 0, freePieces = 0, freeOnWork = 0;
    for (const auto& t : cells) {
        if (!t || !t->isTileValid()) continue;
        const int w = CellWork(*t) > 0 ? 1 : 0;
        rowWork[std::size_t(t->r)] += w;
        colWork[std::size_t(t->c)] += w;
        if (t->chip) {
            ++pieces;
            piecesOnWork += w;
            if (t->obstacles.empty()) {
                ++freePieces;
                freeOnWork += w;
            }
        }
    }
    auto consider = [&](ToolChoice c) {
        // Tools with stock only; the stronger effect wins, the cheaper tool among equals.
        if (ToolStock(c.id) <= 0) return;
        if (c.value > best.value || (best.id == 0 && anyUse)) best = c;
    };
    // Tomahawk: one row, or a row and a column once upgraded; thrown at a
    // cell holding a piece.
    {
        ToolChoice c{PWR_Tomahawk, -1, nullptr};
        const bool cross = ToolUpgradeLevel(0) >= 1;
        for (const auto& t : cells) {
            if (!t || !t->chip || !t->isTileValid()) continue;
            double v = rowWork[std::size_t(t->r)];
            if (cross) v += colWork[std::size_t(t->c)] - (CellWork(*t) > 0 ? 1 : 0);
            if (v > c.value) {
                c.value = v;
                c.aim = t;
            }
        }
        if (c.aim) consider(c);
    }
    // Lamp: a square around a piece chosen at random.
    if (pieces > 0) {
        const int side = ToolUpgradeLevel(1) >= 1 ? 5 : 3;
        consider({PWR_Lamp, 0.8 * side * side * piecesOnWork / pieces, nullptr});
    }
    // Rifle: random pieces of cells without obstacles.
    if (freePieces > 0) {
        const int shots = std::min(freePieces, ToolUpgradeLevel(2) >= 1 ? 15 : 10);
        consider({PWR_Rifle, double(shots) * freeOnWork / freePieces, nullptr});
    }
    // TNT: clears no ground, only knocks off obstacles (central quarter, or
    // the whole board once upgraded); it also stirs every piece it reaches.
    {
        const int32_t cr = level.rows / 2, cc = level.cols / 2;
        const bool whole = ToolUpgradeLevel(3) >= 1;
        const int32_t hr = whole ? level.rows / 2 : level.rows / 4, hc = whole ? level.cols / 2 : level.cols / 4;
        int obstacles = 0;
        for (const auto& t : cells)
            if (t && std::abs(t->r - cr) <= hr && std::abs(t->c - cc) <= hc && !t->obstacles.empty()) ++obstacles;
        consider({PWR_TNT, double(obstacles), nullptr});
    }
    return best;
}

void Match3Player::clickTool(TActions& hands, const TMainGame& g, int32_t id) {
    for (const auto& b : PowerUpButtons) {
        if (!b || b->id != id) continue;
        const float w = ImgWidth(PowerUpBack), h = ImgHeight(PowerUpBack);
        hands.click(float(b->backX) + w / 2, float(b->backY) + g.GetPanelDownVY() + h / 2);
        hands.wait(2);
        return;
    }
}

// Another chain than the usual choice, when that one did not take: from a
// start picked at random among the cells that begin one.
std::vector<std::shared_ptr<TM3Tile>> Match3Player::alternativeChain(TM3Game& game, std::mt19937& rng) const {
    std::vector<std::vector<std::shared_ptr<TM3Tile>>> all;
    for (const auto& t : game.level->AllTiles()) {
        if (!t || !t->chip || t->chip->isPowerUp() || !game.isChipAvailableAtTile(t)) continue;
        auto path = ChainMatchFinder::FindMatches(&game, t, 3);
        if (path.size() >= 3) all.push_back(std::move(path));
    }
    if (all.empty()) return {};
    return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
}

void Match3Player::act(TActions& hands, std::mt19937& rng) {
    if (!MainGame || !MainGame->m3Game || !MainGame->level) return;
    TMainGame& g = *MainGame;
    TM3Game& board = *g.m3Game;
    if (g.level != level_) {
        // A new level, or the same one resumed: its progress is measured from here.
        begin();
        level_ = g.level;
    }
    if (g.GameState != GS_Playing) {
        quiet_ = 0;
        return;
    }

    // A tutorial tip talks over the board: nothing can be dragged until it
    // has been clicked through.
    if (ActProfile && ActProfile->ActTip) {
        if (ClickThroughTip(hands, *ActProfile->ActTip, kQuietSpot)) {
            tipWait_ = 0;
            return;
        }
        // A tip that never takes a click is not waited on for ever.
        if (++tipWait_ < 600) return;
    } else {
        tipWait_ = 0;
    }

    // The tomahawk is in the hand: throw it where it cuts the most, or put
    // it back (a right click) when that cell has no piece any more.
    if (g.GameMode == GM_AxeAiming) {
        if (aim_ && aim_->chip && aim_->isTileValid()) {
            const TPoint p = CellPoint(*g.level, *aim_);
            hands.click(p.x, p.y);
        } else {
            const TPoint p = PointerAt();
            hands.click(p.x, p.y, 2);
        }
        aim_.reset();
        hands.wait(2);
        return;
    }

    if (!boardStill(g)) {
        quiet_ = 0;
        return;
    }
    if (++quiet_ < kQuietFramesBeforeMove) return;
    // The level's opening caption first, as a player would (never for long).
    if (!Captions.empty() && startWork_ < 0 && ++waited_ < 240) return;

    const bool freeMoves = ActProfile && ActProfile->levelId == kFreeMovesLevel;
    const int32_t movesLeft = g.level->Moves;
    if (!freeMoves && movesLeft <= 0) return;   // the level is about to end
    const int work = BoardWork(*g.level);
    if (startWork_ < 0) {
        startWork_ = work;
        startMade_ = g.level->MovesMade;
    }
    if (movesBeforeDrag_ >= 0) {
        // The last drag did not count: the chain broke (a piece moved, a tip
        // came up); a different chain next time.
        failedDrags_ = g.InGameMoves == movesBeforeDrag_ ? failedDrags_ + 1 : 0;
        movesBeforeDrag_ = -1;
    }

    // A power-up piece goes off when pressed, and costs no move.
    if (const auto t = levelcheck::PressablePowerUp(board)) {
        const TPoint p = CellPoint(*g.level, *t);
        hands.click(p.x, p.y);
        hands.wait(2);
        ++moves_;
        quiet_ = 0;
        return;
    }

    auto chain = failedDrags_ >= 2 ? alternativeChain(board, rng) : levelcheck::ChooseChain(board);
    if (chain.empty()) chain = alternativeChain(board, rng);

    // How the level goes: the work cleared per move so far against the moves left.
    const int32_t made = g.level->MovesMade - startMade_;
    bool badly = false, lastChance = false;
    if (!freeMoves && work > 0) {
        // The pace so far, once a few moves make it mean something; before
        // that, only far more work than any good moves clear.
        if (made >= 5) {
            const double rate = std::max(0.25, double(startWork_ - work) / made);
            badly = double(work) / rate > 0.9 * movesLeft;
        } else {
            badly = work > kGoodMoveWork * movesLeft;
        }
        lastChance = movesLeft <= kLastMoves;
    }
    const bool noChain = chain.size() < 3;

    const bool coolDown = g.InGameMoves - lastToolAt_ < kMovesBetweenTools && !lastChance && !noChain;
    if ((badly || lastChance || noChain) && !coolDown && g.showPer >= 1) {
        const ToolChoice tool = bestTool(g, noChain || lastChance);
        const bool worth = noChain || tool.value >= (lastChance ? 1.0 : 3.0);
        if (tool.id != 0 && worth) {
            for (const auto& b : PowerUpButtons) {
                if (!b || b->id != tool.id || !toolButtonReady(*b, g)) continue;
                aim_ = tool.aim;
                lastToolAt_ = g.InGameMoves;
                clickTool(hands, g, tool.id);
                quiet_ = 0;
                return;
            }
        }
    }
    if (noChain) return;   // nothing to drag and no tool to help: the level ends by itself

    std::vector<TPoint> path;
    path.reserve(chain.size());
    for (const auto& t : chain) path.push_back(CellPoint(*g.level, *t));
    movesBeforeDrag_ = g.InGameMoves;
    hands.drag(path, 1);
    hands.wait(2);
    ++moves_;
    quiet_ = 0;
}

}  // namespace

std::unique_ptr<TScreenPlayer> MakeMatch3Player() { return std::make_unique<Match3Player>(); }

}  // namespace playthrough
