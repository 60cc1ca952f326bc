// Plays match-3 levels on the real board rules without a screen, with a
// simple player: it waits for a quiet board, presses any power-up piece it
// sees (they cost no move), otherwise drags, of the longest chains the
// board's own chain search finds (a few starts per group of matching pieces),
// the one over the most cells still to clear; no tools, no planning ahead. Used to measure how winnable each level is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match3/board.h"

namespace levelcheck {

enum class End { Won, OutOfMoves, NoChain, Stalled };

// The simple player's choice on a quiet board, shared with the scripted
// player that plays through the real screen. Both only read the board (the
// chain search leaves its marks as it found them) and draw no random numbers.
//
// A power-up piece that can be set off now (pressing it costs no move), or null.
TM3TilePtr PressablePowerUp(const TM3Game& game);
// Of the longest chains the board's own chain search finds (a few starts per
// group of touching matching pieces), the one over the most cells still to
// clear, the longest among equals; empty when no group offers one.
std::vector<TM3TilePtr> ChooseChain(TM3Game& game);
const char* EndName(End e);

struct Game {
    End end = End::Stalled;
    int32_t movesLeft = 0;
    int32_t movesMade = 0;
};

struct Summary {
    int32_t games = 0;
    int32_t wins = 0;
    int32_t outOfMoves = 0, noChain = 0, stalled = 0;
    double medianMovesLeft = 0;   // over the wins
    double medianMovesMade = 0;   // over the wins
    int32_t allowance = 0;
    std::vector<int32_t> movesMadeAtWins;   // one per win, in game order
    double WinRate() const { return games ? double(wins) / games : 0; }
};

class Player {
public:
    // `game` must hold the kinds catalogues (and the character kinds, when a
    // level has characters). Its screen and profile hooks are taken over.
    explicit Player(TM3GamePtr game);

    // Board updates advance the virtual clock by this much (ms); the rules
    // are stepped the same way, only fewer in-between animation frames.
    double stepMs = 1000.0 / 15;
    // A game that has not ended after this many board updates is "stalled".
    int32_t maxUpdates = 40000;
    // Level 2 counts no moves; its games end after this many chains.
    int32_t freeMovesCap = 200;

    // One game of the level file's text: loaded, initialised as a shipped
    // level, given `moves` when the file has none, played with the
    // generator seeded by `seed`.
    Game PlayText(const std::string& text, int32_t levelId, int32_t moves, uint32_t seed);
    Game PlayFile(const std::string& path, int32_t levelId, int32_t moves, uint32_t seed);
    // `games` games with seeds seed0, seed0 + 1, ...
    Summary PlayMany(const std::string& path, int32_t levelId, int32_t moves, int32_t games, uint32_t seed0);

private:
    Game Play(const TM3LevelPtr& lvl, int32_t levelId, uint32_t seed);
    // The player's next action on a quiet board; false when it has none.
    bool Act();

    TM3GamePtr game_;
    int32_t levelId_ = 0;
    bool lost_ = false;
    int32_t freeMoves_ = 0;
};

}  // namespace levelcheck
