// Search for a possible chain: every chain it reports is one the player can
// drag. A chain starts on an ordinary piece the player can pick, and each
// later piece touches the previous one (eight directions), matches the first
// piece (same kind, or a power-up piece) and appears once. The search walks
// such paths depth first, so pieces that all touch one another (an L inside
// a 2 x 2 block) are found like any other chain; hints and the no-moves check
// both rely on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "match3/types.h"

class ChainMatchFinder {
public:
    // A chain from `start`, in the order it is dragged (start first), or empty
    // when none of three pieces or more begins there. limit n > 0 returns the
    // first chain of exactly n pieces; limit 0 the longest one the search
    // reaches within its step budget.
    static std::vector<std::shared_ptr<TM3Tile>> FindMatches(TM3Game* game,
                                                             const std::shared_ptr<TM3Tile>& start,
                                                             int32_t limit);

    // Paths tried per search: a board of one kind has more paths than any
    // hint needs, so the longest seen by then is taken.
    static constexpr int32_t kStepBudget = 4000;
};
