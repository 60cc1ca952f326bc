/*
 * A pooled particle system and a set of preset effects built on it. A package holds two pools of
 * slots, one per blend mode, and a slot gets its particle object only when it is first used.
 * Emitters fill in a look and a path or orbit, take a free slot and mark it in use. Each time the
 * package is drawn, every particle in use recomputes its progress from the clock. Its alpha,
 * scale, rotation, colour and position follow from that progress, either linearly or eased. When a
 * particle ends, its slot is freed, and any follow-up particle it carries takes over the same slot
 * with its times made absolute. A null package always means the shared default one, which is made
 * on first use and dropped when the Effects layer resets.
 */
#include "effects/particles.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/strutil.h"
#include "core/textfile.h"

// The pictures a particle draws by its index n when it has neither an image nor an img of its own;
// LoadParticleImages fills it.
std::vector<TImgPtr> ParticleImages;
// Made on first request with 1500 slots in each blend pool; every call that gets a null package
// uses it.
TParticlePackagePtr DefaultParticlePackage;

// Resetting the Effects layer drops the default pool, particles included, so the next request
// builds a fresh, empty one.
const TStateReset kStateReset{StateLayer::Effects, [] {
    DefaultParticlePackage.reset();
}};

namespace {

// The eased progress a property uses when its flag is set.
float Ease(float per, int32_t flag) { return flag ? SinDeg(90.f * per) : per; }

int Rand(int a, int b) { return plat::RandInt(a, b); }
float Rnd(float a, float b) { return plat::RandFloat(a, b); }
int Clamp255(int v) { return std::clamp(v, 0, 255); }
// c + Rand(-k, k), clamped to a colour channel.
int Near(int c, int k) { return Clamp255(c + Rand(-k, k)); }

// This is why every emitter and DrawParticles/ClearParticles accept a null package.
TParticlePackagePtr PackageOr(const TParticlePackagePtr& p) {
    return p ? p : GetDefaultParticlePackage();
}

// Picks the slot (or, for a follow-up, a fresh object) and stores the values
// every kind of emission shares.
TParticlePtr TakeParticle(int32_t isSub, int32_t blend, const TParticlePackagePtr& pkg) {
    // A main emission needs a free pooled slot, and gets null when every slot of that blend's pool
    // is in use or the blend is neither of the two pool blends; the emission is then dropped.
    if (isSub == 0) {
        TParticlePtr p = pkg->GetMyFreeParticle(blend);
        if (!p) return nullptr;
        // clearForEmit puts every field back to its default, the slot index included, so the index
        // GetMyFreeParticle just wrote is saved and restored around it.
        int32_t slot = p->myPackageIndex;
        p->clearForEmit();
        p->myPackageIndex = slot;
        return p;
    }
    // A follow-up lives outside the pool until its parent's destroy puts it into the parent's
    // slot.
    return std::make_shared<TParticle>();
}

void SetTimes(TParticle& p, int32_t isSub, int32_t delay, int32_t lifeTime) {
    p.lifeTime = lifeTime;
    // Example: now 10000, delay 200, lifeTime 500 gives startTime 10200 and endTime 10700.
    if (isSub == 0) {
        int32_t now = plat::Millisecs();
        p.startTime = now + delay;
        p.endTime = now + delay + lifeTime;
    } else {
        // Made absolute when the follow-up takes over its parent's slot.
        p.startTime = delay;
        p.endTime = delay + lifeTime;
    }
}

}  // namespace

// ---------------------------------------------------------------- TParticle

void TParticle::clearForEmit() { *this = TParticle(); }

// The update runs before the visibility test, so a particle whose progress reaches 1 in this call
// is still painted once, at its end values, even though destroy has already freed its slot.
void TParticle::draw() {
    update();
    if (!visible) return;
    plat::SetScale(sx, sy);
    plat::SetAlpha(alpha);
    plat::SetRotation(rotation);
    plat::SetBlend(blend);
    plat::SetColor(r, g, b);
    // The picture is chosen in this order: its own image, then its img, then ParticleImages[n]; an
    // n outside the list draws nothing.
    if (image) {
        plat::DrawImage(image, x, y);
    } else if (img) {
        img->draw(x, y);
    } else if (n >= 0 && n < int32_t(ParticleImages.size()) && ParticleImages[n]) {
        ParticleImages[n]->draw(x, y);
    }
}

// Example: start 10200, lifeTime 500, now 10450 gives per 0.5. A lifeTime of 0 jumps straight to
// 1. Before the start, per is left as it is, but update returns before calling this.
void TParticle::_updatePer(int32_t now) {
    if (now >= startTime && now <= endTime) {
        per = lifeTime > 0 ? float(now - startTime) / float(lifeTime) : 1.f;
        if (per > 1) per = 1;
    } else if (now > endTime) {
        per = 1;
    }
}

void TParticle::_updateAlpha() { alpha = a1 + (a2 - a1) * Ease(per, isAlphaSin); }

void TParticle::_updateScale() {
    sx = sx1 + (sx2 - sx1) * Ease(per, isScaleXSin);
    sy = sy1 + (sy2 - sy1) * Ease(per, isScaleYSin);
}

void TParticle::_updateRotation() { rotation = rot1 + (rot2 - rot1) * Ease(per, isRotationSin); }

void TParticle::_updateColor() {
    float t = Ease(per, isColorSin);
    r = int32_t(r1 + (r2 - r1) * t);
    g = int32_t(g1 + (g2 - g1) * t);
    b = int32_t(b1 + (b2 - b1) * t);
}

// With one control point this is a quadratic Bezier. Example: x1 0, mx1 50, x2 100 at t 0.5 gives
// 0 + 50 + 0 = 50. Otherwise it is a cubic Bezier through both control points.
void TParticle::_updatePosition() {
    float t = Ease(per, isRouteSin);
    if (isUsingBothPoints == 0) {
        x = (x2 - 2 * mx1 + x1) * t * t + 2 * (mx1 - x1) * t + x1;
        y = (y2 - 2 * my1 + y1) * t * t + 2 * (my1 - y1) * t + y1;
    } else {
        float u = 1 - t;
        x = x1 * u * u * u + 3 * mx1 * t * u * u + 3 * mx2 * u * t * t + x2 * t * t * t;
        y = y1 * u * u * u + 3 * my1 * t * u * u + 3 * my2 * u * t * t + y2 * t * t * t;
    }
}

void TParticle::_updateDistance() {
    width = w1 + (w2 - w1) * Ease(per, isDistWidthSin);
    height = h1 + (h2 - h1) * Ease(per, isDistHeightSin);
}

void TParticle::_updateRotPosRotation() {
    posRotX = posRotX1 + (posRotX2 - posRotX1) * Ease(per, isRouteRotRotationXSin);
    posRotY = posRotY1 + (posRotY2 - posRotY1) * Ease(per, isRouteRotRotationYSin);
}

// Orbit placement. Example: ox 100, width 50, posRotX 0 gives x 150. With equal angles and equal
// width and height it traces a circle, and with width 0 only y changes.
void TParticle::_updateRotationPosition() {
    x = ox + width * CosDeg(posRotX);
    y = oy + height * SinDeg(posRotY);
}

// Progress is computed first because every later step reads it. destroy runs only after the values
// are set, so the last frame shows the end state.
void TParticle::update() {
    int32_t now = plat::Millisecs();
    if (now < startTime) {
        visible = 0;
        return;
    }
    visible = 1;
    _updatePer(now);
    _updateAlpha();
    _updateScale();
    _updateRotation();
    _updateColor();
    if (PositioningType == 0) {
        _updatePosition();
    } else {
        _updateDistance();
        _updateRotPosRotation();
        _updateRotationPosition();
    }
    if (per >= 1) destroy();
}

// Ending always frees the slot. A follow-up is started only while the package can still be locked;
// otherwise it is simply dropped with its parent.
void TParticle::destroy() {
    isOnUse = 0;
    if (!subPart) return;
    TParticlePtr next = std::move(subPart);
    subPart = nullptr;
    TParticlePackagePtr pkg = package.lock();
    if (!pkg) return;
    int32_t now = plat::Millisecs();
    next->package = pkg;
    // A follow-up's startTime still holds its delay (see SetTimes). Example: delay 0, lifeTime
    // 250, now 20000 gives 20000 to 20250.
    next->startTime = now + next->startTime;   // its stored delay
    next->endTime = next->startTime + next->lifeTime;
    next->Reset();
    // The follow-up takes the parent's slot index, in the pool that matches its own blend.
    pkg->PutSubParticle(next, myPackageIndex);
}

// Marking a particle in use is what keeps GetMyFreeParticle from handing out the same slot again,
// so every emitter calls this last.
void TParticle::Reset() {
    isOnUse = 1;
    per = 0;
}

// These setters only switch easing on. Only clearForEmit, at the next emission from a slot,
// switches it off again.
void TParticle::SetAlphaAndScaleSin() {
    SetAlphaSin();
    SetScaleSin();
}
void TParticle::SetAlphaScaleAndRotationSin() {
    SetAlphaAndScaleSin();
    SetRotationSin();
}
void TParticle::SetAlphaSin() { isAlphaSin = 1; }
void TParticle::SetScaleXSin() { isScaleXSin = 1; }
void TParticle::SetScaleYSin() { isScaleYSin = 1; }
void TParticle::SetScaleSin() {
    isScaleXSin = 1;
    isScaleYSin = 1;
}
void TParticle::SetRotationSin() { isRotationSin = 1; }
void TParticle::SetRouteSin() { isRouteSin = 1; }
void TParticle::SetColorSin() { isColorSin = 1; }
void TParticle::SetRouteRotationSin() { isRouteRotationSin = 1; }
void TParticle::SetDistWidthSin() { isDistWidthSin = 1; }
void TParticle::SetDistHeightSin() { isDistHeightSin = 1; }
void TParticle::SetRouteRotRotationXSin() { isRouteRotRotationXSin = 1; }
void TParticle::SetRouteRotRotationYSin() { isRouteRotRotationYSin = 1; }

// ---------------------------------------------------------------- TParticlePackage

void TParticlePackage::draw() {
    // The caller's drawing state is put back afterwards: particles set scale,
    // rotation, blend and colour for every picture.
    int cr, cg, cb;
    // The current colour, alpha, rotation, scale and blend are saved here and restored after the
    // pass.
    plat::GetColor(cr, cg, cb);
    float ca = plat::GetAlpha(), crot = plat::GetRotation(), csx, csy;
    plat::GetScale(csx, csy);
    int cblend = plat::GetBlend();

    // A particle that ends during the pass may put its follow-up into its own
    // slot; walking by index over held references keeps the next slot in turn.
    for (auto* arr : {&alphaBlend_particles, &lightBlend_particles}) {
        // The alpha pool is drawn before the light pool, so light-blended particles land on top.
        // The member i holds the index being drawn.
        for (size_t k = 0; k < arr->size(); k++) {
            i = int32_t(k);
            // The local copy keeps the particle alive if its follow-up replaces it in the slot
            // during its own draw.
            TParticlePtr p = (*arr)[k];
            if (p && p->isOnUse) p->draw();
        }
    }

    plat::SetColor(cr, cg, cb);
    plat::SetAlpha(ca);
    plat::SetRotation(crot);
    plat::SetScale(csx, csy);
    plat::SetBlend(cblend);
}

void TParticlePackage::PutSubParticle(const TParticlePtr& particle, int32_t index) {
    if (!particle) return;
    // Any blend other than ALPHABEND goes to the light pool.
    auto& arr = particle->blend == plat::ALPHABLEND ? alphaBlend_particles : lightBlend_particles;
    // An index outside the pool is logged and the follow-up is discarded.
    if (index < 0 || index >= int32_t(arr.size())) {
        plat::DebugLog("particle follow-up for a slot outside its pool: " + std::to_string(index));
        return;
    }
    arr[size_t(index)] = particle;
    particle->myPackageIndex = index;
}

// A linear scan for the first slot not in use, creating its object if the slot is still empty. The
// slot is not marked in use here, so the caller must Reset it before asking again.
TParticlePtr TParticlePackage::GetMyFreeParticle(int32_t blend) {
    std::vector<TParticlePtr>* arr = nullptr;
    if (blend == plat::ALPHABLEND) arr = &alphaBlend_particles;
    else if (blend == plat::LIGHTBLEND) arr = &lightBlend_particles;
    if (!arr) return nullptr;
    for (size_t k = 0; k < arr->size(); k++) {
        TParticlePtr& p = (*arr)[k];
        if (!p) p = std::make_shared<TParticle>();
        if (p->isOnUse == 0) {
            p->myPackageIndex = int32_t(k);
            return p;
        }
    }
    return nullptr;
}

// This only marks particles free, keeping the objects for reuse. Follow-ups waiting on a particle
// are never started, because destroy is not called.
void TParticlePackage::Clear() {
    for (auto* arr : {&alphaBlend_particles, &lightBlend_particles})
        for (auto& p : *arr)
            if (p) p->isOnUse = 0;
}

// The count covers both pools, so it can reach twice Max_Particles.
int TParticlePackage::liveCount() const {
    int c = 0;
    for (auto* arr : {&alphaBlend_particles, &lightBlend_particles})
        for (auto& p : *arr)
            if (p && p->isOnUse) c++;
    return c;
}

// ---------------------------------------------------------------- program-wide

TParticlePackagePtr GetDefaultParticlePackage() {
    if (!DefaultParticlePackage) DefaultParticlePackage = CreateParticlePackage(1500);
    return DefaultParticlePackage;
}

// Each non-blank line of the list, trimmed, is a path under DataRoot. A missing list file gives an
// empty list, which makes every n-indexed particle draw nothing.
std::vector<TImgPtr> LoadImageList(const std::string& listPath) {
    std::vector<TImgPtr> out;
    auto text = plat::LoadText(listPath);
    if (!text) {
        plat::DebugLog("picture list not found: " + listPath);
        return out;
    }
    for (const std::string& raw : SplitLines(*text)) {
        std::string line = TrimCtl(raw);
        if (line.empty()) continue;
        std::string path = DataRoot + line;
        // A picture that cannot be loaded is left out, so later pictures move
        // up one index; say so, because every effect after it changes look.
        if (plat::FileType(path) != 1) {
            plat::DebugLog("picture list " + listPath + ": missing picture skipped: " + path);
            continue;
        }
        TImgPtr im = LoadImg(path);
        if (!im || !im->image) {
            plat::DebugLog("picture list " + listPath + ": unreadable picture skipped: " + path);
            continue;
        }
        out.push_back(im);
    }
    return out;
}

// This replaces the whole list. The n values used by the presets are positions in it.
void LoadParticleImages(const std::string& listPath) {
    ParticleImages = LoadImageList(listPath);
    for (auto& im : ParticleImages) MidHandleImg(im);
}

TParticlePackagePtr CreateParticlePackage(int32_t size) {
    auto pkg = std::make_shared<TParticlePackage>();
    // A negative size gives empty pools, in which every main emission fails.
    if (size < 0) size = 0;
    pkg->Max_Particles = size;
    // Every slot is there from the start, but a particle is made only when
    // its slot is first used: the screens' pools hold 29 000 slots, of which
    // a level uses a few hundred (10 MiB made up front for nothing).
    pkg->lightBlend_particles.assign(size_t(size), nullptr);
    pkg->alphaBlend_particles.assign(size_t(size), nullptr);
    return pkg;
}

void DrawParticles(const TParticlePackagePtr& package) { PackageOr(package)->draw(); }

void ClearParticles(const TParticlePackagePtr& package) { PackageOr(package)->Clear(); }

// ---------------------------------------------------------------- emitters

namespace {

// The part of an emission both kinds of particle share.
TParticlePtr TakeWithLook(const TParticleLook& d, const TParticlePackagePtr& pkg, bool followUp) {
    // Fills in the look shared by both kinds of particle. The subPart copied from the description
    // is the one started when this particle ends.
    TParticlePtr p = TakeParticle(followUp ? 1 : 0, d.blend, pkg);
    if (!p) return nullptr;
    p->n = d.n;
    p->r1 = float(d.r1), p->g1 = float(d.g1), p->b1 = float(d.b1);
    p->r2 = float(d.r2), p->g2 = float(d.g2), p->b2 = float(d.b2);
    p->a1 = d.a1, p->a2 = d.a2;
    p->sx1 = d.sx1, p->sx2 = d.sx2, p->sy1 = d.sy1, p->sy2 = d.sy2;
    p->rot1 = d.rot1, p->rot2 = d.rot2;
    p->blend = d.blend;
    p->subPart = d.subPart;
    p->isAlphaSin = d.isAlphaSin, p->isScaleXSin = d.isScaleXSin, p->isScaleYSin = d.isScaleYSin;
    p->isRotationSin = d.isRotationSin, p->isColorSin = d.isColorSin;
    SetTimes(*p, followUp ? 1 : 0, d.delay, d.lifeTime);
    // Stored weakly (destroy locks it), so a package released elsewhere does not stay alive
    // because of its particles.
    p->package = pkg;
    return p;
}

}  // namespace

// Returns null when no slot was free. The result lets a caller attach a follow-up, as
// EmitGlowPulse does.
TParticlePtr EmitParticle(const TPathParticle& d, const TParticlePackagePtr& package, bool followUp) {
    TParticlePackagePtr pkg = PackageOr(package);
    TParticlePtr p = TakeWithLook(d, pkg, followUp);
    if (!p) return nullptr;
    p->x1 = float(d.x1), p->y1 = float(d.y1), p->x2 = float(d.x2), p->y2 = float(d.y2);
    p->mx1 = float(d.mx1), p->my1 = float(d.my1), p->mx2 = float(d.mx2), p->my2 = float(d.my2);
    p->isUsingBothPoints = d.isUsingBothPoints;
    p->isRouteSin = d.isRouteSin;
    p->PositioningType = 0;
    // Where it stands before its first update.
    p->x = p->x1, p->y = p->y1;
    // Done last, after every field is set, so the slot is not handed out half filled.
    p->Reset();
    return p;
}

TParticlePtr EmitOrbitParticle(const TOrbitParticle& d, const TParticlePackagePtr& package, bool followUp) {
    TParticlePackagePtr pkg = PackageOr(package);
    TParticlePtr p = TakeWithLook(d, pkg, followUp);
    if (!p) return nullptr;
    p->ox = d.ox, p->oy = d.oy;
    p->w1 = d.w1, p->w2 = d.w2, p->h1 = d.h1, p->h2 = d.h2;
    p->posRotX1 = d.posRotX1, p->posRotX2 = d.posRotX2;
    p->posRotY1 = d.posRotY1, p->posRotY2 = d.posRotY2;
    p->isDistWidthSin = d.isDistWidthSin, p->isDistHeightSin = d.isDistHeightSin;
    p->isRouteRotRotationXSin = d.isRouteRotRotationXSin;
    p->isRouteRotRotationYSin = d.isRouteRotRotationYSin;
    p->PositioningType = 1;
    p->x = d.ox, p->y = d.oy;
    p->Reset();
    return p;
}

// ---------------------------------------------------------------- presets
// Each preset draws its random numbers in a fixed order (hence some fields
// filled last to first), so that a seeded run shows the same effects as it
// always has.

namespace {

struct RingLook {
    int r1, g1, b1;       // start colour (each channel +-50)
    int r2, g2, b2;       // end colour (each channel +-50)
    float s1, s2;         // scale
    float rMin, rMax;     // radius as a fraction of R
};

// One ring of `count` orbit particles spread evenly from a random start angle.
void EmitRing(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t count,
              const RingLook& look, const TParticlePackagePtr& package) {
    // The angle is i*360/count, so the particles sit 360/count degrees apart. Example: count 4, s
    // 10 gives 990, 1080, 1170 and 1260 degrees, which are 270, 0, 90 and 180.
    if (count <= 0) return;
    int s = Rand(0, 360);
    for (int i = s + 1; i <= s + count; i++) {
        float a = float(i) * 360.f / float(count);
        // The radius is a random whole number between R*rMin and R*rMax. Example: R 100 with 0.5
        // and 1 gives 50 to 100.
        float r = float(Rand(int(R * look.rMin), int(R * look.rMax)));
        TOrbitParticle d;
        d.ox = x, d.oy = y;
        d.ray(a, 0, r);
        d.rot2 = float(Rand(0, 360));
        d.rot1 = float(Rand(0, 360));
        d.b2 = Near(look.b2, 50), d.g2 = Near(look.g2, 50), d.r2 = Near(look.r2, 50);
        d.b1 = Near(look.b1, 50), d.g1 = Near(look.g1, 50), d.r1 = Near(look.r1, 50);
        d.n = Rand(8, 11);
        d.a1 = 1, d.a2 = 0;
        d.scale(look.s1, look.s2);
        d.delay = delay, d.lifeTime = lifeTime;
        EmitOrbitParticle(d, package);
    }
}

// Three rings with counts N, N/2 and N/3, starting after about 0 to 100, 250 and 500 ms. Example:
// N 60 gives 60, 30 and 20. N 1 gives only the first ring, because a count of 0 returns early.
void EmitRingSet(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t N,
                 const RingLook looks[3], const TParticlePackagePtr& package) {
    EmitRing(x, y, R, delay + Rand(0, 100), lifeTime, N, looks[0], package);
    EmitRing(x, y, R, delay + 250, lifeTime, N / 2, looks[1], package);
    EmitRing(x, y, R, delay + 500, lifeTime, N / 3, looks[2], package);
}

}  // namespace

void EmitRingBurst(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t N,
                   const TParticlePackagePtr& package) {
    static const RingLook looks[3] = {
        {250, 130, 20, 250, 130, 20, 0.1f, 0.75f, 0.5f, 1.f},
        {250, 20, 20, 250, 20, 20, 0.1f, 0.75f, 0.5f, 1.f},
        {220, 220, 0, 220, 220, 0, 0.1f, 1.0f, 0.5f, 1.f},
    };
    EmitRingSet(x, y, R, delay, lifeTime, N, looks, package);
}

void EmitExplosionRings(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t N,
                        const TParticlePackagePtr& package) {
    static const RingLook looks[3] = {
        {250, 100, 0, 250, 100, 0, 0.25f, 1.5f, 0.5f, 1.f},
        {250, 20, 20, 250, 20, 20, 0.25f, 1.0f, 0.5f, 1.f},
        {250, 250, 0, 220, 220, 0, 0.5f, 1.2f, 1.f / 3.f, 0.5f},
    };
    EmitRingSet(x, y, R, delay, lifeTime, N, looks, package);
}

void EmitBigExplosion(float x, float y, const TParticlePackagePtr& package) {
    // The flash always fills the middle of the screen, wherever the blast is.
    EmitExplosionRings(512, 384, 500, 0, 4000, 360, package);
    int ix = int(x), iy = int(y);
    // 251 grey puffs (i from 0 to 250). Each starts 1000 + 5*i ms later, so the last one starts
    // after 2250 ms, and each flies toward a random point up to 712 by 384 away from the blast.
    for (int i = 0; i <= 250; i++) {
        int tx = ix + Rand(-712, 712), ty = iy + Rand(-384, 384);
        int c = Rand(150, 200);
        TPathParticle d;
        // rot2 is a whole multiple of 90 between -180 and 180.
        d.rot2 = float(Rand(-2, 2) * 90);
        d.n = Rand(8, 9);
        d.path(ix, iy, tx, ty, tx, ty);
        d.colour(c, c, c);
        d.a1 = 1, d.a2 = 0;
        d.scale(0.5f, 3.0f);
        d.blend = plat::ALPHABLEND;
        d.delay = 1000 + 5 * i, d.lifeTime = 7000;
        EmitParticle(d, package);
    }
}

namespace {

// The delay is random within lifeTime, so a set of rays flickers in over one life. The start
// colour is the caller's, clamped, and the end colour is near 250, 150, 50.
void EmitOneRay(float x, float y, float a, float radius, int32_t delay, int32_t lifeTime, int32_t r,
                int32_t g, int32_t b, float k, const TParticlePackagePtr& package) {
    TOrbitParticle d;
    d.delay = delay + Rand(0, lifeTime);
    d.b2 = Near(50, 15), d.g2 = Near(150, 15), d.r2 = Near(250, 15);
    d.n = 7;
    d.ox = x, d.oy = y;
    d.ray(a, 0, radius);
    d.r1 = Clamp255(r), d.g1 = Clamp255(g), d.b1 = Clamp255(b);
    d.a1 = 1, d.a2 = 0;
    // The ray is stretched mostly in y, from 0.25k to 6k, while its rotation stays fixed at a-90
    // for its whole life.
    d.sx1 = 0.5f, d.sx2 = 1.0f, d.sy1 = 0.25f * k, d.sy2 = 6 * k;
    d.rot1 = d.rot2 = a - 90;
    d.lifeTime = lifeTime;
    EmitOrbitParticle(d, package);
}

}  // namespace

void EmitRays(float x, float y, float radius, int32_t delay, int32_t lifeTime, int32_t step,
              int32_t r, int32_t g, int32_t b, float k, const TParticlePackagePtr& package) {
    if (step <= 0) {
        plat::DebugLog("EmitRays: angle step must be positive, got " + std::to_string(step));
        return;
    }
    // There are 360/step rays, starting at 0 degrees. Example: step 30 gives 12 rays at 0 to 330
    // degrees. Step 100 gives 3 rays, at 0, 100 and 200.
    for (int t = 0; t <= 360 / step - 1; t++)
        EmitOneRay(x, y, float(t * step), radius, delay, lifeTime, r, g, b, k, package);
}

void EmitRay(float x, float y, float radius, int32_t delay, int32_t lifeTime, int32_t r, int32_t g,
             int32_t b, float k, const TParticlePackagePtr& package) {
    EmitOneRay(x, y, float(Rand(0, 360)), radius, delay, lifeTime, r, g, b, k, package);
}

void EmitFire(float x, float y, float size, float heading, float rise, int32_t delay,
              int32_t lifeTime, const TParticlePackagePtr& package) {
    int sz = int(size);
    // The centre is jittered by up to a fifth of size in each axis.
    float cx = x + 0.2f * float(Rand(-sz, sz));
    float cy = y + 0.2f * float(Rand(-sz, sz));
    TOrbitParticle d;
    int pick = Rand(1, 10);
    // The start colour depends on pick: 1 to 5 give red, 6 to 8 orange, and anything higher
    // yellow.
    if (pick <= 5) {
        d.r1 = Rand(180, 220), d.g1 = 0, d.b1 = 0;
    } else if (pick <= 8) {
        d.r1 = Rand(200, 250), d.g1 = Rand(130, 170), d.b1 = Rand(35, 60);
    } else {
        d.r1 = Rand(200, 250), d.g1 = Rand(200, 250), d.b1 = 0;
    }
    switch (Rand(1, 3)) {
        case 1: d.r2 = Rand(200, 250), d.g2 = Rand(130, 170), d.b2 = Rand(35, 60); break;
        case 2: d.r2 = Rand(200, 250), d.g2 = Rand(200, 250), d.b2 = 0; break;
        default: d.r2 = Rand(150, 250), d.g2 = 0, d.b2 = 0; break;
    }
    float s2 = Rnd(0.5f, 1.f) * size;
    // The +360 adds a full extra turn on top of the random end angle.
    d.rot2 = float(Rand(-90, 90) + 360);
    d.rot1 = float(Rand(-90, 90));
    d.n = Rand(9, 10);
    d.ox = cx, d.oy = cy;
    // Rises straight along the heading: no width, height from 0 to `rise`.
    d.h2 = rise;
    // Both orbit angles are the heading, so y = cy + height*sin(heading). Example: heading 270 and
    // rise 80 move y from cy to cy-80.
    d.posRotX1 = d.posRotX2 = d.posRotY1 = d.posRotY2 = heading;
    d.a1 = 1, d.a2 = 0;
    d.scale(0.5f, s2);
    d.delay = delay, d.lifeTime = lifeTime;
    EmitOrbitParticle(d, package);
}

void EmitRisingSpark(float x, float y, int32_t lifeTime, int32_t r, int32_t g, int32_t b, float H,
                     int32_t delay, const TParticlePackagePtr& package) {
    int ix = int(x), iy = int(y);
    // top lies between H/2 and H above y. Example: y 400 and H 100 give top in 300 to 350.
    int top = iy - Rand(int(H / 2), int(H));
    int cr = Near(r, 15), cg = Near(g, 15), cb = Near(b, 15);
    TPathParticle d;
    d.n = Rand(0, 1);
    d.path(ix, iy, ix, top, ix, iy);
    d.colour(cr, cg, cb);
    d.a1 = 1, d.a2 = 0;
    d.scale(0, 1);
    d.delay = delay, d.lifeTime = lifeTime;
    EmitParticle(d, package);
}

void EmitSparks(float x, float y, int32_t r, int32_t g, int32_t b, float spread, int32_t lifeTime,
                int32_t delay, const TParticlePackagePtr& package) {
    int sp = int(spread);
    // The end x is a random offset within spread, plus a push of spread/2 to spread to a random
    // side. Example: spread 20 gives -20..20 plus or minus 10..20, so -40..40 in all.
    float ex = x + float(Rand(-sp, sp));
    int off = Rand(int(spread / 2), sp);
    ex += Rand(0, 1) ? float(off) : float(-off);
    // The end lies 32 to 48 below the start and the control point 16 to 24 above it, a third of
    // the way across, so the spark arcs up before falling.
    float ey = y + float(Rand(32, 48));
    float cx = x + 0.33f * (ex - x);
    float cy = y - float(Rand(16, 24));
    TPathParticle d;
    d.path(int(x), int(y), int(ex), int(ey), int(cx), int(cy));
    d.delay = delay, d.lifeTime = lifeTime;
    // The soft halo takes the piece's own colour, so a shattered piece is
    // still recognisable by its sparks; the hot core stays fire-coloured.
    TPathParticle halo = d;
    halo.n = 5;
    halo.colour(Clamp255(r), Clamp255(g), Clamp255(b));
    halo.a1 = 0.25f, halo.a2 = 0;
    halo.scale(0.5f, 1.0f);
    EmitParticle(halo, package);
    TPathParticle core = d;
    core.n = 12;
    core.r1 = Rand(230, 255), core.g1 = 0, core.b1 = 0;
    core.r2 = 250, core.g2 = 150, core.b2 = 0;
    core.a1 = 1, core.a2 = 0;
    core.scale(0.5f, 2.0f);
    EmitParticle(core, package);
}

// The pulse fades in to A over T/2 and then out over another T/2. Example: T 600 gives 300 ms each
// way. The second half is a follow-up with delay 0, so it starts the moment the first half ends,
// in the same slot.
void EmitGlowPulse(float x, float y, int32_t T, float s, const TParticlePackagePtr& package,
                   float A) {
    int ix = int(x), iy = int(y);
    TPathParticle d;
    d.n = 5;
    d.path(ix, iy, ix, iy, ix, iy);
    d.colour(255, 254, 150);
    d.scale(s, s);
    d.lifeTime = T / 2;
    d.a1 = 0, d.a2 = A;
    TParticlePtr first = EmitParticle(d, package);
    // If no slot was free, nothing is shown, and no follow-up is made either.
    if (!first) return;
    d.a1 = A, d.a2 = 0;
    first->subPart = EmitParticle(d, package, true);
}

void EmitFlame(float x, float y, int32_t T, float s, const TParticlePackagePtr& package) {
    int ix = int(x), iy = int(y);
    // The tip sits 64*s above y. Example: s 1 and y 300 give top 236, and the core ends within 16
    // of it, at y 220 to 252.
    int top = int(y - 64 * s);
    TPathParticle d;
    d.scale(s, 1.5f * s);
    d.lifeTime = T;
    TPathParticle tongue = d;
    tongue.rot2 = float(Rand(-360, 360));
    tongue.g2 = Rand(100, 150), tongue.r2 = Rand(200, 255), tongue.b2 = 0;
    tongue.r1 = Rand(200, 255), tongue.g1 = 0, tongue.b1 = 0;
    // The two control x values are drawn independently, each within 32*s of x, so the tongue bends
    // differently every time.
    int c2x = int(x + Rnd(-32, 32) * s);
    int c1x = int(x - Rnd(-32, 32) * s);
    tongue.n = 9;
    tongue.curve(ix, iy, ix, top, c1x, int(y - 16 * s), c2x, top);
    tongue.a1 = 0.5f, tongue.a2 = 0;
    EmitParticle(tongue, package);
    int dd = int(16 * s);
    TPathParticle core = d;
    core.rot2 = float(Rand(-360, 360));
    core.g2 = Rand(200, 255), core.r2 = Rand(200, 255), core.b2 = 0;
    core.g1 = Rand(200, 255), core.r1 = Rand(200, 255), core.b1 = 0;
    int ty = top + Rand(-dd, dd);
    int tx = ix + Rand(-dd, dd);
    core.n = 5;
    core.path(ix, iy, tx, ty, ix, top);
    core.a1 = 1, core.a2 = 0;
    EmitParticle(core, package);
}

// Each ember gives two particles at the same spot and delay: a wide faint glow and a small
// brighter core, both fading from red toward orange.
void EmitEmberGlow(float x, float y, int32_t T, float spread, int32_t count,
                   const TParticlePackagePtr& package) {
    int sp = int(spread);
    for (int i = 1; i <= count; i++) {
        int px = int(x) + Rand(-sp, sp), py = int(y) + Rand(-sp, sp);
        TPathParticle d;
        d.n = 5;
        d.path(px, py, px, py, px, py);
        d.g1 = 0, d.b1 = 0;
        d.r2 = 255, d.g2 = 150, d.b2 = 0;
        // The embers are staggered evenly across T. Example: T 1000 and count 4 give delays of
        // 250, 500, 750 and 1000. The 64-bit product keeps a large T*i from overflowing.
        d.delay = int32_t(int64_t(T) * i / std::max(count, 1));
        d.lifeTime = T;
        // A wide soft glow and a small bright core.
        d.r1 = Rand(200, 255);
        d.a1 = 0.25f, d.a2 = 0;
        d.scale(0.5f, 0.5f);
        EmitParticle(d, package);
        d.r1 = Rand(200, 255);
        d.a1 = 0.5f;
        d.scale(0.2f, 0.2f);
        EmitParticle(d, package);
    }
}

void EmitSmokeWisps(float x, float y, float h, float /*spread*/, int32_t lifeTime,
                    int32_t maxDelay, int32_t count, const TParticlePackagePtr& package) {
    int ix = int(x), iy = int(y), ih = int(h);
    for (int i = 1; i <= count; i++) {
        // The same jitter e is applied to both start and end, so a wisp rises between h and h+15
        // above its own start.
        int e = Rand(-3, 3);
        int ty = iy + e - Rand(ih, ih + 15);
        int c = Rand(200, 240);
        TPathParticle d;
        d.delay = Rand(0, maxDelay);
        d.rot2 = float(Rand(360, 720));
        int cx = ix + Rand(-15, 15);
        int ex = ix + Rand(-15, 15);
        int sx = ix + Rand(-3, 3);
        d.path(sx, iy + e, ex, ty, cx, ty);
        d.n = 5;
        d.colour(c, c, c);
        d.a1 = 0.25f, d.a2 = 0;
        d.scale(0.1f, 1.0f);
        d.blend = plat::ALPHABLEND;
        d.lifeTime = lifeTime;
        EmitParticle(d, package);
    }
}

// Dark puffs scattered within 32 px. Each curves toward a point up to spread away in a random
// direction, with scale growing from k to 2k, where k is between 0.75 and 3.
void EmitSmoke(float x, float y, float spread, int32_t lifeTime, int32_t maxDelay, int32_t count,
               const TParticlePackagePtr& package) {
    for (int i = 1; i <= count; i++) {
        float sx = x + float(Rand(-32, 32)), sy = y + float(Rand(-32, 32));
        float th = float(Rand(-360, 360));
        float dist = float(Rand(0, int(spread)));
        float dx = dist * CosDeg(th), dy = dist * SinDeg(th);
        float ex = sx + dx, ey = sy + dy;
        // The first control point keeps most of the vertical travel and the second less, so the
        // path bends along the way.
        float c1x = sx + Rnd(0.2f, 0.35f) * dx, c1y = sy + Rnd(0.75f, 1.f) * dy;
        float c2x = sx + Rnd(0.6f, 0.75f) * dx, c2y = sy + Rnd(0.4f, 0.6f) * dy;
        float k = 3 * Rnd(0.25f, 1.f);
        float rho = float(Rand(-360, 360));
        TPathParticle d;
        d.delay = Rand(0, maxDelay);
        d.rot2 = rho + float(Rand(-90, 90));
        d.b2 = Rand(0, 70), d.g2 = Rand(0, 70), d.r2 = Rand(0, 70);
        d.b1 = Rand(0, 70), d.g1 = Rand(0, 70), d.r1 = Rand(0, 70);
        d.n = Rand(9, 10);
        d.curve(int(sx), int(sy), int(ex), int(ey), int(c1x), int(c1y), int(c2x), int(c2y));
        d.a1 = 1, d.a2 = 0;
        d.scale(k, 2 * k);
        d.rot1 = rho;
        d.blend = plat::ALPHABLEND;
        d.lifeTime = lifeTime;
        EmitParticle(d, package);
    }
}

// Each streak starts within 32 px of x,y and runs 85 to 100% of length along the direction.
void EmitFlameJet(float x, float y, float direction, float length, int32_t lifeTime, int32_t count,
                  int32_t maxDelay, const TParticlePackagePtr& package) {
    for (int i = 1; i <= count; i++) {
        float phi = float(Rand(0, 360));
        float off = float(Rand(-32, 32));
        float sx = x + off * CosDeg(phi), sy = y + off * SinDeg(phi);
        float len = length * Rnd(0.85f, 1.f);
        float ex = sx + len * CosDeg(direction), ey = sy + len * SinDeg(direction);
        // An S-bend: the two control points are pushed to opposite sides.
        float side = Rand(0, 1) ? 1.f : -1.f;
        float p1 = float(Rand(20, 30)), p2 = float(Rand(20, 30));
        // The first control point sits at 30% of the way, pushed by direction+90, and the second
        // at 66%, pushed by direction-90. With the same side sign they land on opposite sides,
        // forming an S. Example: direction 0 gives y offsets of +p1 and -p2.
        float c1x = sx + 0.3f * (ex - sx) + side * p1 * CosDeg(direction + 90);
        float c1y = sy + 0.3f * (ey - sy) + side * p1 * SinDeg(direction + 90);
        float c2x = sx + 0.66f * (ex - sx) + side * p2 * CosDeg(direction - 90);
        float c2y = sy + 0.66f * (ey - sy) + side * p2 * SinDeg(direction - 90);
        TPathParticle d;
        d.r1 = Rand(200, 250), d.g1 = 0, d.b1 = 0;
        if (Rand(0, 1)) d.g1 = Rand(100, 150);   // an orange start now and then
        d.delay = Rand(0, maxDelay);
        d.rot2 = float(Rand(-360, 360));
        d.g2 = Rand(200, 250), d.r2 = Rand(200, 250), d.b2 = 0;
        d.n = 9;
        d.curve(int(sx), int(sy), int(ex), int(ey), int(c1x), int(c1y), int(c2x), int(c2y));
        d.a1 = 1, d.a2 = 0;
        d.scale(0.3f, 0.7f);
        d.lifeTime = lifeTime;
        d.isAlphaSin = 1;
        EmitParticle(d, package);
    }
}

void EmitShotFlash(float x, float y, float direction, float size, int32_t lifeTime,
                   const TParticlePackagePtr& package) {
    int ix = int(x), iy = int(y);
    int base = int(direction - 40);
    TPathParticle d;
    d.n = 7;
    d.a2 = 0;
    // A fan of streaks along their own direction.
    for (int i = 1; i <= 8; i++) {
        // For a whole-number direction, the 8 streaks run from direction-35 up to direction, 5
        // degrees apart, each 64*size long.
        float a = float(base + 5 * i);
        int ex = int(x + 64 * size * CosDeg(a)), ey = int(y + 64 * size * SinDeg(a));
        int c = Rand(220, 250);
        d.path(ix, iy, ex, ey, (ix + ex) / 2, (iy + ey) / 2);
        d.r1 = c, d.g1 = int(0.7f * c), d.b1 = int(0.5f * c);
        d.r2 = d.g2 = d.b2 = c;
        d.a1 = 0.2f;
        d.sx1 = size, d.sx2 = 1.2f * size, d.sy1 = 2 * size, d.sy2 = 2.4f * size;
        d.rot1 = d.rot2 = a - 90;
        d.lifeTime = lifeTime;
        EmitParticle(d, package);
    }
    // A ring collapsing on the muzzle.
    d.colour(250, 240, 170);
    d.a1 = 0.02f;
    d.lifeTime = int32_t(1.2f * float(lifeTime));
    // 30 particles, 12 degrees apart, on a circle of radius 24*size. Each moves in to the centre
    // while shrinking to half its scale, and lives 1.2 times lifeTime.
    for (int i = 1; i <= 30; i++) {
        float a = float(12 * i);
        int sx = int(x + 24 * size * CosDeg(a)), sy = int(y + 24 * size * SinDeg(a));
        d.path(sx, sy, ix, iy, (sx + ix) / 2, (sy + iy) / 2);
        d.sx1 = 2 * size, d.sx2 = size, d.sy1 = 4 * size, d.sy2 = 2 * size;
        d.rot1 = d.rot2 = a - 90;
        EmitParticle(d, package);
    }
}
