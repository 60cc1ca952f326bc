/*
 * Runs a hint: a trail of particles flies along a random cubic Bézier curve from the hint button
 * to an object, then the object glows and sparkles. NewHintFlyer fixes the curve, and draw steps
 * update and renders the shared HintFlyerPackage. update follows state: 0 flies and leaves trail
 * segments between the last and the new position, 1 spawns sparks on the object for three seconds,
 * and 2 only waits for Ended to turn true one second later. All flyers emit into the one package,
 * which a Rules-layer state reset releases.
 */
#include "core/program_state.h"
#include "hiddenobject/hint_flyer.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/sound.h"
#include "effects/particles.h"
#include "platform/platform.h"

std::shared_ptr<TParticlePackage> HintFlyerPackage;

const TStateReset kStateReset{StateLayer::Rules, [] { HintFlyerPackage.reset(); }};

THintFlyerPtr NewHintFlyer(const THOPtr& object, float x, float y) {
    auto f = std::make_shared<THintFlyer>();
    f->obj = object;
    f->x1 = x;
    f->y1 = y;
    // Without an object the end equals the start, so the curve collapses to a point and no trail
    // is drawn.
    f->x2 = object ? float(object->x) : x;
    f->y2 = object ? float(object->y) : y;
    // Each control point sits at its own random fraction of the span on each axis, so the curve
    // stays inside the box spanned by start and end.
    f->mx1 = f->x1 + (f->x2 - f->x1) * plat::RandFloat(0, 1);
    f->my1 = f->y1 + (f->y2 - f->y1) * plat::RandFloat(0, 1);
    f->mx2 = f->x1 + (f->x2 - f->x1) * plat::RandFloat(0, 1);
    f->my2 = f->y1 + (f->y2 - f->y1) * plat::RandFloat(0, 1);
    // lastX/lastY start at the start point, so the first Generate covers zero distance and emits
    // nothing.
    f->x = f->lastX = x;
    f->y = f->lastY = y;
    return f;
}

// hideTime is reset to a second past the end of the show on entering state 2, so this waits out
// that last second.
bool THintFlyer::Ended() const { return state == 2 && plat::Millisecs() > hideTime; }

void THintFlyer::draw() {
    update();
    DrawParticles(HintFlyerPackage);
}

void THintFlyer::update() {
    switch (state) {
        case 0: _update_Start(); break;
        case 1: _update_Show(); break;
        default: break;
    }
}

void THintFlyer::_update_Start() {
    // per is clamped to exactly 1, so this test fires on the frame after the last trail segment.
    // At 0.01 per frame and FrameDelta 1 the flight takes 100 frames.
    if (per == 1) {
        state = 1;
        per = 0;
        // The object gets three seconds of sparks and LightMeUp(3), which glows once and then
        // three more times.
        hideTime = plat::Millisecs() + 3000;
        if (obj) obj->LightMeUp(3);
        if (GlobalSnd) GlobalSnd->HOHintSHow();
        return;
    }
    per = std::min(1.f, per + 0.01f * FrameDelta);
    p = EaseSin(per);
    x = CubicBezier(x1, mx1, mx2, x2, p);
    y = CubicBezier(y1, my1, my2, y2, p);
    Generate();
    lastX = x;
    lastY = y;
}

void THintFlyer::_update_Show() {
    const int now = plat::Millisecs();
    if (now > hideTime) {
        // The next second lets the sparks already emitted fade before Ended turns true.
        state = 2;
        hideTime = now + 1000;
        return;
    }
    per = std::min(1.f, per + 0.02f * FrameDelta);
    // partTime starts at 0, so the first show frame sparks at once, then every 60 ms.
    if (now > partTime) {
        partTime = now + 60;
        Generate3();
    }
}

void THintFlyer::Generate() {
    const float dx = x - lastX, dy = y - lastY;
    // One segment per 2 pixels moved, rounded down. A 10-pixel step gives 5 segments of two
    // particles each; under 2 pixels gives none.
    const int m = int(std::sqrt(dx * dx + dy * dy) * 0.5f);
    for (int i = 0; i < m; ++i) {
        const float t0 = float(i) / float(m), t1 = float(i + 1) / float(m);
        const int ax = int(lastX + dx * t0), ay = int(lastY + dy * t0);
        const int bx = int(lastX + dx * t1), by = int(lastY + dy * t1);
        // The segment's midpoint serves as its curve control point, so each piece is straight.
        const int cx = int(lastX + dx * (t0 + t1) / 2), cy = int(lastY + dy * (t0 + t1) / 2);
        // A white glow with a green thread through it.
        TPathParticle d;
        d.path(ax, ay, bx, by, cx, cy);
        d.a2 = 0;
        d.lifeTime = 1000;
        d.n = 5;
        d.a1 = 0.5f;
        d.scale(0.25f, 1);
        EmitParticle(d, HintFlyerPackage);
        // The same particle is emitted again with its path, lifetime and a2 kept; only n, colour,
        // a1 and scale change.
        d.n = 3;
        d.colour(0, 255, 0);
        d.a1 = 1;
        d.scale(1, 1);
        EmitParticle(d, HintFlyerPackage);
    }
}

void THintFlyer::Generate3() {
    // A flyer without an object has no sparks.
    if (!obj) return;
    const int w = int(ImgWidth(obj->img)), h = int(ImgHeight(obj->img));
    for (int i = 0; i < 5; ++i) {
        // Five points at random within the picture's box centred on the object, each every 60 ms.
        const float sx = float(obj->x - w / 2 + plat::RandInt(0, w));
        const float sy = float(obj->y - h / 2 + plat::RandInt(0, h));
        EmitRisingSpark(sx, sy, 1000, 0, 255, 0, 64, 0, HintFlyerPackage);
    }
}
