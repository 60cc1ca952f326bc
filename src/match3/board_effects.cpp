/*
 * Keeps a shared list of short-lived board pictures. Each one sits still at its place for a delay,
 * then moves for a fixed life while its progress per runs from 0 to 1. The preset functions build
 * chest, chain and tile-shard effects and append them through Add. Once per frame,
 * DrawBoardEffects lets every effect start, advance, move and draw itself. An effect whose
 * progress has reached 1 removes itself from BoardEffects on its next Draw; ClearBoardEffects and
 * the Rules-layer state reset empty the list.
 */
#include "match3/board_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "match3/effect_hooks.h"
#include "match3/kinds.h"
#include "match3/m3util.h"

std::vector<TGameBoardEffectPtr> BoardEffects;

// Registered for the Rules layer of the program state: resetting that layer drops every pending
// effect.
const TStateReset kStateReset{StateLayer::Rules, [] {
    ClearBoardEffects();
}};

std::array<TImgPtr, 10> BoardEffectImages;
std::array<float, 10> BoardEffectCheckPer{};

namespace {

// Milliseconds of movement for chest and chain pieces; tile shards move for a shorter 700 ms.
constexpr int32_t kEffectLife = 1000;
constexpr int32_t kTilePartLife = 700;
constexpr float kGravity = 0.2f;
constexpr float kChestMaxFall = 6;

float Sign(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }

// From per 0.75 on the alpha follows 1 - (per - from) / span: the line is
// anchored before 0.75, so the fade begins a little below full alpha.
void FadeOut(TGameBoardEffect& e, float from, float span) {
    // For the chest (from 0.7, span 0.3), alpha at per 0.75 is 1 - 0.05 / 0.3, about 0.83, and at
    // per 1 it is 0. Below 0.75 alpha is left untouched.
    if (e.per >= 0.75f) e.alpha = 1 - (e.per - from) / span;
}

}  // namespace

// ------------------------------------------------------------------ base

void TGameBoardEffect::DrawNormal() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    // A FlipScaleX of -1 mirrors only horizontally; the vertical scale stays positive.
    plat::SetScale(scale * FlipScaleX, scale);
    plat::SetRotation(rot);
    plat::SetBlend(plat::ALPHABLEND);
    if (n >= 0 && std::size_t(n) < BoardEffectImages.size()) DrawImg(BoardEffectImages[std::size_t(n)], x, y);
    // Rotation, scale and alpha go back to neutral so later drawing is unaffected; colour and
    // blend stay as set.
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(1);
}

void TGameBoardEffect::Draw() {
    if (MaxLifeTime == 0) {
        Destroy();
        return;
    }
    // Before its start time the effect sits still at its placed position, and its progress is not
    // counted.
    if (plat::Millisecs() < startTime) {
        DrawNormal();
        return;
    }
    // Start stamps lifeTime at the first moving frame, so the delay never eats into the life.
    if (!started_) Start();
    CountPer();
    update();
    DrawNormal();
}

void TGameBoardEffect::CountPer() {
    // Destroy comes one frame after per reached 1, so the final position is still moved and drawn
    // at progress 1.
    if (per >= 1) {
        Destroy();
        return;
    }
    // Example: life 1000, started at 5000, now 5250: per is 0.25.
    per = std::clamp(float(plat::Millisecs() - lifeTime) / float(MaxLifeTime), 0.f, 1.f);
}

void TGameBoardEffect::Start() {
    started_ = true;
    lifeTime = plat::Millisecs();
}

void TGameBoardEffect::Destroy() {
    auto self = shared_from_this();
    // Removes this effect from the list; the local self keeps the object alive while its own
    // method is still running.
    BoardEffects.erase(std::remove(BoardEffects.begin(), BoardEffects.end(), self), BoardEffects.end());
}

void TGameBoardEffect::CheckPer(int32_t index, float from, float to) {
    if (index < 0 || std::size_t(index) >= BoardEffectCheckPer.size()) return;
    const float span = to - from;
    // Example: per 0.5 over from 0.25 to 0.75 gives 0.5. An empty or reversed range becomes a
    // step: 0 before to, 1 from to on.
    BoardEffectCheckPer[std::size_t(index)] = span > 0 ? std::clamp((per - from) / span, 0.f, 1.f) : (per >= to ? 1.f : 0.f);
}

void TGameBoardEffect::Add(const std::shared_ptr<TGameBoardEffect>& e) {
    if (!e) return;
    if (e->MaxLifeTime == 0) {
        // It would never move and vanish in its first frame: a programming slip.
        plat::DebugLog("board effect without a lifetime refused (picture " + std::to_string(e->n) + ")");
        return;
    }
    BoardEffects.push_back(e);
}

// ------------------------------------------------------------------ kinds

void TChestEffect::update() {
    FadeOut(*this, 0.7f, 0.3f);
    x += adx * FrameDelta;
    y += ady * FrameDelta;
    // Vertical speed grows by gravity each frame but is capped at 6 pixels per frame.
    ady = std::min(kChestMaxFall, ady + kGravity * FrameDelta);
    // Spin follows the sign of the horizontal speed; a piece with adx exactly 0 does not turn.
    rot += rotSpeed * Sign(adx) * FrameDelta;
}

void TGameBoardEffect::Place(int32_t pictureN, float px, float py, int32_t delay, int32_t life) {
    startTime = plat::Millisecs() + delay;
    MaxLifeTime = life;
    x = px;
    y = py;
    n = pictureN;
}

std::shared_ptr<TChestEffect> TChestEffect::CreateNew(int32_t n, float x, float y, int32_t delay, int32_t life,
                                                      int32_t dir) {
    auto e = std::make_shared<TChestEffect>();
    e->Place(n, x, y, delay, life);
    if (dir < 0)
        e->adx = -plat::RandFloat(2, 4);
    else if (dir > 0)
        e->adx = plat::RandFloat(2, 4);
    else
        e->adx = plat::RandFloat(-2, 2);
    // Always thrown against gravity first (negative y), at 2 to 4 pixels per frame.
    e->ady = -float(plat::RandInt(2, 4));
    e->rotSpeed = Sign(float(dir)) * plat::RandFloat(4, 8);
    // With dir 0, Sign gives 0, so the spin is drawn from the whole range -8 to 8 instead.
    if (e->rotSpeed == 0) e->rotSpeed = plat::RandFloat(-8, 8);
    Add(e);
    return e;
}

void TThrownEffect::Fly(float fadeFrom, float fadeSpan) {
    FadeOut(*this, fadeFrom, fadeSpan);
    x += ax * FrameDelta;
    y += ay * FrameDelta;
    ay += kGravity * FrameDelta;
    rot += rotSpeed * FrameDelta;
}

void TChainEffect::update() { Fly(0.7f, 0.3f); }

std::shared_ptr<TChainEffect> TChainEffect::CreateNew(int32_t n, float x, float y, int32_t delay, int32_t life,
                                                      float angle, float flip) {
    auto e = std::make_shared<TChainEffect>();
    e->Place(n, x, y, delay, life);
    const float v = float(plat::RandInt(4, 5));
    // Example: v 4 at angle -45 gives ax of about 2.83 and ay of about -2.83, against gravity and
    // towards growing x.
    e->ax = v * CosDeg(angle);
    e->ay = v * SinDeg(angle);
    e->FlipScaleX = flip;
    e->rotSpeed = plat::RandFloat(-4, 4);
    Add(e);
    return e;
}

void TCrashedTilePart::DrawNormal() {
    if (!myImg) return;
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    plat::SetScale(scale, scale);
    plat::SetRotation(rot);
    plat::SetBlend(plat::ALPHABLEND);
    plat::DrawSubImageRect(myImg, x, y, DrawW, DrawH, DrawX, DrawY, DrawW, DrawH, 0, 0);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(1);
}

void TCrashedTilePart::update() { Fly(0.5f, 0.5f); }

// ------------------------------------------------------------------ pictures and presets

void LoadBoardEffectImages() {
    static const char* const paths[7] = {
        "gfx/effects/board-0.png", "gfx/effects/board-1.png", "gfx/effects/board-2.png",
        "gfx/effects/chain-0.png", "gfx/effects/chain-1.png", "gfx/effects/chain-2.png",
        "gfx/effects/chain-2.png",   // the last link twice: the chain presets throw four
    };
    // Only slots 0 to 6 of the ten are filled; slot 6 repeats the last chain link, so each chain
    // preset's fourth piece has a picture.
    for (std::size_t i = 0; i < 7; ++i) BoardEffectImages[i] = LoadImg(DataRoot + paths[i], plat::IMG_DEFAULT, 1, 1);
}

void CrashChestEffect(float x, float y) {
    // Three shards, each held still for its own random delay before flying: one left, one right,
    // one either way.
    TChestEffect::CreateNew(1, x - 2, y - 18, plat::RandInt(50, 100), kEffectLife, -1);
    TChestEffect::CreateNew(2, x, y + 17, plat::RandInt(100, 150), kEffectLife, 1);
    TChestEffect::CreateNew(0, x - 1, y - 1, plat::RandInt(10, 70), kEffectLife, 0);
}

void CrashChainEffect(float x, float y) {
    // Four links thrown at angles from -25 to -155 degrees; the outer links start earlier than the
    // inner ones.
    TChainEffect::CreateNew(3, x + 21, y - 19, plat::RandInt(100, 150), kEffectLife, -25, 1);
    TChainEffect::CreateNew(4, x + 5, y - 8, plat::RandInt(150, 200), kEffectLife, -45, 1);
    TChainEffect::CreateNew(5, x - 8, y + 5, plat::RandInt(200, 250), kEffectLife, -135, 1);
    TChainEffect::CreateNew(6, x - 22, y + 19, plat::RandInt(150, 200), kEffectLife, -155, 1);
}

void CrashChainEffectMirrored(float x, float y) {
    // The same throws with the x offsets negated and the pictures drawn mirrored.
    TChainEffect::CreateNew(3, x - 21, y - 19, plat::RandInt(100, 150), kEffectLife, -25, -1);
    TChainEffect::CreateNew(4, x - 5, y - 8, plat::RandInt(150, 200), kEffectLife, -45, -1);
    TChainEffect::CreateNew(5, x + 8, y + 5, plat::RandInt(200, 250), kEffectLife, -135, -1);
    TChainEffect::CreateNew(6, x + 22, y + 19, plat::RandInt(150, 200), kEffectLife, -155, -1);
}

void CrashTileEffect(const std::shared_ptr<TM3TileData>& kind, float x, float y) {
    // The kind's picture: a whole picture, or its rectangle inside an atlas.
    plat::Image img;
    float ox = 0, oy = 0;
    // Without a kind or picture the image stays empty and every part draws nothing, though all
    // sixteen still live out their 700 ms.
    if (kind && kind->gfx) {
        if (kind->gfx->image) {
            img = kind->gfx->image;
        } else if (kind->gfx->tex) {
            img = kind->gfx->tex->img;
            ox = kind->gfx->x;
            oy = kind->gfx->y;
        }
    }
    // A 4 by 4 grid of 16-pixel squares covers the 64 by 64 area centred on x, y. Each square is
    // cut from the same place of the kind's picture, shifted by the atlas position.
    for (int32_t j = 0; j < 4; ++j) {
        for (int32_t i = 0; i < 4; ++i) {
            auto e = std::make_shared<TCrashedTilePart>();
            e->myImg = img;
            e->DrawX = ox + float(16 * i);
            e->DrawY = oy + float(16 * j);
            e->DrawW = e->DrawH = 16;
            e->x = x - 32 + float(16 * i);
            e->y = y - 32 + float(16 * j);
            // A part whose x lies right of the centre flies right and the rest fly left, at 1.5 to
            // 3 pixels per frame with an upward start.
            e->ax = e->x > x ? plat::RandFloat(1.5f, 3) : -plat::RandFloat(1.5f, 3);
            e->ay = plat::RandFloat(-2, -1);
            e->MaxLifeTime = kTilePartLife;
            e->startTime = 0;
            TGameBoardEffect::Add(e);
        }
    }
}

void DrawBoardEffects() {
    // Effects leave the list while they are drawn: walk a copy.
    const auto effects = BoardEffects;
    // The copy also holds each effect alive while its Draw removes it from BoardEffects.
    for (const auto& e : effects)
        if (e) e->Draw();
}

void ClearBoardEffects() { BoardEffects.clear(); }

void ConnectBoardEffects() {
    M3Effects.CrashChest = CrashChestEffect;
    M3Effects.CrashChain = CrashChainEffect;
    M3Effects.CrashChainMirrored = CrashChainEffectMirrored;
    M3Effects.CrashTile = CrashTileEffect;
}
