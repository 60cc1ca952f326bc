// What the map, the shop and the summaries need from the tutorial tips, which
// are built on top of them. app/ points these at the tips at start-up; an
// unset hook does nothing (no tips are shown).
#pragma once

#include <cstdint>
#include <functional>

class TEkran;

struct TProgressionTipHooks {
    // Runs the running tip, or starts the first due one, for this screen.
    std::function<void(TEkran& screen)> CheckTips;
    // Draws the running tip, if it belongs to this screen.
    std::function<void(TEkran& screen)> DrawTip;
    // Starts tip n at once on this screen.
    std::function<void(int32_t n, TEkran& screen)> ForceTip;
};
extern TProgressionTipHooks ProgressionTips;

// Tips the map and the shop start themselves.
inline constexpr int32_t kAfterLosingTip = 26;
inline constexpr int32_t kShopTip = 21;
