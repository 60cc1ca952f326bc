/*
 * Draws the animated backdrops behind the levels and the panel pieces that slide into place. Each
 * backdrop loads its pictures in Setup. After Begin, update eases its zoom, and Draw paints the
 * back, the moving parts and the first plan, then restores the drawing state. Clouds, chimney
 * puffs and water drops live in lists shared by all backdrops. Drawing each one also moves it, and
 * puffs and drops take themselves out of their lists while the lists are being walked. Region
 * backdrops are held through weak pointers, with only the last one asked for kept strongly; the
 * Effects state reset drops them all.
 */
#include "effects/background.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"

std::vector<plat::Image> BackdropCloudImages;
plat::Image WaterImage;
std::vector<TCloudPtr> SkyClouds;
std::vector<TCloudPtr> SandClouds;
std::vector<TBackSmokePtr> ForestSmokePuffs;
std::vector<TBackWaterPtr> ForestWaterDrops;
// WaterSpouts is all zeros until TBackWater::SetupDims fills it.
std::array<TWaterSpout, 10> WaterSpouts{};

// The reset also drops the cloud and water pictures, so InitUniversal must run again before clouds
// or puffs have anything to draw.
const TStateReset kStateReset{StateLayer::Effects, [] {
    ResetBackgrounds();
    BackdropCloudImages.clear();
    WaterImage = nullptr;
}};

namespace {

int Rand(int a, int b) { return plat::RandInt(a, b); }
float Rnd(float a, float b) { return plat::RandFloat(a, b); }

// Moves `v` towards `target` by `step`, landing on it exactly (a float
// step added 40 or 1000 times must still reach the target).
void Approach(float& v, float target, float step) {
    // The tolerance absorbs float drift: with v at 0.999995, target 1 and step 0.001, v lands
    // exactly on 1 instead of overshooting.
    if (std::fabs(target - v) <= step + 1e-5f) v = target;
    else v += v < target ? step : -step;
}

// A missing picture becomes a null image; every draw below checks for it, so a gap in the data
// leaves a blank area instead of stopping the game.
plat::Image LoadBackdropPicture(const std::string& rel) {
    std::string path = DataRoot + rel;
    plat::Image im = plat::LoadImage(path);
    if (!im) {
        plat::DebugLog("backdrop picture missing or unreadable, drawn as nothing: " + path);
        return nullptr;
    }
    // With the handle at the centre, drawing at (512, 384) puts the picture's centre there, and
    // scaling zooms around that point.
    plat::MidHandleImage(im);
    return im;
}

// Scale is left as it is; each caller sets its own scale after this.
void WhiteAlpha(float alpha) {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
}

void ResetDrawing() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
}

// Walks a list whose entries may remove themselves while being drawn:
// when the entry at k is gone, the next one has moved into k.
template <class T, class Fn>
void WalkRemovable(std::vector<std::shared_ptr<T>>& list, Fn fn) {
    for (size_t k = 0; k < list.size();) {
        // The local copy keeps the item alive while fn removes it from the list. For [A, B, C], if
        // A removes itself then B moves into slot 0 and k stays 0.
        std::shared_ptr<T> item = list[k];
        fn(*item);
        if (k < list.size() && list[k] == item) ++k;
    }
}

template <class T>
void RemoveFrom(std::vector<std::shared_ptr<T>>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(),
                           [item](const std::shared_ptr<T>& p) { return p.get() == item; });
    // Only the first entry with that pointer is erased; an item that is not in the list leaves the
    // list unchanged.
    if (it != list.end()) list.erase(it);
}

// One life of a chimney puff: how long it rises before fading.
int32_t PuffLife() { return Rand(1, 5) * 600 + 1000; }

// The chimney top of the forest picture, in screen coordinates.
constexpr float kChimneyX = 674, kChimneyY = 475;

}  // namespace

// ---------------------------------------------------------------- TBackground

void TBackground::InitUniversal() {
    BackdropCloudImages.clear();
    // Pictures 0 and 1 serve the sky clouds, 2 and 3 the sand dust, and picture 0 also serves the
    // chimney smoke.
    for (int k = 1; k <= 4; k++)
        BackdropCloudImages.push_back(LoadBackdropPicture("gfx/effects/cloud-" + std::to_string(k) + ".png"));
    WaterImage = LoadBackdropPicture("gfx/effects/water.png");
}

void TBackground::SetupBasics(const std::string& backPath, const std::string& firstPlanPath) {
    back = LoadBackdropPicture(backPath);
    firstPlan = LoadBackdropPicture(firstPlanPath);
}

void TBackground::SetupClouds() {
    SkyClouds.clear();
    // Twenty sky clouds, each with picture 0 or 1, drifting 0.5 to 1 pixel per 60 fps frame, 0 to
    // 50 pixels from the top, scaled 1 to 3 and not turning.
    for (int k = 0; k < 20; k++)
        SkyClouds.push_back(TCloud::CreateNew(Rand(0, 1), Rnd(0.5f, 1.f), float(Rand(0, 50)),
                                              Rnd(1.f, 3.f), 0));
}

void TBackground::SetupSandClouds() {
    // The dust band of the title screen, low over the ground.
    SandClouds.clear();
    // Thirty-six dust clouds with pictures 2 or 3, faster (4 to 8), between 600 and 750 pixels
    // down, and turning 2 to 5 degrees per frame.
    for (int k = 0; k < 36; k++)
        SandClouds.push_back(TCloud::CreateNew(Rand(2, 3), Rnd(4.f, 8.f), float(Rand(600, 750)),
                                               Rnd(3.f, 4.f), Rnd(2.f, 5.f)));
}

void TBackground::_DrawBack() {
    WhiteAlpha(1);
    plat::SetScale(backS, backS);
    if (back) plat::DrawImage(back, 512, 384);
}

void TBackground::_DrawClouds() {
    for (auto& c : SkyClouds)
        if (c) c->draw();
}

void TBackground::_DrawSandClouds() {
    for (auto& c : SandClouds)
        if (c) c->draw();
}

void TBackground::_DrawFirstPlan() {
    WhiteAlpha(1);
    plat::SetScale(planS, planS);
    if (firstPlan) plat::DrawImage(firstPlan, 512, 384);
}

// Sand clouds are not part of Draw; only a screen that calls _DrawSandClouds shows them.
void TBackground::Draw() {
    _DrawBack();
    _DrawClouds();
    _DrawFirstPlan();
    ResetDrawing();
}

void TBackground::DrawStill() {
    _DrawBack();
    _DrawFirstPlan();
    ResetDrawing();
}

// The part below the clouds is cached as one copy; each frame only the rows the clouds pass
// through are drawn again on top of it.
void TBackground::DrawWithStill(TLayerCache& still, const std::function<void()>& over) {
    auto whole = [&] {
        Draw();
        if (over) over();
    };
    const float moving = MovingBottom();
    // A negative value means the zoom is still running, so the whole picture changes and no copy
    // is kept.
    if (moving < 0) {
        still.clear();
        whole();
        return;
    }
    if (!plat::FrameShown()) {
        whole();
        return;
    }
    float ox = 0, oy = 0;
    plat::GetOrigin(ox, oy);
    int px, py, pw, ph;
    plat::GetViewport(px, py, pw, ph);
    // One row more than the clouds reach, for the rounding to device rows.
    const int split = std::clamp(int(std::ceil(oy + moving)) + 1, py + 1, py + ph);
    // If the clouds reach the bottom of the viewport, nothing still is left to cache.
    if (split >= py + ph) {
        still.clear();
        whole();
        return;
    }
    char key[64];
    // The key names this backdrop and the split row, so a change in either asks the cache for a
    // different copy.
    std::snprintf(key, sizeof key, "backdrop %p %d", static_cast<const void*>(this), split);
    still.draw(key, [&] {
        DrawStill();
        if (over) over();
    });
    // The rows the clouds pass through are drawn as ever, over the copy;
    // drawing them is also what moves the clouds on.
    plat::SetViewport(px, py, pw, split - py);
    whole();
    plat::SetViewport(px, py, pw, ph);
}

void TBackground::CountBeginTime() {
    int32_t now = plat::Millisecs();
    // per is 1 once BeginTime has passed or when there is no length; otherwise it is the fraction
    // elapsed. With Begin(1000) at 5000 ms, at 5250 ms per = 1 − 750/1000 = 0.25.
    if (now > BeginTime || BeginLifeTime <= 0) per = 1;
    else per = 1 - float(BeginTime - now) / float(BeginLifeTime);
}

void TBackground::_updateBasics() {
    CountBeginTime();
    float s = EaseSin(per);
    // At per 0 the scales equal their start values; at per 1 they reach BeginBackS and
    // BeginFirstS, eased by EaseSin.
    backS = BeginStartBackS - (BeginStartBackS - BeginBackS) * s;
    planS = BeginStartFirstS - (BeginStartFirstS - BeginFirstS) * s;
}

void TBackground::update() { _updateBasics(); }

void TBackground::Begin(int32_t ms) {
    BeginTime = plat::Millisecs() + ms;
    BeginLifeTime = ms;
}

// ---------------------------------------------------------------- the plain kinds

void TBackgroundPlain::Setup() {
    SetupBasics("gfx/backgrounds/" + name_ + "-0.jpg", "gfx/backgrounds/" + name_ + "-1.png");
    SetupClouds();
}

float TBackgroundPlain::MovingBottom() const {
    // While zooming, −1 tells DrawWithStill not to cache.
    if (per < 1) return -1;
    float bottom = 0;
    for (const auto& c : SkyClouds) {
        // Clouds with an index outside the picture list, or with a missing picture, do not count
        // towards the bottom.
        if (!c || c->n < 0 || c->n >= int32_t(BackdropCloudImages.size())) continue;
        const plat::Image& im = BackdropCloudImages[size_t(c->n)];
        if (!im) continue;
        // Centred; a turning cloud reaches as far as it shows anything.
        const float half = (c->rSpeed != 0 || c->rot != 0) ? plat::ImageReach(im) : 0.5f * float(plat::ImageHeight(im));
        // A cloud at y 40 with a picture 100 high at scale 2 reaches 40 + 50 × 2 = 140.
        bottom = std::max(bottom, c->y + half * std::abs(c->s));
    }
    return bottom;
}

// ---------------------------------------------------------------- train

void TBackgroundTrain::Setup() {
    SetupBasics("gfx/backgrounds/Train1-0.jpg", "gfx/backgrounds/Train1-1.png");
    // The landscape is placed by its left edge, one margin right of the drawing point.
    if (back) plat::SetImageHandle(back, -171, 0);
}

void TBackgroundTrain::ContinueAnim() {
    // The current speed is set as well as the target, so the train is moving at full speed at
    // once, with no run-up.
    driveSpeed = 1;
    dDriveSpeed = 1;
}

void TBackgroundTrain::_DrawBack() {
    float w = float(plat::ImageWidth(back));
    offsetX += driveSpeed * 10 * FrameDelta;
    // At full speed the landscape moves 10 pixels per 60 fps frame; once its offset passes −171 it
    // jumps back one picture width, so the copies drawn below cover the wrap.
    if (w > 0 && offsetX > -171) offsetX -= w;
    ShakeY();
    if (!back || w <= 0) return;
    WhiteAlpha(1);
    plat::SetScale(1, 1);
    // The shake is multiplied by the speed, so a standing train does not shake.
    float y = SY * driveSpeed;
    plat::DrawImage(back, offsetX + SX, y);
    // A second copy to the right fills the screen when the first one ends before the right edge at
    // 1366.
    if (offsetX + w < 1366) plat::DrawImage(back, offsetX + SX + w, y);
    // On a wide screen the left margin starts at -171: just before the wrap
    // the picture's left edge (offsetX + 171) is inside it, so one more copy
    // closes that gap.
    if (offsetX + 171 > -171) plat::DrawImage(back, offsetX + SX - w, y);
}

void TBackgroundTrain::Draw() {
    _DrawBack();
    _DrawFirstPlan();
    ResetDrawing();
}

void TBackgroundTrain::update() {
    _updateBasics();
    _updateSpeed();
}

void TBackgroundTrain::Begin(int32_t /*ms*/) {
    // No zoom here: the train starts from standstill instead.
    BeginTime = plat::Millisecs();
    // A length of 1 makes per reach 1 at once. driveSpeed rises by 0.001 per frame, so reaching 1
    // takes 1000 frames, about 16.7 s at 60 fps.
    BeginLifeTime = 1;
    driveSpeed = 0;
    dDriveSpeed = 1;
}

void TBackgroundTrain::ShakeX() {
    // When the offset is at 0 it jumps to a random value in −5..5, then returns to 0 at one pixel
    // per frame, and then it jumps again.
    if (SX == 0) SX = Rnd(-5, 5);
    else Approach(SX, 0, FrameDelta);
}

void TBackgroundTrain::ShakeY() {
    if (SY == 0) SY = Rnd(-5, 5);
    else Approach(SY, 0, FrameDelta);
}

void TBackgroundTrain::_updateSpeed() { Approach(driveSpeed, dDriveSpeed, 0.001f * FrameDelta); }

// The train slows at the same rate it sped up, 0.001 per frame, down to 0.
void TBackgroundTrain::Stop() { dDriveSpeed = 0; }

// ---------------------------------------------------------------- forest

void TBackgroundForest::Setup() {
    SetupBasics("gfx/backgrounds/Forest-0.jpg", "gfx/backgrounds/Forest-1.png");
    SetupClouds();
    SetupSmoke();
    SetupWater();
}

namespace {
// A puff's own step with an explicit frame length, so the smoke set up
// before the first frame is already rising.
void StepPuff(TBackSmoke& p, float d);
}  // namespace

void TBackgroundForest::SetupSmoke() {
    ForestSmokePuffs.clear();
    for (int k = 0; k < 5; k++) {
        TBackSmokePtr p = TBackSmoke::CreateBackSmoke(kChimneyX, kChimneyY, PuffLife());
        ForestSmokePuffs.push_back(p);
        // Twenty steps let each first puff rise 20 to 60 pixels and reach full alpha before the
        // first frame.
        for (int s = 0; s < 20; s++) StepPuff(*p, 1.f);
    }
    smokeTime = 0;
}

void TBackgroundForest::SetupWater() {
    TBackWater::SetupDims();
    ForestWaterDrops.clear();
    for (int k = 0; k < 20; k++) {
        TBackWaterPtr d = TBackWater::CreateNew();
        // The first drops start at random points along their fall, so the waterfall already looks
        // full.
        d->per = Rnd(0, 1);
        ForestWaterDrops.push_back(d);
    }
    waterTime = 0;
}

void TBackgroundForest::_DrawSmoke() {
    WalkRemovable(ForestSmokePuffs, [](TBackSmoke& p) { p.draw(); });
}

void TBackgroundForest::_drawWater() {
    WalkRemovable(ForestWaterDrops, [](TBackWater& d) { d.Draw(); });
}

void TBackgroundForest::_updateSmoke() {
    int32_t now = plat::Millisecs();
    // A new puff leaves the chimney every 150 to 200 ms.
    if (now <= smokeTime) return;
    smokeTime = now + Rand(150, 200);
    ForestSmokePuffs.push_back(TBackSmoke::CreateBackSmoke(kChimneyX, kChimneyY, PuffLife()));
}

void TBackgroundForest::_updateWater() {
    int32_t now = plat::Millisecs();
    if (now <= waterTime) return;
    waterTime = now + Rand(25, 50);
    // Forty new drops every 25 to 50 ms keep the fall dense, since each drop lasts only 20 to 100
    // frames.
    for (int k = 0; k < 40; k++) ForestWaterDrops.push_back(TBackWater::CreateNew());
}

void TBackgroundForest::Draw() {
    _DrawBack();
    _drawWater();
    _DrawClouds();
    _DrawSmoke();
    _DrawFirstPlan();
    ResetDrawing();
}

void TBackgroundForest::_updateBasics() {
    // The forest does not zoom.
    CountBeginTime();
    backS = 1;
    planS = 1;
}

void TBackgroundForest::update() {
    _updateBasics();
    _updateSmoke();
    _updateWater();
}

// ---------------------------------------------------------------- TCloud

void TDriftingCloud::Start(int32_t pic, float speed, float py, float scale, float turn,
                           float width) {
    n = pic;
    ax = speed;
    y = py;
    s = scale;
    rSpeed = turn;
    // The wrap points lie half the scaled width plus 5 pixels beyond the left margin at −171 and
    // the right edge at 1366. Width 200 at scale 2 gives MinX −376 and MaxX 1571.
    MinX = int32_t(-(171 + width * s * 0.5f + 5));
    MaxX = int32_t(1366 + width * s * 0.5f + 5);
    x = float(Rand(MinX + 1, MaxX - 1));
    a = Rnd(0.25f, 0.4f);
}

void TDriftingCloud::move() {
    x += ax * FrameDelta;
    rot += rSpeed * FrameDelta;
    while (rot >= 360) rot -= 360;
    while (rot < 0) rot += 360;
    // Only the right edge wraps, back to MinX.
    if (x > float(MaxX)) x = float(MinX);
}

TCloudPtr TCloud::CreateNew(int32_t n, float ax, float y, float s, float rSpeed) {
    auto c = std::make_shared<TCloud>();
    float w = 0;
    // Without a picture the width is 0, so the range is only the margins.
    if (n >= 0 && n < int32_t(BackdropCloudImages.size()))
        w = float(plat::ImageWidth(BackdropCloudImages[size_t(n)]));
    c->Start(n, ax, y, s, rSpeed, w);
    return c;
}

void TCloud::draw() {
    if (n >= 0 && n < int32_t(BackdropCloudImages.size()) && BackdropCloudImages[size_t(n)]) {
        plat::SetColor(255, 255, 255);
        plat::SetBlend(plat::ALPHABLEND);
        plat::SetAlpha(a);
        plat::SetScale(s, s);
        plat::SetRotation(rot);
        plat::DrawImage(BackdropCloudImages[size_t(n)], x, y);
    }
    // The cloud moves even when its picture is missing, so the drift goes on.
    move();
}

// ---------------------------------------------------------------- TBackWater

void TBackWater::SetupDims() {
    // Where the water leaves the cliff lip and where it meets the pool, in
    // picture pixels of the forest backdrop.
    WaterSpouts = {{
        {218, 190, 268, 456}, {229, 169, 279, 435}, {236, 166, 288, 404}, {246, 171, 320, 446},
        {254, 212, 313, 452}, {239, 206, 276, 421}, {264, 232, 307, 448}, {218, 222, 265, 430},
        {244, 208, 267, 452}, {236, 201, 278, 436},
    }};
}

TBackWaterPtr TBackWater::CreateNew() {
    auto d = std::make_shared<TBackWater>();
    const TWaterSpout& sp = WaterSpouts[size_t(Rand(0, 9))];
    d->x1 = sp.sx + Rnd(-15, 15);
    d->y1 = sp.sy + Rnd(-8, 8);
    d->x2 = sp.ex + Rnd(-4, 4);
    d->y2 = sp.ey + Rnd(-4, 4);
    // With the control point equal to the start, the curve below becomes x = x1 + (x2 − x1)·p², a
    // fall that speeds up.
    d->mx = d->x1;
    d->my = d->y1;
    d->x = d->x1;
    d->y = d->y1;
    d->s = Rnd(1, 1.25f);
    int c = Rand(200, 255);
    // Half the drops get a red value of c/1.5: c 240 gives r 160.
    d->r = Rand(0, 1) ? c : int32_t(float(c) / 1.5f);
    d->g = c;
    d->b = c;
    // At 0.01 to 0.05 per frame, a drop falls for 20 to 100 frames.
    d->pSpeed = Rnd(0.01f, 0.05f);
    d->per = 0;
    return d;
}

void TBackWater::Destroy() { RemoveFrom(ForestWaterDrops, this); }

void TBackWater::Draw() {
    // Removal happens at the start of the next Draw after per reaches 1. The walker's copy keeps
    // the drop alive, and it is drawn once more at alpha 0.
    if (per >= 1) Destroy();
    per = std::min(per + pSpeed * FrameDelta, 1.f);
    // The drop fades in over the first 20% of its fall, stays full until 90%, and fades out over
    // the last 10%.
    if (per < 0.2f) a = per / 0.2f;
    else if (per <= 0.9f) a = 1;
    else a = 1 - (per - 0.9f) / 0.1f;
    float p = per;
    // x1 200 and x2 260 at p 0.5 give 200 + 60 × 0.25 = 215.
    x = (x2 - 2 * mx + x1) * p * p + 2 * (mx - x1) * p + x1;
    y = (y2 - 2 * my + y1) * p * p + 2 * (my - y1) * p + y1;
    if (!WaterImage) return;
    plat::SetColor(r, g, b);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(a * 0.5f);
    plat::SetScale(s, s);
    plat::SetRotation(0);
    // Spout points are picture pixels; the picture's left edge is at -171.
    plat::DrawImage(WaterImage, x - 171, y);
}

// ---------------------------------------------------------------- TBackSmoke

TBackSmokePtr TBackSmoke::CreateBackSmoke(float x, float y, int32_t life) {
    auto p = std::make_shared<TBackSmoke>();
    p->n = 0;
    p->x = x + float(Rand(-10, 10));
    p->y = y + float(Rand(-10, 5));
    p->s = 0.1f;
    p->a = 0;
    p->rSpeed = Rnd(-1, 1);
    p->sSpeed = Rnd(0.015f, 0.03f);
    // time marks when the fade-out starts, not when the puff ends.
    p->time = plat::Millisecs() + life;
    p->ax = Rnd(-0.05f, 0.05f);
    // A negative ay moves the puff up, 1 to 3 pixels per frame.
    p->ay = -Rnd(1, 3);
    int c = Rand(150, 250);
    p->r = p->g = p->b = c;
    return p;
}

namespace {
void StepPuff(TBackSmoke& p, float d) {
    // Before time, alpha rises 0.05 per frame (full after 20 frames). After it, alpha falls 0.025
    // per frame (40 frames), and the puff is removed once alpha is 0.
    if (plat::Millisecs() < p.time) {
        p.a = std::min(p.a + 0.05f * d, 1.f);
    } else if (p.a <= 0) {
        p.Destroy();
    } else {
        p.a = std::max(p.a - 0.025f * d, 0.f);
    }
    // Scale grows each frame and stops at 2.
    p.s = std::min(p.s + p.sSpeed * d, 2.f);
    p.rot += p.rSpeed * d;
    p.y += p.ay * d;
}
}  // namespace

void TBackSmoke::update() { StepPuff(*this, FrameDelta); }

void TBackSmoke::Destroy() { RemoveFrom(ForestSmokePuffs, this); }

void TBackSmoke::draw() {
    update();
    // Smoke uses cloud picture 0 and draws nothing if that picture is missing.
    if (BackdropCloudImages.empty() || !BackdropCloudImages[0]) return;
    plat::SetColor(r, g, b);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(a * 0.5f);
    plat::SetScale(s, s);
    plat::SetRotation(rot);
    plat::DrawImage(BackdropCloudImages[0], x, y);
}

// ---------------------------------------------------------------- the singletons

namespace {
// Each backdrop holds several full-screen pictures (4 MiB each, decoded and
// on the GPU side), and the story moves through the regions in order: only
// the one asked for last is kept for the next level; the others live while a
// screen holds them, so a region left behind is freed instead of all six
// piling up over a session.
std::weak_ptr<TBackgroundPlain> gTown1;
std::weak_ptr<TBackgroundPlain> gPraire;
std::weak_ptr<TBackgroundPlain> gTown2;
std::weak_ptr<TBackgroundTrain> gTrain;
std::weak_ptr<TBackgroundPlain> gTown3;
std::weak_ptr<TBackgroundForest> gForest;
// gLastAsked is the only strong reference held here, so the last region stays loaded between
// levels.
TBackgroundPtr gLastAsked;

template <class T, class... Args>
std::shared_ptr<T> GetOrMake(std::weak_ptr<T>& slot, Args&&... args) {
    // lock fails once no screen holds the backdrop; a new one is built, and Setup loads its
    // pictures again.
    std::shared_ptr<T> b = slot.lock();
    if (!b) {
        b = std::make_shared<T>(std::forward<Args>(args)...);
        b->Setup();
        slot = b;
    }
    // Replacing gLastAsked frees the region asked for before, unless a screen still holds it.
    gLastAsked = b;
    return b;
}
}  // namespace

std::shared_ptr<TBackgroundPlain> GetTown1Background() {
    return GetOrMake(gTown1, "Town1");
}
std::shared_ptr<TBackgroundPlain> GetPraireBackground() {
    return GetOrMake(gPraire, "Praire1");
}
std::shared_ptr<TBackgroundPlain> GetTown2Background() {
    return GetOrMake(gTown2, "Town2");
}
std::shared_ptr<TBackgroundTrain> GetTrainBackground() { return GetOrMake(gTrain); }
std::shared_ptr<TBackgroundPlain> GetTown3Background() {
    return GetOrMake(gTown3, "Town3");
}
std::shared_ptr<TBackgroundForest> GetForestBackground() { return GetOrMake(gForest); }

// Levels below 8, above 53 or between the ranges all get Town1.
TBackgroundPtr GetBackgroundForLevel(int32_t levelId) {
    if (levelId >= 8 && levelId <= 16) return GetPraireBackground();
    if (levelId >= 17 && levelId <= 27) return GetTown2Background();
    if (levelId >= 28 && levelId <= 36) return GetTrainBackground();
    if (levelId >= 37 && levelId <= 47) return GetTown3Background();
    if (levelId >= 48 && levelId <= 53) return GetForestBackground();
    return GetTown1Background();
}

void ResetBackgrounds() {
    // Screens that still hold pointers keep their backdrops alive, but the getters build new ones
    // from now on.
    gLastAsked.reset();
    gTown1.reset();
    gPraire.reset();
    gTown2.reset();
    gTrain.reset();
    gTown3.reset();
    gForest.reset();
    SkyClouds.clear();
    SandClouds.clear();
    ForestSmokePuffs.clear();
    ForestWaterDrops.clear();
}

// ---------------------------------------------------------------- TPanelObj

TPanelObjPtr CreatePanelObj(const std::string& path, float hx, float hy, float x1, float y1,
                            float x2, float y2, float mx, float my, float startRot, float endRot,
                            int32_t startDelay, int32_t endDelay) {
    auto o = std::make_shared<TPanelObj>();
    o->img = LoadImg(path);
    // The handle is set only on a picture that loaded.
    if (o->img) SetImgHandle(o->img, hx, hy);
    o->x1 = x1, o->y1 = y1, o->x2 = x2, o->y2 = y2;
    o->mx = mx, o->my = my;
    o->x = x1, o->y = y1;
    o->StartRot = startRot, o->EndRot = endRot, o->Rot = startRot;
    o->DelayerStart = startDelay;
    o->DelayerEnd = endDelay;
    return o;
}

void TPanelObj::update() {
    // per moves towards dper at ShowSpeed while showing and at HideSpeed while hiding, and lands
    // on it exactly.
    Approach(per, dper, (dper >= per ? ShowSpeed : HideSpeed) * FrameDelta);
    float s = EaseSin(per);
    // The position follows a quadratic curve from (x1, y1) to (x2, y2) bent towards (mx, my),
    // driven by the eased per; rotation follows the same eased value.
    x = (x2 - 2 * mx + x1) * s * s + 2 * (mx - x1) * s + x1;
    y = (y2 - 2 * my + y1) * s * s + 2 * (my - y1) * s + y1;
    Rot = StartRot + (EndRot - StartRot) * s;
}

void TPanelObj::Draw() {
    // Before waitTime nothing is drawn and per does not move, so the start delay really delays the
    // slide.
    if (plat::Millisecs() < waitTime) return;
    update();
    if (!img) return;
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(Rot);
    img->draw(x, y);
    plat::SetRotation(0);
}

// Because Approach lands exactly on 1, this becomes true once the slide has finished.
int32_t TPanelObj::Showed() const { return per >= 1 ? 1 : 0; }

void TPanelObj::Show() {
    waitTime = plat::Millisecs() + DelayerStart;
    // Show restarts from the start position even in the middle of a slide.
    per = 0;
    dper = 1;
}

void TPanelObj::Hide() { dper = 0; }

void DrawPanelObjs(const std::vector<TPanelObjPtr>& list) {
    for (auto& o : list)
        if (o) o->Draw();
}

// Null entries count as shown, so an empty list gives true.
bool PanelObjsShowed(const std::vector<TPanelObjPtr>& list) {
    for (auto& o : list)
        if (o && !o->Showed()) return false;
    return true;
}

void ShowPanelObjs(const std::vector<TPanelObjPtr>& list) {
    for (auto& o : list)
        if (o) o->Show();
}
