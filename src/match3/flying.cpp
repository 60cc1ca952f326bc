/*
 * Animates copies of whole cells along quadratic Bézier curves from (x1, y1) through the control
 * point (mx, my) to (x2, y2). The three FlyTile functions set the endpoints for their kind, mark
 * the cell as covered through myM3FlyingTile and append the copy to FlyingTiles. DrawFlyingTiles
 * calls draw, which runs update first: wait for DelayTime, start the clock, then compute eased
 * progress, position and the per-kind alpha, scale and rotation. Level-begin copies leave the list
 * the frame after landing; the others stay until ClearFlyingTiles, which also runs on a
 * Rules-layer reset.
 */
#include "match3/flying.h"

#include <algorithm>
#include <cmath>

#include "core/mathutil.h"
#include "core/program_state.h"
#include "match3/chip.h"
#include "match3/kinds.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

std::vector<TM3FlyingTilePtr> FlyingTiles;

const TStateReset kStateReset{StateLayer::Rules, [] {
    ClearFlyingTiles();
}};

namespace {

TM3FlyingTilePtr NewFlyingTile(const std::shared_ptr<TM3Tile>& cell, int32_t typ, float x, float y, int32_t delay,
                               int32_t lifeTime) {
    auto f = std::make_shared<TM3FlyingTile>();
    f->typ = typ;
    f->myTile = cell;
    f->x1 = f->x = x;
    f->y1 = f->y = y;
    f->DelayTime = plat::Millisecs() + delay;
    f->LifeTime = lifeTime;
    if (cell) cell->myM3FlyingTile = f;
    FlyingTiles.push_back(f);
    return f;
}

}  // namespace

TM3FlyingTilePtr FlyTileBeginLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                   int32_t lifeTime) {
    auto f = NewFlyingTile(cell, FLY_BeginLevel, x, y, delay, lifeTime);
    if (cell) {
        cell->CountDrawPosition();
        f->x2 = cell->ActDrawX;
        f->y2 = cell->actDrawY;
    }
    // With the control point on the end, the curve is a straight line that slows into the cell: at
    // p = 0.5, x = x1 + 0.75 (x2 - x1).
    f->mx = f->x2;
    f->my = f->y2;
    return f;
}

TM3FlyingTilePtr FlyTileWinLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                 int32_t lifeTime) {
    float sx = x, sy = y;
    // Starts at the cell's current screen position; without a cell, start and end are both (x, y).
    if (cell) {
        cell->CountDrawPosition();
        sx = cell->ActDrawX;
        sy = cell->actDrawY;
    }
    auto f = NewFlyingTile(cell, FLY_WinLevel, sx, sy, delay, lifeTime);
    f->x2 = f->mx = x;
    f->y2 = f->my = y;
    f->Scale = f->Alpha = 1;
    return f;
}

TM3FlyingTilePtr FlyTileLoseLevel(const std::shared_ptr<TM3Tile>& cell, float x, float y, int32_t delay,
                                  int32_t lifeTime) {
    auto f = NewFlyingTile(cell, FLY_LoseLevel, x, y, delay, lifeTime);
    const float side = plat::RandInt(0, 1) != 0 ? -1.f : 1.f;
    f->x2 = x + side * float(plat::RandInt(256, 512));
    f->y2 = y + float(plat::RandInt(768, 1024));
    // The control point lies 40 to 60 percent of the way across and 128 to 256 px above the start,
    // so the copy arcs up before dropping.
    f->mx = f->x1 + (f->x2 - f->x1) * plat::RandFloat(0.4f, 0.6f);
    f->my = f->y1 - float(plat::RandInt(128, 256));
    f->Scale = f->Alpha = 1;
    return f;
}

void DrawFlyingTiles() {
    // A landed level-begin copy leaves the list while it is drawn: walk a copy.
    const auto copies = FlyingTiles;
    for (const auto& f : copies)
        if (f) f->draw();
}

void ClearFlyingTiles() {
    // A board shown again must not keep cells hidden behind copies that
    // are gone: their cells take part again.
    for (const auto& f : FlyingTiles)
        if (auto cell = f ? f->myTile.lock() : nullptr; cell && cell->myM3FlyingTile == f) cell->myM3FlyingTile.reset();
    FlyingTiles.clear();
}

// ------------------------------------------------------------------ TM3FlyingTile

void TM3FlyingTile::Start() {
    isStarted = 1;
    StartTime = plat::Millisecs();
}

void TM3FlyingTile::_updatePer() {
    // A non-positive lifetime jumps straight to the end instead of dividing by it.
    if (LifeTime <= 0) {
        per = 1;
        return;
    }
    per = std::clamp(float(plat::Millisecs() - StartTime) / float(LifeTime), 0.f, 1.f);
}

void TM3FlyingTile::_updatePosition() {
    // Eased progress: per 0.5 gives p of about 0.707, so the copy moves fast at first and slows
    // down.
    p = SinDeg(90 * per);
    const float pp = p * p;
    // Expanded form of (1 - p)^2 x1 + 2 p (1 - p) mx + p^2 x2.
    x = (x2 - 2 * mx + x1) * pp + 2 * (mx - x1) * p + x1;
    y = (y2 - 2 * my + y1) * pp + 2 * (my - y1) * p + y1;
}

void TM3FlyingTile::_update_TYPE_BeginLevel() {
    const float s = SinDeg(90 * per);
    Alpha = s;
    Scale = s;
    Rotation = 360 * s;
}

void TM3FlyingTile::_update_TYPE_WinLevel() {
    const float s = SinDeg(90 * per);
    Alpha = 1 - s;
    Scale = 1;
    Rotation = 360 * s;
}

void TM3FlyingTile::_update_TYPE_LoseLevel() {
    Alpha = 1;
    Scale = 1;
    Rotation = 90 * SinDeg(90 * per);
}

void TM3FlyingTile::_updateByType() {
    switch (typ) {
        case FLY_BeginLevel: _update_TYPE_BeginLevel(); break;
        case FLY_WinLevel: _update_TYPE_WinLevel(); break;
        case FLY_LoseLevel: _update_TYPE_LoseLevel(); break;
        default: break;
    }
}

void TM3FlyingTile::update() {
    if (plat::Millisecs() < DelayTime) return;
    if (!isStarted) Start();
    _updatePer();
    _updatePosition();
    _updateByType();
    // Destroyed one frame after arriving, so the landing frame is still drawn by the copy.
    if (isFinished) Destroy();
    if (per >= 1) isFinished = 1;
}

void TM3FlyingTile::Destroy() {
    if (typ != FLY_BeginLevel) return;
    auto self = shared_from_this();
    // Only a cell still pointing at this copy is released, so a newer copy on the same cell keeps
    // it covered.
    if (auto t = myTile.lock(); t && t->myM3FlyingTile == self) t->myM3FlyingTile.reset();
    FlyingTiles.erase(std::remove(FlyingTiles.begin(), FlyingTiles.end(), self), FlyingTiles.end());
}

void TM3FlyingTile::draw() {
    update();
    auto t = myTile.lock();
    // A level-begin copy keeps Scale 0 through its delay and stays hidden, while win and lose
    // copies start at scale and alpha 1 and show at their start at once.
    if (!t || !t->isTileValid() || Alpha <= 0 || Scale == 0) return;
    plat::SetAlpha(Alpha);
    plat::SetScale(Scale, Scale);
    plat::SetRotation(Rotation);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(255, 255, 255);
    const float ix = std::trunc(x), iy = std::trunc(y);
    t->td[0]->Draw(ix, iy);
    if (t->chip && t->chip->cd) t->chip->cd->Draw(ix, iy, 0);
    for (const auto& o : t->obstacles)
        if (o) o->draw(x, y);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(1);
}
