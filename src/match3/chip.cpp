/*
 * Advances a board piece one frame at a time and draws it. update() first eases progress, pick
 * tilt, overlay offset, alpha and scale toward their targets and steps the animation, then
 * dispatches on state; only the three fall states can return true, on the frame the piece reaches
 * its cell. Destruction runs in two stages: Destroy schedules it, the wait state lets an obstacle
 * absorb the blow or sets off a power-up and starts the progress, and the destroy state plays the
 * chosen look until statePer reaches 1, when DestroyNow detaches the piece. A fall moves the piece
 * into its target cell at once and starts ady about a cell height above it, so the offset counts
 * up to zero; StopFall then bounces it in the land state.
 */
#include "match3/chip.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/sound.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

// After this cd is null, so draw and _updateAnim return at once and RunPowerUp does nothing.
void TM3Chip::Free() {
    myTile.reset();
    myM3Level.reset();
    myM3Game.reset();
    _pair.reset();
    ChangeChipData.reset();
    actAnim.reset();
    cd.reset();
}

std::shared_ptr<TParticlePackage> TM3Chip::Package() const {
    auto game = Game();
    return game ? game->Package : nullptr;
}

// Kinds 19..21 give 1..3 and 22..24 give 11..13; kind 23 gives 12, a bomb of power 2, matching
// RunPowerUp's id - 21.
int32_t TM3Chip::GetMyPowerUpType() const {
    if (!cd) return 0;
    switch (cd->id) {
        case 19: return 1;
        case 20: return 2;
        case 21: return 3;
        case 22: return 11;
        case 23: return 12;
        case 24: return 13;
        default: return 0;
    }
}

// A missing level or cell counts as 0, so the piece is still placed by its offsets alone.
void TM3Chip::CountDrawPosition() {
    auto level = Level();
    auto t = Tile();
    actDrawX = (level ? level->mx : 0.f) + (t ? t->drawX : 0.f) + adx + oAdx + AddShakeX;
    actDrawY = (level ? level->my : 0.f) + (t ? t->drawY : 0.f) + ady + oAdy + AddShakeY;
}

// CShakeX and CShakeY stay within -1..1 (see updateShakeAxis), so each offset stays within ±a;
// with a = 12 the chain form gives at most ±8 px. The Y form uses cosine, so at CShakeY 0 it gives
// the full strength.
float TM3Chip::CountChainShakeX(float a) const { return std::min(a, 8.f) * SinDeg(90 * CShakeX); }
float TM3Chip::CountChainShakeY(float a) const { return std::min(a, 8.f) * CosDeg(90 * CShakeY); }
float TM3Chip::CountShakeX(float a) const { return a * SinDeg(90 * CShakeX); }
float TM3Chip::CountShakeY(float a) const { return a * CosDeg(90 * CShakeY); }

bool TM3Chip::isChipInChain() const {
    auto game = Game();
    return game && game->isChipInChain(this);
}

bool TM3Chip::isBeeingDestroyedSpecial() const {
    return state == STATE_Destroy && (destroyType == DESTROY_CrossFire || destroyType == DESTROY_Burn);
}

// ------------------------------------------------------------------ drawing

void TM3Chip::_DrawDestroy_Burn() {
    // The plain piece, then three light-blended copies at 105%, 100% and 95% size whose alpha
    // grows with progress t; at t = 1 they are tinted (255,0,0), (255,150,0) and (255,255,0),
    // outer red to inner yellow. The saved blend mode is put back at the end.
    const float t = statePer;
    cd->Draw(actDrawX, actDrawY, actFrame);
    const int keepBlend = plat::GetBlend();
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetAlpha(t);
    const float s = scale;
    plat::SetScale(s * 1.05f * cd->dsx, s * 1.05f * cd->dsy);
    plat::SetColor(255, int(255 - 255 * t), int(255 - 255 * t));
    cd->DrawOnly(actDrawX, actDrawY, actFrame);
    plat::SetScale(s * cd->dsx, s * cd->dsy);
    plat::SetColor(255, int(255 - 105 * t), int(255 - 255 * t));
    cd->DrawOnly(actDrawX, actDrawY, actFrame);
    plat::SetScale(s * 0.95f * cd->dsx, s * 0.95f * cd->dsy);
    plat::SetColor(255, 255, int(255 - 255 * t));
    cd->DrawOnly(actDrawX, actDrawY, actFrame);
    plat::SetScale(s, s);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    plat::SetBlend(keepBlend);
}

// Crossfire destruction also comes here, since isBeeingDestroyedSpecial covers both crossfire and
// burn.
void TM3Chip::drawSpecialDestroy() { _DrawDestroy_Burn(); }

// The two alphas add up to alpha: at ChangePer 0.25 the old kind shows at 75% and the new one,
// always at frame 0, at 25%.
void TM3Chip::drawChanging() {
    plat::SetAlpha(alpha * (1 - ChangePer));
    cd->Draw(actDrawX, actDrawY, actFrame);
    plat::SetAlpha(alpha * ChangePer);
    ChangeChipData->Draw(actDrawX, actDrawY, 0);
    plat::SetAlpha(alpha);
}

void TM3Chip::draw() {
    if (!cd) return;
    CountDrawPosition();
    plat::SetColor(255, 255, 255);
    plat::SetRotation(rot);
    plat::SetScale(scale, scale);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    // A cross-fade takes precedence over the destruction looks.
    if (ChangeChipData) {
        drawChanging();
    } else if (isBeeingDestroyedSpecial()) {
        drawSpecialDestroy();
    } else {
        cd->Draw(actDrawX, actDrawY, actFrame);
    }
    // lightAlpha is raised by the plain destruction look; the lit copy uses the kind's dsx/dsy
    // scale.
    if (lightAlpha != 0) {
        plat::SetBlend(plat::LIGHTBLEND);
        plat::SetAlpha(alpha * lightAlpha);
        plat::SetScale(scale * cd->dsx, scale * cd->dsy);
        cd->DrawOnly(actDrawX, actDrawY, actFrame);
        plat::SetScale(scale, scale);
        plat::SetAlpha(alpha);
        plat::SetBlend(plat::ALPHABLEND);
    }
}

// On arrival a new target among -1, 0 and 1 is drawn; if it equals the current value, the next
// call draws again.
void TM3Chip::updateShakeAxis(float& cur, float& target) {
    cur = Approached(cur, target, 0.3f * FrameDelta);
    if (cur == target) target = float(plat::RandInt(-1, 1));
}

// Unlike Shake, the offset is used for this draw only and not stored in AddShakeX/Y; the shake
// sound plays on every call with a nonzero strength.
void TM3Chip::drawInChain(float a) {
    if (!cd) return;
    if (a != 0 && GlobalSnd) GlobalSnd->Shake();
    updateShakeAxis(CShakeX, dCShakeX);
    updateShakeAxis(CShakeY, dCShakeY);
    CountDrawPosition();
    const float x = actDrawX + CountChainShakeX(a);
    const float y = actDrawY + CountChainShakeY(a);
    plat::SetColor(255, 255, 255);
    plat::SetRotation(rot);
    plat::SetScale(scale, scale);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    cd->Draw(x, y, actFrame);
    // Drawn once more, lighter, so the picked pieces stand out.
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetAlpha(alpha * 0.5f);
    plat::SetScale(scale * cd->dsx, scale * cd->dsy);
    cd->DrawOnly(x, y, actFrame);
    plat::SetScale(scale, scale);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
}

// The offsets are stored so every later draw, through CountDrawPosition, includes them until
// StopShake clears them.
void TM3Chip::Shake(float a) {
    updateShakeAxis(CShakeX, dCShakeX);
    updateShakeAxis(CShakeY, dCShakeY);
    AddShakeX = CountChainShakeX(a);
    AddShakeY = CountChainShakeY(a);
    if (GlobalSnd) GlobalSnd->Shake();
}

void TM3Chip::StopShake() { AddShakeX = AddShakeY = 0; }

// ------------------------------------------------------------------ destruction looks

void TM3Chip::Destroy_update_Basic() {
    // First half swells to 1.25 and glows up to 0.75, second half shrinks to 0 and the glow fades;
    // at t = 0.25, sin 45° ≈ 0.707 gives scale ≈ 1.18 and lightAlpha ≈ 0.53.
    const float t = statePer;
    if (t < 0.5f) {
        const float s = SinDeg(90 * t / 0.5f);
        scale = 1 + 0.25f * s;
        rot = 0;
        lightAlpha = 0.75f * s;
    } else {
        const float s = SinDeg(90 * (t - 0.5f) / 0.5f);
        scale = 1.25f - 1.25f * s;
        lightAlpha = 0.75f - 0.75f * s;
    }
    // Sparks are throttled to one burst of 12 per 50 ms, each within ±24 px and in the kind's
    // colour.
    const int32_t now = plat::Millisecs();
    if (now < partTime) return;
    partTime = now + 50;
    if (!cd) return;
    CountDrawPosition();
    auto pkg = Package();
    for (int i = 0; i < 12; ++i)
        EmitSparks(actDrawX + float(plat::RandInt(-24, 24)), actDrawY + float(plat::RandInt(-24, 24)), cd->r,
                   cd->g, cd->b, 16, 500, plat::RandInt(0, 200), pkg);
}

void TM3Chip::Destroy_Update_CrossFire() {
    // Rewritten every frame, so this look's progress runs at 0.1 per frame unit instead of the
    // 0.035 set by DestroyStart_MainGame, about 10 units instead of 29.
    CrossInterwal = 100;
    statePerSpeed = 0.1f;
    const int32_t now = plat::Millisecs();
    if (now < crossTime) return;
    crossTime = now + CrossInterwal;
    CountDrawPosition();
    auto pkg = Package();
    // Four flame jets (up, right, down, left), each MyPower * 160 long, every 100 ms, plus smoke.
    for (float dir : {-90.f, 0.f, 90.f, 180.f})
        EmitFlameJet(actDrawX, actDrawY, dir, float(MyPower * 160), 750, 64, 200, pkg);
    EmitSmoke(actDrawX, actDrawY, float(MyPower * 64), 1500, plat::RandInt(0, 250), MyPower * 5, pkg);
}

// First half keeps the piece as it is while _DrawDestroy_Burn glows it; the second half shrinks
// and turns it, at t = 0.75 to scale 0.5 and 45°.
void TM3Chip::Destroy_Update_Burn() {
    const float t = statePer;
    if (t < 0.5f) return;
    const float u = (t - 0.5f) / 0.5f;
    scale = 1 - u;
    rot = 90 * u;
}

// ------------------------------------------------------------------ states

void TM3Chip::_update_STATE_Destroy() {
    switch (destroyType) {
        case DESTROY_Basic: Destroy_update_Basic(); break;
        case DESTROY_CrossFire: Destroy_Update_CrossFire(); break;
        case DESTROY_Burn: Destroy_Update_Burn(); break;
        default: break;
    }
    // statePer eases toward dStatePer = 1, so this ends the piece once its look has run.
    if (statePer >= 1.0f) DestroyNow();
}

void TM3Chip::_update_STATE_WaitForDestroy() {
    // Nothing happens until the scheduled moment.
    if (plat::Millisecs() < waitTime) return;
    auto t = Tile();
    if (t && !t->obstacles.empty()) {
        // The obstacle takes the blow and the piece survives.
        t->RemoveObstacle();
        state = STATE_Nothing;
        return;
    }
    // The blast goes off before the state changes, so any surrounding effects start in the same
    // frame.
    if (isPowerUp()) RunPowerUp();
    state = STATE_Destroy;
    if (GlobalSnd) {
        if (destroyType == DESTROY_Basic)
            GlobalSnd->DestroyChip_Basic();
        else if (destroyType == DESTROY_CrossFire)
            GlobalSnd->DestroyChip_Crossfire();
        else if (destroyType == DESTROY_Burn)
            GlobalSnd->DestroyChip_Burn();
    }
    if (t) t->MatchAtMe();
    DestroyStart_MainGame();
}

// dAlpha = 1 brings a faded piece back to full opacity while it falls.
bool TM3Chip::_update_STATE_Fall() {
    dAlpha = 1;
    auto game = Game();
    const float speed = game ? game->speedFallChip : 0.f;
    // Accelerated fall only when slow fall is on and side fall is off: speed grows by speedFallAcc
    // per frame unit up to speedFallChip; otherwise it falls at speedFallChip from the start.
    if (game && game->isSlowFallAvailable && !game->isSideFallAvailable) {
        ady += actFallSpeed * FrameDelta;
        actFallSpeed = std::min(actFallSpeed + game->speedFallAcc * FrameDelta, speed);
    } else {
        ady += speed * FrameDelta;
    }
    if (ady > 0) {
        ady = 0;
        return true;
    }
    return false;
}

// Both axes move at the same speed; ady starts about one cell height above and adx one cell width
// to the side, so with square cells both reach 0 together, and adx is cleared on arrival anyway.
bool TM3Chip::_fallSideways(float dir) {
    auto game = Game();
    const float speed = game ? game->speedFallChip : 0.f;
    ady += speed * FrameDelta;
    adx += dir * speed * FrameDelta;
    if (ady > 0) {
        ady = adx = 0;
        return true;
    }
    return false;
}

bool TM3Chip::_update_STATE_Fall_Left() { return _fallSideways(-1); }
bool TM3Chip::_update_STATE_Fall_Right() { return _fallSideways(1); }

// landVY starts negative (StopFall), so the piece first rises, then falls back, its speed capped
// at half the fall speed; crossing 0 ends the bounce.
void TM3Chip::_update_STATE_Land() {
    auto game = Game();
    const float cap = game ? game->speedFallChip / 2 : 0.f;
    const float acc = game ? game->speedLandAcc : 0.f;
    ady += landVY * FrameDelta;
    landVY = std::min(landVY + acc * FrameDelta, cap);
    if (ady > 0) {
        ady = 0;
        state = STATE_Nothing;
    }
}

void TM3Chip::_update_STATE_Change_to() {
    // 0.05 per frame unit, so the cross-fade takes about 20 units; only at the end does the piece
    // take the new kind.
    ChangePer = std::min(1.f, ChangePer + 0.05f * FrameDelta);
    if (ChangePer >= 1) {
        if (ChangeChipData) cd = ChangeChipData;
        state = STATE_Nothing;
        ChangeChipData.reset();
    }
}

// Only the fall states produce a result; every other state returns false.
bool TM3Chip::_updateState() {
    switch (state) {
        case STATE_Fall: return _update_STATE_Fall();
        case STATE_Fall_Left: return _update_STATE_Fall_Left();
        case STATE_Fall_Right: return _update_STATE_Fall_Right();
        case STATE_Land: _update_STATE_Land(); break;
        case STATE_WaitForDestroy: _update_STATE_WaitForDestroy(); break;
        case STATE_Destroy: _update_STATE_Destroy(); break;
        case STATE_Change_to: _update_STATE_Change_to(); break;
        default: break;
    }
    return false;
}

void TM3Chip::_updateStatePer() { statePer = Approached(statePer, dStatePer, statePerSpeed * FrameDelta); }

// pickedPer 0.5, the default, gives rot 0; 0..1 spans -15°..15°. This runs before the state
// update, so a destruction look's rot overrides it in the same frame.
void TM3Chip::_updatePicked() {
    pickedPer = Approached(pickedPer, dPickedPer, 0.05f * FrameDelta);
    rot = 30 * pickedPer - 15;
}

void TM3Chip::_updateAlpha() { alpha = Approached(alpha, dAlpha, 0.05f * FrameDelta); }
void TM3Chip::_updateScale() { scale = Approached(scale, dScale, 0.05f * FrameDelta); }

// With no animation running, the kind's standard one starts looping. A frame without a time entry
// lasts 0 ms, so the next update moves on; past the last frame a looping animation wraps to 0.
void TM3Chip::_updateAnim() {
    if (!cd || cd->anims.empty()) return;
    if (!actAnim) {
        PlayAnim(cd->standardAnim, 1);
        return;
    }
    const int32_t now = plat::Millisecs();
    if (now <= actAnimTime) return;
    int32_t next = animFrame + 1;
    if (next >= int32_t(actAnim->frame.size())) {
        if (!actAnimLoop) {
            // A one-shot animation ends; the standard one resumes next frame.
            actAnim.reset();
            return;
        }
        next = 0;
    }
    animFrame = next;
    actFrame = actAnim->frame[std::size_t(next)];
    actAnimTime = now + (std::size_t(next) < actAnim->frameTime.size() ? actAnim->frameTime[std::size_t(next)] : 0);
}

void TM3Chip::_updateOverAdd() {
    // Moves toward the target at 1 per frame unit when increasing and at 0.25 when decreasing, so
    // going back takes four times as long.
    oAdx = Approached(oAdx, dOadx, (dOadx > oAdx ? 1.f : 0.25f) * FrameDelta);
    oAdy = Approached(oAdy, dOady, (dOady > oAdy ? 1.f : 0.25f) * FrameDelta);
}

bool TM3Chip::update() {
    // Destruction takes the piece off its cell, which may drop the last
    // reference to it while this call runs.
    auto self = weak_from_this().lock();
    // The eased values come first, so the state step sees this frame's statePer and scale; the
    // state result is what update returns.
    _updateStatePer();
    _updatePicked();
    _updateOverAdd();
    _updateAlpha();
    _updateScale();
    _updateAnim();
    return _updateState();
}

// ------------------------------------------------------------------ commands

void TM3Chip::RunPowerUp_Dynamite(int32_t power) {
    // Hits cells in the piece's row and column up to power away, skipping itself and missing
    // cells; the value passed grows by 100 per cell of distance, 200 next door and 300 two cells
    // off.
    MyPower = power;
    CountDrawPosition();
    EmitRingBurst(actDrawX, actDrawY, float(power * 20), 0, 500, 180, Package());
    if (GlobalSnd) GlobalSnd->Dynamite();
    auto t = Tile();
    auto level = Level();
    if (!t || !level) return;
    for (int32_t rr = t->r - power; rr <= t->r + power; ++rr) {
        if (rr == t->r) continue;
        if (auto cell = level->GetTileByPosition(rr, t->c)) cell->Special_Dynamite(std::abs(rr - t->r) * 100 + 100);
    }
    for (int32_t cc = t->c - power; cc <= t->c + power; ++cc) {
        if (cc == t->c) continue;
        if (auto cell = level->GetTileByPosition(t->r, cc)) cell->Special_Dynamite(std::abs(cc - t->c) * 100 + 100);
    }
}

void TM3Chip::RunPowerUp_Bomb(int32_t power) {
    MyPower = power;
    CountDrawPosition();
    EmitRingBurst(actDrawX, actDrawY, float(power * 150), 0, 500, 180, Package());
    if (GlobalSnd) GlobalSnd->Bomb();
    EmitSmoke(actDrawX + float(plat::RandInt(-32, 32)), actDrawY + float(plat::RandInt(-32, 32)),
              float(power * 64 + 48), 1500, plat::RandInt(0, 1000), 8 * power, Package());
    auto t = Tile();
    auto level = Level();
    if (!t || !level) return;
    // Every cell in a (2 * power + 1) square except the centre; power 1 passes 150 to side
    // neighbours and 170 to diagonal ones (√2 * 50 + 100, truncated).
    for (int32_t dr = -power; dr <= power; ++dr)
        for (int32_t dc = -power; dc <= power; ++dc) {
            if (dr == 0 && dc == 0) continue;
            auto cell = level->GetTileByPosition(t->r + dr, t->c + dc);
            if (!cell) continue;
            const double d = std::sqrt(double(dr * dr + dc * dc));
            cell->Special_Boom(int32_t(d * 50 + 100));
        }
}

void TM3Chip::RunPowerUp() {
    if (!cd) return;
    // Kind 20 is dynamite of power 2, kind 24 a bomb of power 3; other kinds do nothing.
    if (cd->id >= 19 && cd->id <= 21)
        RunPowerUp_Dynamite(cd->id - 18);
    else if (cd->id >= 22 && cd->id <= 24)
        RunPowerUp_Bomb(cd->id - 21);
}

void TM3Chip::PlayAnim(int32_t id, int32_t loop) {
    // An id of 0, or a kind without animations, leaves the current animation running. An unknown
    // or empty animation clears it, so _updateAnim starts the standard one on the next frame.
    if (id == 0 || !cd || cd->anims.empty()) return;
    TM3AnimDataPtr a = cd->GetAnim(id);
    if (!a || a->frame.empty()) {
        actAnim.reset();
        animFrame = actFrame = 0;
        actAnimTime = 0;
        actAnimLoop = 0;
        return;
    }
    actAnim = a;
    animFrame = 0;
    actFrame = a->frame[0];
    actAnimTime = plat::Millisecs() + (a->frameTime.empty() ? 0 : a->frameTime[0]);
    actAnimLoop = loop;
}

void TM3Chip::StopFall() {
    // A piece already being destroyed only loses its offset and keeps its state.
    if (isDestroyed()) {
        ady = 0;
        return;
    }
    auto game = Game();
    state = STATE_Land;
    ady = 0;
    // A quarter of the fall speed upward starts the bounce.
    landVY = -(game ? game->speedFallChip : 0.f) / 4;
    actFallSpeed = 0;
}

void TM3Chip::startFallInto(const std::shared_ptr<TM3Tile>& target, int32_t newState, float startAdx) {
    if (!target) return;
    // Holding self keeps the piece alive while its old cell drops its reference.
    auto self = weak_from_this().lock();
    if (!self) return;
    auto game = Game();
    // A falling piece cannot stay in the selected chain, so the whole chain is reset.
    if (game && game->isChipInChain(this)) game->ResetChain();
    state = newState;
    if (GlobalSnd) GlobalSnd->ChipFall();
    // The old cell is cleared only if it still holds this piece.
    if (auto from = Tile(); from && from->chip.get() == this) from->chip.reset();
    target->SetChip(self);
    const float cellH = game ? game->tileH : target->tileH;
    // With ady at 0, as after a finished fall, the piece starts exactly one cell above the new
    // one, e.g. -64 for 64 px cells.
    ady = -cellH - ady;
    if (newState != STATE_Fall) adx = startAdx;
}

void TM3Chip::Fall() {
    auto t = Tile();
    // A missing neighbour leaves the piece where it is.
    if (t) startFallInto(t->GetTileNeighbor(1, 0), STATE_Fall, 0);
}

void TM3Chip::FallLeft() {
    auto t = Tile();
    auto game = Game();
    if (t) startFallInto(t->GetTileNeighbor(1, -1), STATE_Fall_Left, game ? game->tileW : t->tileW);
}

void TM3Chip::FallRight() {
    auto t = Tile();
    auto game = Game();
    if (t) startFallInto(t->GetTileNeighbor(1, 1), STATE_Fall_Right, -(game ? game->tileW : t->tileW));
}

void TM3Chip::ChangeTo(const TM3ChipDataPtr& kind) {
    // Replaces any state, a pending destruction included, and restarts the fade from 0.
    state = STATE_Change_to;
    waitTime = 0;
    ChangePer = 0;
    ChangeChipData = kind;
}

void TM3Chip::DestroyNow() {
    // Holding self keeps the piece alive through Free when the cell held the last reference.
    auto self = weak_from_this().lock();
    if (auto t = Tile(); t && t->chip.get() == this) t->chip.reset();
    Free();
}

void TM3Chip::Destroy(int32_t delay, int32_t type) {
    // Repeated calls for a piece already waiting or being destroyed keep the first delay and type.
    if (isDestroyed()) return;
    waitTime = plat::Millisecs() + delay;
    destroyType = isPowerUp() ? int32_t(DESTROY_CrossFire) : type;
    state = STATE_WaitForDestroy;
}

void TM3Chip::DestroyStart_MainGame() {
    statePer = 0;
    dStatePer = 1;
    statePerSpeed = 0.035f;
}
