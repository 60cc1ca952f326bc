// The match-3 screen's tools: the buttons' update, click and edit-mode
// dragging, and the four tools' modes (tomahawk aiming and cutting, lamp,
// rifle, TNT). The effects themselves live in powerup.cpp.
#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "core/timing.h"
#include "match3/chip.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "match3/tile.h"
#include "progression/profile.h"

namespace {

// What the effects need of the screen that plays them.
TToolScene SceneOf(TMainGame& g) {
    TToolScene s;
    s.game = g.m3Game;
    s.package = g.Package;
    s.axeIcon = g.AxeIcon;
    s.lampIcon = g.lampIcon;
    s.rifleIcon = g.RifleIcon;
    s.tntIcon = g.tntIcon;
    s.bulletHoles = g.BulletHole;
    // The screen lives for the whole run, and empties the effect list on every visit.
    s.holdModeUntil = [screen = &g](int32_t until) { screen->tntTime = std::max(screen->tntTime, until); };
    return s;
}

// The tomahawk's picture is out on the board while it is aimed or cutting,
// the lamp's while it flies and burns: their buttons hide it and take no click.
void MarkToolsInUse(const TMainGame& g) {
    for (const auto& b : PowerUpButtons)
        if (b) b->inUse = (b->id == PWR_Tomahawk && g.isAxeInUse()) || (b->id == PWR_Lamp && g.isLampInUse());
}

void StopAllShaking(const TM3Game& game) {
    for (const auto& t : game.GetAllTilesList())
        if (t->chip) t->chip->StopShake();
}

void CountToolUse(const TMainGame& g, int32_t id, int32_t delta) {
    if (g.level && id >= 1 && id <= int32_t(g.level->PowerUpUse.size()))
        g.level->PowerUpUse[std::size_t(id - 1)] += delta;
}

}  // namespace

// ------------------------------------------------------------------ board shaking

void TMainGame::ShakeHorizontalLine(int32_t row) {
    if (!m3Game) return;
    StopAllShaking(*m3Game);
    for (const auto& t : m3Game->GetAllTilesList())
        if (t->r == row && t->chip && t->isAvailableForPick()) t->chip->Shake(6);
}

void TMainGame::ShakeHorizontalAndVerticalLine(int32_t row, int32_t col) {
    if (!m3Game) return;
    for (const auto& t : m3Game->GetAllTilesList()) {
        if (!t->chip) continue;
        if ((t->r == row || t->c == col) && t->isAvailableForPick())
            t->chip->Shake(6);
        else
            t->chip->StopShake();
    }
}

// ------------------------------------------------------------------ board without chain input

void TMainGame::_updateM3Game_ForPickAndOver() {
    // The board update also finds the piece under the mouse (oTile) for aiming.
    if (m3Game) m3Game->update();
}

void TMainGame::_updateM3Game_ForEffects() {
    if (m3Game) m3Game->update();
}

// ------------------------------------------------------------------ buttons

void TMainGame::_updatePowerUps() {
    MarkToolsInUse(*this);
    if (EditionMode && plat::KeyDown(plat::KEY_RCONTROL)) {
        _updatePowerUps_EDIT();
        return;
    }
    for (const auto& b : PowerUpButtons)
        if (b) b->update();
}

void TMainGame::_updatePowerUps_EDIT() {
    if (plat::KeyHit(plat::KEY_S)) SavePowerUps(DataRoot + "data/powerups.txt");
    if (!Mouse) return;
    if (!EditHoldPwr && Mouse->leftPressed) {
        // Right Shift picks by the tool picture only, for pictures lying on their background.
        const bool byPicture = plat::KeyDown(plat::KEY_RSHIFT);
        for (const auto& b : PowerUpButtons) {
            if (!b) continue;
            if (byPicture ? b->isImageOver() : (b->isOver() || b->isImageOver())) {
                EditHoldPwr = b;
                break;
            }
        }
    }
    if (!EditHoldPwr) return;
    if (!Mouse->leftHolded) {
        EditHoldPwr.reset();
        return;
    }
    const auto dx = int32_t(std::lround(Mouse->vx)), dy = int32_t(std::lround(Mouse->vy));
    if (plat::KeyDown(plat::KEY_LSHIFT))
        EditHoldPwr->MoveImage(dx, dy);
    else
        EditHoldPwr->MoveBack(dx, dy);
}

void TMainGame::_updatePowerUpsPick() {
    MarkToolsInUse(*this);
    if (!Mouse || !Mouse->leftPressed) return;
    for (const auto& b : PowerUpButtons) {
        if (b && b->_updateOver()) {
            UsePowerUp(b->id);
            return;
        }
    }
}

void TMainGame::_drawPowerUps() {
    MarkToolsInUse(*this);
    PowerUpCounterFont = CounterFont;
    const float dy = GetPanelDownVY();
    for (const auto& b : PowerUpButtons)
        if (b) b->Draw(dy);
}

void TMainGame::_drawModeIcon() {
    if (GameMode != GM_AxeAiming || !Mouse) return;
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(1);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    DrawImg(AxeIcon, Mouse->x, Mouse->y);
}

// ------------------------------------------------------------------ modes

void TMainGame::_update_MODE_Axe() {
    _updateM3Game_ForPickAndOver();
    if (!m3Game || !Mouse) return;
    if (Mouse->rightPressed) {
        // Put back: the unit was taken when the tomahawk was picked up.
        StopAllShaking(*m3Game);
        SetGameMode(GM_Normal);
        if (ActProfile) ActProfile->AddPowerUp(PWR_Tomahawk - 1);
        CountToolUse(*this, PWR_Tomahawk, -1);
        return;
    }
    const auto cell = m3Game->oTile;
    if (!cell) {
        StopAllShaking(*m3Game);
        return;
    }
    if (Mouse->leftPressed) {
        StopAllShaking(*m3Game);
        SetGameMode(GM_AxeInUse);
        UseTomahawk(cell);
    } else if (ToolUpgradeLevel(0) >= 1) {
        ShakeHorizontalAndVerticalLine(cell->r, cell->c);
    } else {
        ShakeHorizontalLine(cell->r);
    }
}

void TMainGame::_update_MODE_AxeInUse() {
    _updateM3Game_ForEffects();
    // Back in normal mode every cell may be cut again (SetGameMode re-arms them).
    if (EffectObjs.empty()) SetGameMode(GM_Normal);
}

void TMainGame::_update_MODE_LampInUse() {
    _updateM3Game_ForEffects();
    const float fire = m3Game ? m3Game->TilesFireMid : 0.f;
    if (CountLamps() == 0 && fire < 0.5f) SetGameMode(GM_Normal);
}

void TMainGame::_update_MODE_RifleInUse() {
    _updateM3Game_ForEffects();
    if (EffectObjs.empty()) SetGameMode(GM_Normal);
}

void TMainGame::_update_MODE_TNTInUse() {
    _updateM3Game_ForEffects();
    if (plat::Millisecs() >= tntTime && EffectObjs.empty()) SetGameMode(GM_Normal);
}

bool TMainGame::isAxeInUse() const { return GameMode == GM_AxeAiming || GameMode == GM_AxeInUse; }
bool TMainGame::isLampInUse() const { return GameMode == GM_LampInUse; }
bool TMainGame::isRifleInUse() const { return GameMode == GM_RifleInUse; }
bool TMainGame::isTNTInUse() const { return GameMode == GM_TNTInUse; }

// ------------------------------------------------------------------ using the tools

void TMainGame::UseTomahawk(const std::shared_ptr<TM3Tile>& cell) {
    if (!m3Game || !cell) return;
    const TToolScene scene = SceneOf(*this);
    const float fx = Mouse ? Mouse->x : 512.f, fy = Mouse ? Mouse->y : 384.f;
    CreateTomahawk(scene, m3Game->GetHorizontalTilesLineBackwards(cell), fx, fy);
    if (ToolUpgradeLevel(0) >= 1) CreateTomahawk(scene, m3Game->GetVerticalTilesLine(cell), fx, fy);
}

void TMainGame::UsePowerUp_Axe() {
    if (GameMode == GM_AxeAiming) {
        SetGameMode(GM_Normal);
        return;
    }
    if (GlobalSnd) GlobalSnd->UsePowerUp();
    SetGameMode(GM_AxeAiming);
}

void TMainGame::UsePowerUp_Lamp() {
    const auto cells = m3Game ? m3Game->GetAllTilesWithChipsList() : std::vector<std::shared_ptr<TM3Tile>>{};
    if (GlobalSnd) GlobalSnd->UsePowerUp();
    if (!cells.empty())
        CreateLamp(SceneOf(*this), cells[std::size_t(plat::RandInt(0, int32_t(cells.size()) - 1))]);
    SetGameMode(GM_LampInUse);
}

void TMainGame::UsePowerUp_Rifle() {
    auto candidates = m3Game ? m3Game->GetAllFreeChips() : std::vector<std::shared_ptr<TM3Chip>>{};
    const int32_t shots = ToolUpgradeLevel(2) >= 1 ? 15 : 10;
    if (GlobalSnd) GlobalSnd->UsePowerUp();
    SetGameMode(GM_RifleInUse);
    ShootRifles(SceneOf(*this), std::move(candidates), shots);
}

void TMainGame::UsePowerUp_TNT() {
    tntTime = plat::Millisecs();
    CreateTNT(SceneOf(*this), ToolUpgradeLevel(3));
    if (GlobalSnd) GlobalSnd->UsePowerUp();
    SetGameMode(GM_TNTInUse);
}

void TMainGame::UsePowerUp(int32_t id) {
    if (id < PWR_Tomahawk || id > PWR_TNT) return;
    if (!ActProfile || ToolStock(id) <= 0) {
        plat::DebugLog("match-3: tool " + std::to_string(id) + " used without stock; ignored");
        return;
    }
    // A hint left over the board would freeze while the tool acts.
    ResetHint();
    switch (id) {
        case PWR_Tomahawk: UsePowerUp_Axe(); break;
        case PWR_Lamp: UsePowerUp_Lamp(); break;
        case PWR_Rifle: UsePowerUp_Rifle(); break;
        case PWR_TNT: UsePowerUp_TNT(); break;
        default: break;
    }
    ActProfile->PowerUps[std::size_t(id - 1)] -= 1;
    CountToolUse(*this, id, 1);
}
