/*
 * Moves pieces that have left their cells and draws them until they pass the screen edges.
 * NewM3Drop takes a cell's piece at once, lets it rise briefly and then fall with a random
 * sideways drift. NewM3Explode keeps a weak link to the cell, takes its piece once the delay
 * passes and throws it away from the given angle under gravity, trailing flames. Both join the
 * game's dropsList, and Remove erases them from it.
 */
#include "match3/drop.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/chip.h"
#include "match3/m3level.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

namespace {

constexpr float kScreenW = 1024, kScreenH = 768;

// Rotation and scale are reset so earlier drawing state does not leak in; the shadow is the same
// frame in black at half alpha, 5 px down-right, drawn first.
void DrawPiece(const TM3ChipPtr& piece, float x, float y, bool withShadow) {
    if (!piece || !piece->cd) return;
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetBlend(plat::ALPHABLEND);
    if (withShadow) {
        plat::SetColor(0, 0, 0);
        plat::SetAlpha(0.5f);
        piece->cd->DrawOnly(x + 5, y + 5, 0);
    }
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    piece->cd->DrawOnly(x, y, 0);
}

void AddToGame(const TM3DropPtr& d, const std::shared_ptr<TM3Game>& game) {
    if (!game) return;
    game->dropsList.push_back(d);
    d->list = &game->dropsList;
}

}  // namespace

void TM3Drop::Remove() {
    // Keeps this object alive through its own erase, which may drop the list's last reference.
    auto self = shared_from_this();
    if (obj) obj->Free();
    obj.reset();
    if (auto game = myM3Game.lock()) {
        auto& l = game->dropsList;
        l.erase(std::remove(l.begin(), l.end(), self), l.end());
    }
    list = nullptr;
}

void TM3Drop::update() {
    x += ax * FrameDelta;
    y += speed * FrameDelta;
    // Speed starts at -1, so the piece first rises: with FrameDelta 1 it stops rising after 5
    // frames and reaches the cap of 18 after 95.
    speed = std::min(18.f, speed + 0.2f * FrameDelta);
    auto level = myM3Level.lock();
    const float originY = level ? level->my : 0.f;
    TImgPtr img = (obj && obj->cd) ? obj->cd->GetGFX(0) : nullptr;
    if (originY + y > kScreenH + ImgHeight(img)) Remove();
}

void TM3Drop::draw() {
    auto level = myM3Level.lock();
    const float ox = level ? level->mx : 0.f, oy = level ? level->my : 0.f;
    DrawPiece(obj, ox + x, oy + y, true);
}

void TM3Explode::update() {
    if (plat::Millisecs() < WaitTime) return;
    if (!chip) {
        auto t = tile.lock();
        // A cell emptied during the delay leaves nothing to throw, so the explode ends.
        if (!t || !t->chip) {
            Remove();
            return;
        }
        chip = t->chip;
        t->chip.reset();
        obj = chip;
    }
    x += ax * FrameDelta;
    y += ay * FrameDelta;
    ay += 0.1f * FrameDelta;
    const int32_t now = plat::Millisecs();
    if (now >= partTime) {
        partTime = now + 100;
        auto game = myM3Game.lock();
        auto pkg = game ? game->Package : nullptr;
        for (int i = 0; i < 12; ++i)
            EmitFlame(x + float(plat::RandInt(-32, 32)), y + float(plat::RandInt(-32, 32)), 1000, 0.2f, pkg);
    }
    if (x < -256 || x > 1430 || y < -64 || y > kScreenH + 64) Remove();
}

void TM3Explode::draw() {
    if (chip) {
        DrawPiece(chip, x, y, true);
    } else if (auto t = tile.lock()) {
        DrawPiece(t->chip, x, y, false);
    }
}

TM3DropPtr NewM3Drop(const std::shared_ptr<TM3Tile>& t) {
    if (!t || !t->chip) return nullptr;
    auto d = std::make_shared<TM3Drop>();
    d->myM3Game = t->myM3Game;
    d->myM3Level = t->myM3Level;
    d->obj = t->chip;
    d->obj->myTile.reset();
    t->chip.reset();
    d->x = t->drawX;
    d->y = t->drawY;
    d->ax = plat::RandFloat(0.5f, 2.f) * (plat::RandInt(0, 1) != 0 ? -1.f : 1.f);
    AddToGame(d, t->Game());
    d->update();
    return d;
}

TM3DropPtr NewM3Explode(const std::shared_ptr<TM3Tile>& t, float angle, int32_t delay) {
    if (!t) return nullptr;
    auto e = std::make_shared<TM3Explode>();
    e->myM3Game = t->myM3Game;
    e->myM3Level = t->myM3Level;
    e->tile = t;
    t->CountDrawPosition();
    e->x = t->ActDrawX;
    e->y = t->actDrawY;
    // The piece moves opposite the angle: angle 0 gives ax = -v and ay = 0.
    const float v = float(plat::RandInt(7, 9));
    e->ax = v * CosDeg(angle - 180);
    e->ay = v * SinDeg(angle - 180);
    e->WaitTime = plat::Millisecs() + delay;
    AddToGame(e, t->Game());
    return e;
}
