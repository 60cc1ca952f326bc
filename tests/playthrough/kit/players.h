// The scripted player's per-screen brains. Each looks at the game state of
// the screen in front of it (TEkran::InputScreen) and queues input on the
// hands; none ever sets game state itself. The runner calls act() once a
// frame while its screen takes the input and the hands are idle.
#pragma once

#include <memory>
#include <random>

#include "actions.h"

namespace playthrough {

class TScreenPlayer {
public:
    virtual ~TScreenPlayer() = default;
    // A new visit of the screen (a new attempt at a level): forget the last one.
    virtual void begin() {}
    // One decision: queue what to do next (or nothing, to wait a frame).
    virtual void act(TActions& hands, std::mt19937& rng) = 0;
    // Moves made in this visit (chains dragged, objects clicked, shots), for
    // the report.
    virtual int moves() const { return 0; }
};

// Match-3: chains found with the possible-chain search, dragged with the
// mouse; tools used when the level goes badly.
std::unique_ptr<TScreenPlayer> MakeMatch3Player();
// The shop: buys tools worth having with the money there is, then leaves.
std::unique_ptr<TScreenPlayer> MakeShopPlayer();
// Whether a visit to the shop would buy anything now (read from the profile
// and the shop's prices).
bool ShopWorthVisiting();
// Hidden objects: clicks the listed objects, the hint now and then.
std::unique_ptr<TScreenPlayer> MakeHiddenObjectPlayer();
// Gunfight: shoots each bandit as it appears.
std::unique_ptr<TScreenPlayer> MakeGunfightPlayer();

}  // namespace playthrough
