#include "level_check/playout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "effects/particles.h"
#include "match3/chip.h"
#include "match3/finder.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace levelcheck {

namespace {

// The level that counts no moves (the tutorial board).
constexpr int32_t kFreeMovesLevel = 2;
// Starts tried per group of matching pieces: enough to find its longest
// chain on the boards of the story, few enough to stay fast.
constexpr std::size_t kStartsPerGroup = 4;

double Median(std::vector<int32_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

const char* EndName(End e) {
    switch (e) {
        case End::Won: return "won";
        case End::OutOfMoves: return "out of moves";
        case End::NoChain: return "no chain";
        case End::Stalled: return "stalled";
    }
    return "?";
}

Player::Player(TM3GamePtr game) : game_(std::move(game)) {
    // Nobody draws here: a one-particle pool keeps emitting cheap once full.
    game_->Package = CreateParticlePackage(1);
    game_->ScreenResetHint = nullptr;
    game_->ScreenIsPlaying = nullptr;
    game_->ScreenPowerUpCaption = nullptr;
    game_->ProfileAddScore = nullptr;
    game_->ProfilePowerUpLevel = [](int32_t) { return 0; };   // a rider without upgrades
    game_->ProfileLevelId = [this] { return levelId_; };
    game_->ScreenLose = [this] { lost_ = true; };
    // What the match-3 screen does for every completed chain.
    game_->ScreenMadeMove = [this] {
        if (levelId_ == kFreeMovesLevel) {
            ++freeMoves_;
            return;
        }
        if (!game_->level) return;
        game_->level->MovesMade++;
        game_->level->Moves--;
    };
}

Game Player::PlayText(const std::string& text, int32_t levelId, int32_t moves, uint32_t seed) {
    plat::SeedRnd(seed);
    auto lvl = std::make_shared<TM3Level>();
    lvl->myM3Game = game_;
    lvl->LoadFromText(text);
    lvl->Init(1);
    if (lvl->Moves == 0) lvl->Moves = moves;
    return Play(lvl, levelId, seed);
}

Game Player::PlayFile(const std::string& path, int32_t levelId, int32_t moves, uint32_t seed) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return PlayText(ss.str(), levelId, moves, seed);
}

Summary Player::PlayMany(const std::string& path, int32_t levelId, int32_t moves, int32_t games, uint32_t seed0) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    Summary s;
    std::vector<int32_t> left, made;
    for (int32_t g = 0; g < games; ++g) {
        const Game r = PlayText(text, levelId, moves, seed0 + uint32_t(g));
        ++s.games;
        switch (r.end) {
            case End::Won:
                ++s.wins;
                left.push_back(r.movesLeft);
                made.push_back(r.movesMade);
                break;
            case End::OutOfMoves: ++s.outOfMoves; break;
            case End::NoChain: ++s.noChain; break;
            case End::Stalled: ++s.stalled; break;
        }
    }
    s.movesMadeAtWins = made;
    s.medianMovesLeft = Median(left);
    s.medianMovesMade = Median(made);
    s.allowance = moves;
    return s;
}

Game Player::Play(const TM3LevelPtr& lvl, int32_t levelId, uint32_t /*seed*/) {
    levelId_ = levelId;
    lost_ = false;
    freeMoves_ = 0;
    game_->FreeLevel();
    game_->dropsList.clear();
    game_->SetLevel(lvl);
    lvl->CenterAtPosition(float(lvl->GetWidth()) / 2, float(lvl->GetHeight()) / 2);
    game_->Init_Characters();
    const float savedDelta = FrameDelta;
    FrameDelta = float(stepMs / (1000.0 / 60.0));

    Game result;
    for (int32_t i = 0; i < maxUpdates; ++i) {
        plat::headless::AdvanceClock(stepMs);
        game_->update();
        game_->_updateDrops();
        if (lost_) {
            result.end = End::NoChain;
            break;
        }
        // Judged like the screen does: when the board has just settled.
        if (game_->M3EVENT_NothingHappeningStarts) {
            if (game_->isWinCondition_TilesClear()) {
                result.end = End::Won;
                break;
            }
            if (levelId != kFreeMovesLevel && lvl->Moves <= 0) {
                result.end = End::OutOfMoves;
                break;
            }
            if (levelId == kFreeMovesLevel && freeMoves_ >= freeMovesCap) break;
        }
        if (!game_->M3EVENT_SomethingIshappening) Act();
    }
    result.movesLeft = levelId == kFreeMovesLevel ? 0 : lvl->Moves;
    result.movesMade = levelId == kFreeMovesLevel ? freeMoves_ : lvl->MovesMade;
    FrameDelta = savedDelta;
    game_->FreeLevel();
    game_->dropsList.clear();
    lvl->Free();
    return result;
}

bool Player::Act() {
    // A power-up piece goes off when pressed and costs no move.
    if (const auto t = PressablePowerUp(*game_)) {
        t->chip->Destroy(0, DESTROY_Basic);
        return true;
    }
    auto cells = ChooseChain(*game_);
    // Whatever the board's own search can still find, so the player never
    // waits on a board the rules consider playable.
    if (cells.empty()) cells = game_->FindHintPath(3);
    if (cells.size() < 3) return false;
    std::vector<TM3ChipPtr> chain;
    for (const auto& t : cells) chain.push_back(t->chip);
    game_->chainList = chain;
    game_->chainCHip = chain.front();
    game_->holded = 1;
    game_->_CONTROL_CHAIN_Released();
    return true;
}

TM3TilePtr PressablePowerUp(const TM3Game& game) {
    for (const auto& t : game.GetAllTilesWithChipsList())
        if (t->chip->isPowerUp() && game.isChipAvailableAtTile(t) && t->chip->isDoingNothing()) return t;
    return nullptr;
}

std::vector<TM3TilePtr> ChooseChain(TM3Game& game) {
    const auto& level = game.level;
    std::vector<TM3TilePtr> best;
    int32_t bestScore = -1;
    if (!level) return best;
    // Groups of touching pieces that match one another (eight ways); a
    // chain never leaves its group, so only groups of three or more are searched.
    std::vector<std::vector<int32_t>> seen(std::size_t(level->rows), std::vector<int32_t>(std::size_t(level->cols), 0));
    int32_t mark = 0;
    for (const auto& start : level->AllTiles()) {
        if (!start->chip || start->chip->isPowerUp() || !game.isChipAvailableAtTile(start)) continue;
        if (seen[std::size_t(start->r)][std::size_t(start->c)]) continue;
        ++mark;
        std::vector<TM3TilePtr> group{start};
        seen[std::size_t(start->r)][std::size_t(start->c)] = mark;
        for (std::size_t k = 0; k < group.size(); ++k) {
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int32_t r = group[k]->r + dr, c = group[k]->c + dc;
                    if (!level->isPositionProper(r, c) || seen[std::size_t(r)][std::size_t(c)] == mark) continue;
                    auto n = level->GetTileByPosition(r, c);
                    if (!n || !n->chip || !game.isChipAvailableAtTile(n) ||
                        !game.isChipMatch(n->chip, start->chip))
                        continue;
                    // A power-up piece may join several groups (its mark is
                    // per group); it never starts one.
                    seen[std::size_t(r)][std::size_t(c)] = mark;
                    group.push_back(n);
                }
        }
        int32_t groupDirty = 0;
        for (const auto& t : group)
            if (!t->isTileCleared(0) || !t->obstacles.empty()) ++groupDirty;
        if (group.size() < 3 || groupDirty * 100 + int32_t(group.size()) <= bestScore) continue;
        // Starts: the ends of the group first (cells with the fewest matching neighbours).
        std::vector<std::pair<int32_t, TM3TilePtr>> starts;
        for (const auto& t : group) {
            if (t->chip->isPowerUp()) continue;
            int32_t nb = 0;
            for (const auto& u : group)
                if (u != t && std::abs(u->r - t->r) <= 1 && std::abs(u->c - t->c) <= 1) ++nb;
            starts.emplace_back(nb, t);
        }
        std::stable_sort(starts.begin(), starts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < starts.size() && k < kStartsPerGroup; ++k) {
            auto path = ChainMatchFinder::FindMatches(&game, starts[k].second, 0);
            if (path.size() < 3) continue;
            // The chain that clears the most (cells over uncleared ground or
            // under obstacles); among those, the longest.
            int32_t dirty = 0;
            for (const auto& t : path)
                if (!t->isTileCleared(0) || !t->obstacles.empty()) ++dirty;
            const int32_t score = dirty * 100 + int32_t(path.size());
            if (score > bestScore) {
                bestScore = score;
                best = std::move(path);
            }
            if (best.size() == group.size()) break;
        }
    }
    return best;
}

}  // namespace levelcheck
