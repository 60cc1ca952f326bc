/*
 * Connects the tutorial tips to the rest of the game through two hook sets. ConnectTips fills
 * ProgressionTips with lambdas that forward to CheckTips, DrawTip and ForceTip, and fills TipHosts
 * with lambdas that read the map, shop, match-3, hidden-object and gunfight singletons at call
 * time. LoadTips only runs SetupTips. An App-layer reset empties both hook sets again.
 */
#include "app/tips_wiring.h"

#include "core/program_state.h"
#include "play/hiddenobject/ho_screen.h"
#include "match3/m3level.h"
#include "play/match3/match3_screen.h"
#include "match3/tile.h"
#include "platform/platform.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/tip_hooks.h"
#include "play/shooting/gnome_game.h"
#include "story/screen/tips.h"

namespace {

// The App layer resets first, so the hooks are emptied before any screen is freed; after a reset
// they stay unset until ConnectTips runs again.
const TStateReset kStateReset{StateLayer::App, [] {
                                  ProgressionTips = {};
                                  TipHosts = {};
                              }};

}  // namespace

void ConnectTips() {
    ProgressionTips.CheckTips = [](TEkran& screen) { CheckTips(screen); };
    ProgressionTips.DrawTip = [](TEkran& screen) { DrawTip(screen); };
    ProgressionTips.ForceTip = [](int32_t n, TEkran& screen) { ForceTip(n, screen); };
    // Looked up when asked, so a screen made again (as tests do) is still found.
    TipHosts.screen = [](TipHost kind) -> TEkran* {
        switch (kind) {
            case TipHost::Map:
                return MapScreen.get();
            case TipHost::Shop:
                return ShopScreen.get();
            case TipHost::Match3:
                return MainGame.get();
            case TipHost::HiddenObject:
                return HOGame.get();
            case TipHost::Gunfight:
                return GnomeGame.get();
            default:
                return nullptr;
        }
    };
    // With no match-3 screen, the board and level read null and the move count reads 0.
    TipHosts.board = []() -> std::shared_ptr<TM3Game> {
        return MainGame ? MainGame->m3Game : nullptr;
    };
    TipHosts.m3Level = []() -> std::shared_ptr<TM3Level> {
        return MainGame ? MainGame->level : nullptr;
    };
    TipHosts.inGameMoves = []() -> int32_t { return MainGame ? MainGame->InGameMoves : 0; };
    // Every (row, column) pair must name a tile that holds a chip, or nothing is shown at all:
    // cells {(2,3),(9,9)} on a board with no row 9 log the miss at (9,9) and return, so only a
    // complete chain reaches ForceHint.
    TipHosts.forceHint = [](const std::vector<std::pair<int32_t, int32_t>>& cells) {
        if (!MainGame || !MainGame->level) return;
        std::vector<std::shared_ptr<TM3Tile>> tiles;
        for (const auto& [r, c] : cells) {
            auto t = MainGame->level->GetTileByPosition(r, c);
            // A board other than the one the tip was written for: no hint
            // rather than one with holes in it.
            if (!t || !t->chip) {
                plat::DebugLog("tip: the board has no piece at row " + std::to_string(r) +
                               ", column " + std::to_string(c) + "; no chain shown");
                return;
            }
            tiles.push_back(t);
        }
        MainGame->ForceHint(std::move(tiles));
    };
}

void LoadTips() {
    SetupTips();
}
