// Board effects that cells start but do not own: chest shards, chain links
// and the pieces of a crashed tile layer. Whoever owns the board-effect list
// points these at its presets; while one is unset the effect is simply not
// shown, the rules run the same. (Particles go straight to the presets, into
// the board game's Package.)
#pragma once

#include <functional>
#include <memory>
#include "match3/types.h"

struct TM3EffectHooks {
    // Board effects at a cell centre on the screen.
    std::function<void(float x, float y)> CrashChest;
    std::function<void(float x, float y)> CrashChain;
    std::function<void(float x, float y)> CrashChainMirrored;
    std::function<void(const std::shared_ptr<TM3TileData>& kind, float x, float y)> CrashTile;
};

extern TM3EffectHooks M3Effects;
