/*
 * Animated banners are drawn over the play screens: the level start, the level won or failed, the
 * two gunfight banners, money won and lost, and a praise word. Each Add function queues a caption
 * in the shared Captions list with a start delay, a lifetime, a centre and a picture index into
 * CaptionImages. UpdateDrawCaptions runs each frame. A caption stays hidden until its start time,
 * then turns elapsed time into per, its fraction of lifetime from 0 to 1, and update sets
 * position, scale, rotation and alpha from per before draw. Staged captions split per into three
 * windows and run the stage function of the window per lies in. LoadCaptionImages must run first,
 * or the pictures are skipped.
 */
#include "progression/screen/caption.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/sound.h"

std::vector<TCaptionPtr> Captions;
std::vector<TImgPtr> CaptionImages;
std::vector<TImgPtr> WinCaptionPistols;

// When the Screens layer resets, every queued caption and every loaded picture is dropped, so
// LoadCaptionImages has to run again before banners show.
const TStateReset kStateReset{StateLayer::Screens, [] {
    Captions.clear();
    CaptionImages.clear();
    WinCaptionPistols.clear();
}};

// A caption's n indexes this table, and CaptionImages is filled in the same order, so n 0 is the
// start banner and n 9 the failure banner.
const char* const CaptionImagePaths[11] = {
    "gfx/captions/Cap-0-Letsgo.png",      "gfx/captions/Cap-1-Level.png",
    "gfx/captions/Cap-2-Completed.png",   "gfx/captions/Cap-3-Good1.png",
    "gfx/captions/Cap-4-Good2.png",       "gfx/captions/Cap-5-Good3.png",
    "gfx/captions/Cap-6-Bandits.png",     "gfx/captions/Cap-7-Cash.png",
    "gfx/captions/Cap-8-GunFightWin.png", "gfx/captions/Cap-9-Failed.png",
    "gfx/captions/Cap-10-CashDown.png",
};

namespace {

float Cos90(float q) { return CosDeg(90.f * q); }

// An out-of-range n, or pictures not yet loaded, gives null, and every drawer skips a null
// picture.
TImgPtr CaptionImage(int32_t n) {
    if (n < 0 || n >= int32_t(CaptionImages.size())) return nullptr;
    return CaptionImages[size_t(n)];
}

// Queues a caption of kind T that starts `delay` ms from now and runs for
// `life` ms, centred at (x, y), showing picture n.
template <class T>
std::shared_ptr<T> Spawn(int32_t delay, int32_t life, float x, float y, int32_t n) {
    auto c = std::make_shared<T>();
    // StartTime is an absolute time in ms. The lifetime is counted from BeginTime, which is set
    // later.
    c->StartTime = plat::Millisecs() + delay;
    c->LifeTime = life;
    c->x = x, c->y = y;
    c->n = n;
    Captions.push_back(c);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- TCaption

int32_t TCaption::StageWindow(float p, float from, float to, float& q) {
    // Inside the window, q is the fraction of the way through it: p 0.5 in 0.25..0.75 gives q 0.5.
    // A window of zero width gives 1.
    if (p >= from && p <= to) {
        q = to > from ? (p - from) / (to - from) : 1.f;
        return 1;
    }
    // Outside the window, q is pinned to 0 before it and 1 after it, and 0 says no stage ran.
    q = p < from ? 0.f : 1.f;
    return 0;
}

int32_t TStagedCaption::CheckPer(int32_t i, float p, float from, float to) {
    // The index is clamped to 0..2 so Pe is never read out of range.
    return StageWindow(p, from, to, Pe[size_t(std::clamp(i, 0, 2))]);
}

void TStagedCaption::update() {
    // Only the first window holding per runs. At a shared edge such as 0.25, the earlier stage
    // runs with q 1. Before edges[0], no stage runs at all.
    for (int32_t i = 0; i < 3; ++i)
        if (CheckPer(i, per, plan_.edges[size_t(i)], plan_.edges[size_t(i) + 1])) {
            plan_.stages[size_t(i)](*this, Pe[size_t(i)]);
            return;
        }
}

int32_t TCaption::CheckAvailable() {
    int32_t now = plat::Millisecs();
    // Before StartTime the caption is neither updated nor drawn, which is what makes the delay
    // invisible.
    if (now < StartTime) return 0;
    // Start runs once, on the first frame past StartTime. The lifetime counts from that frame, so
    // a late frame does not shorten it.
    if (!began_) {
        began_ = true;
        BeginTime = now;
        Start();
    }
    CountPer();
    return 1;
}

void TCaption::CountPer() {
    // This test reads the previous frame's per. So the frame that finds per already at 1 erases
    // the caption from Captions yet still updates and draws it once more. Destroy searches only
    // Captions.
    if (per >= 1) Destroy();
    int32_t now = plat::Millisecs();
    // A zero or negative lifetime gives per 1 at once. With LifeTime 3000, 750 ms after the start
    // gives per 0.25.
    per = LifeTime > 0 ? float(now - BeginTime) / float(LifeTime) : 1.f;
    if (per > 1) per = 1;
}

void TCaption::Destroy() {
    auto it = std::find_if(Captions.begin(), Captions.end(),
                           [this](const TCaptionPtr& c) { return c.get() == this; });
    if (it != Captions.end()) Captions.erase(it);
}

void TCaption::draw() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(rot);
    plat::SetScale(scalex, scaley);
    if (TImgPtr im = CaptionImage(n)) im->draw(x, y);
}

namespace {

// A stage that reads or writes fields of the caption kind C.
template <class C, void (*F)(C&, float)>
void On(TStagedCaption& c, float q) {
    // The cast lets a stage reach the fields of its own kind. Each kind's constructor names only
    // stages for itself or TCaption, so the cast matches the object.
    F(static_cast<C&>(c), q);
}

// The start banner.
void BeginSlideIn(TCaption& c, float q) {
    // Over the first quarter the start banner slides in from x -488 toward 462 and fades in. It
    // drifts 100 px to 562 until 0.75, then leaves past the right edge of the 1024-wide screen.
    c.x = -488 + 950 * EaseSin(q);
    c.alpha = q;
    c.scalex = c.scaley = 1;
}

void BeginDrift(TCaption& c, float q) {
    c.x = 462 + 100 * q;
    c.alpha = 1;
    c.scalex = c.scaley = 1;
    c.rot = 0;
}

void BeginSlideOut(TCaption& c, float q) {
    c.x = 562 + 950 * EaseSin(q);
    c.alpha = 1 - q;
    c.scalex = c.scaley = 1;
    c.rot = 0;
}

// The win banner.
void WinRise(TWinCaption& c, float q) {
    c.alpha = EaseSin(q);
    c.rot = 0;
    c.scalex = c.scaley = 1;
    c.y = 320;
    // The upper picture drops 200 px to y - 60. The lower one waits until alpha reaches 0.2, then
    // rises 200 px to y + 60: at alpha 0.6, DownAlpha is 0.5.
    c.UpY = (c.y - 60 - 200) + 200 * EaseSin(q);
    if (c.alpha >= 0.2f) {
        c.DownAlpha = (c.alpha - 0.2f) / 0.8f;
        c.downY = (c.y + 60 + 200) - 200 * EaseSin(c.DownAlpha);
    }
}

void WinShrink(TWinCaption& c, float q) {
    float s = EaseSin(q);
    // The banner moves from y 320 up to 135 at half size. DistScaleY goes from 1 to -0.05, so the
    // pistols' 50 px drop shrinks to -2.5 px, level with the centre.
    c.y = 320 + (135 - 320) * s;
    c.alpha = 1;
    c.scalex = c.scaley = 1 - 0.5f * s;
    c.DistScaleX = 1 - 0.5f * s;
    c.DistScaleY = 1 - 1.05f * s;
    c.PistolScale = 1 - 0.5f * s;
    c.UpY = c.y - 60 * c.scalex;
    c.downY = c.y + 60 * c.scalex;
}

void WinRest(TWinCaption& c, float /*q*/) {
    c.alpha = 1;
    c.scalex = c.scaley = 0.5f;
    c.rot = 0;
    c.y = 135;
}

// Both gunfight banners: pop up while sinking 100 pixels, drift up, shrink away.
void GunFightBegin(TCaption& c, float q) {
    float s = EaseSin(q);
    c.scalex = c.scaley = c.alpha = s;
    c.rot = 0;
    c.y = 200 + 100 * s;
}
void GunFightWait(TCaption& c, float /*q*/) {
    // The banner rises one pixel per FrameDelta unit from 0.25 to 0.8 of its life, and keeps
    // rising while it shrinks away.
    c.y -= FrameDelta;
}
void GunFightHide(TCaption& c, float q) {
    c.scalex = c.scaley = 1 - EaseSin(q);
    c.alpha = Cos90(q);
    c.y -= FrameDelta;
}

// Money won.
void CashPop(TCaption& c, float q) {
    float s = EaseSin(q);
    c.scalex = c.scaley = c.alpha = s;
    // The money picture pops in while unwinding from 180 degrees to upright. It then floats up
    // slowly until 0.4 and rises eight times faster while it fades.
    c.rot = 180 - 180 * s;
}

void CashFloat(TCaption& c, float /*q*/) {
    c.alpha = 1;
    c.scalex = c.scaley = 1;
    c.rot = 0;
    c.y -= 0.25f * FrameDelta;
}

void CashFadeUp(TCaption& c, float q) {
    c.alpha = c.scalex = c.scaley = Cos90(q);
    c.y -= 2 * FrameDelta;
}

// Money lost.
void CashDownPop(TCashDownCaption& c, float q) {
    c.scalex = c.scaley = c.alpha = EaseSin(q);
    c.rot = 0;
}

void CashDownTumble(TCashDownCaption& c, float /*q*/) {
    c.alpha = 1;
    c.scalex = c.scaley = 1;
    // The spin speed grows by 0.2 per FrameDelta unit while the picture sinks. In the last stage
    // the speed is capped at 5.
    c.rot += c.rSpeed * FrameDelta;
    c.rSpeed += 0.2f * FrameDelta;
    c.y += 0.25f * FrameDelta;
}

void CashDownFall(TCashDownCaption& c, float q) {
    c.alpha = c.scalex = c.scaley = Cos90(q);
    c.rot += c.rSpeed * FrameDelta;
    c.rSpeed = std::min(c.rSpeed + 0.2f * FrameDelta, 5.f);
    c.y += 2 * FrameDelta;
}

}  // namespace

// ---------------------------------------------------------------- start banner

TBeginCaption::TBeginCaption()
    : TStagedCaption(
          {{0, 0.25f, 0.75f, 1},
           {On<TCaption, BeginSlideIn>, On<TCaption, BeginDrift>, On<TCaption, BeginSlideOut>}}) {}

// ---------------------------------------------------------------- win banner

TWinCaption::TWinCaption()
    : TStagedCaption(
          {{0.4f, 0.6f, 0.9f, 1},
           {On<TWinCaption, WinRise>, On<TWinCaption, WinShrink>, On<TWinCaption, WinRest>}}) {}

void TWinCaption::update() {
    // The pistols use the first 0.4 of the lifetime. Until then the stages have not started (the
    // first edge is 0.4), so the banner alpha is forced to 0.
    float qp = std::clamp(per / 0.4f, 0.f, 1.f);
    _Update_Pistol(0, qp);
    _Update_Pistol(1, qp);
    if (per < 0.4f) alpha = 0;
    TStagedCaption::update();
}

void TWinCaption::_Update_Pistol(int32_t i, float q) {
    if (i < 0 || i > 1) return;
    float s = EaseSin(q);
    pistolAlpha[size_t(i)] = s;
    // The two pistols spin four full turns in opposite directions.
    if (i == 0) {
        // Pistol 0 sits 256 scaled px right of the centre and pistol 1 the same distance left.
        pistolx[0] = x + 256 * DistScaleX;
        pistolRot[0] = -1440 * s;
    } else {
        pistolx[1] = x - 256 * DistScaleX;
        pistolRot[1] = 1440 * s;
    }
    pistolY[size_t(i)] = y + 50 * DistScaleY;
}

void TWinCaption::_drawPistols() {
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(PistolScale, PistolScale);
    for (size_t i = 0; i < 2 && i < WinCaptionPistols.size(); i++) {
        if (!WinCaptionPistols[i]) continue;
        plat::SetAlpha(pistolAlpha[i]);
        plat::SetRotation(pistolRot[i]);
        WinCaptionPistols[i]->draw(pistolx[i], pistolY[i]);
    }
}

void TWinCaption::draw() {
    _drawPistols();
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(rot);
    plat::SetScale(scalex, scaley);
    // Picture 1 is drawn at UpY with alpha, and picture 2 at downY with its own DownAlpha, which
    // WinRise only sets once alpha passes 0.2.
    if (TImgPtr up = CaptionImage(1)) {
        plat::SetAlpha(alpha);
        up->draw(x, UpY);
    }
    if (TImgPtr down = CaptionImage(2)) {
        plat::SetAlpha(DownAlpha);
        down->draw(x, downY);
    }
}

// ---------------------------------------------------------------- gunfight banners

TBeginGunFightCaption::TBeginGunFightCaption()
    : TStagedCaption(
          {{0, 0.25f, 0.8f, 1},
           {On<TCaption, GunFightBegin>, On<TCaption, GunFightWait>, On<TCaption, GunFightHide>}}) {
}

// ---------------------------------------------------------------- money won

TCashCaption::TCashCaption()
    : TStagedCaption({{0, 0.25f, 0.4f, 1},
                      {On<TCaption, CashPop>, On<TCaption, CashFloat>, On<TCaption, CashFadeUp>}}) {
}

// ---------------------------------------------------------------- money lost

TCashDownCaption::TCashDownCaption()
    : TStagedCaption({{0, 0.25f, 0.4f, 1},
                      {On<TCashDownCaption, CashDownPop>, On<TCashDownCaption, CashDownTumble>,
                       On<TCashDownCaption, CashDownFall>}}) {}

// ---------------------------------------------------------------- failure banner

void TLoseCaption::update() { alpha = EaseSin(per); }

// ---------------------------------------------------------------- praise word

void TExtraCaption::SetPosition(int32_t px, int32_t py) {
    // The picture is moved so it lies wholly inside 1024x768: one 200 wide at x 50 moves to x 100.
    // With no picture, only the point itself is clamped.
    x = float(px);
    y = float(py);
    TImgPtr im = CaptionImage(n);
    float w = im ? ImgWidth(im) : 0, h = im ? ImgHeight(im) : 0;
    if (x - w / 2 < 0) x = w / 2;
    if (x + w / 2 > 1024) x = 1024 - w / 2;
    if (y - h / 2 < 0) y = h / 2;
    if (y + h / 2 > 768) y = 768 - h / 2;
}

void TExtraCaption::update() {
    // The word grows from a quarter width and half height to full size and fades in over the first
    // 0.4. From 0.4 to 0.6 it holds. After 0.6 it spins one turn while shrinking and fading, and
    // it drifts up the whole time.
    if (per < 0.4f) {
        float s = EaseSin(per / 0.4f);
        scalex = 0.25f + 0.75f * s;
        scaley = 0.5f + 0.5f * s;
        alpha = s;
    } else if (per > 0.6f) {
        float q = (per - 0.6f) / 0.4f;
        alpha = Cos90(q);
        scalex = scaley = 1 - EaseSin(q);
        rot = 360 * q;
    }
    y -= 0.3f * FrameDelta;
}

// ---------------------------------------------------------------- free operations

void LoadCaptionImages() {
    CaptionImages.clear();
    for (const char* rel : CaptionImagePaths) {
        // Each handle is centred, so a caption's x and y name its picture's centre.
        TImgPtr im = LoadImg(DataRoot + rel, plat::IMG_DEFAULT, 1, 0);
        MidHandleImg(im);
        CaptionImages.push_back(im);
    }
    WinCaptionPistols.clear();
    TImgPtr p1 =
        LoadImgHandled(DataRoot + "gfx/captions/pistol-1.png", 80, 105, plat::IMG_DEFAULT, 1, 0);
    TImgPtr p2 =
        LoadImgHandled(DataRoot + "gfx/captions/pistol-2.png", 138, 105, plat::IMG_DEFAULT, 1, 0);
    WinCaptionPistols = {p1, p2};
}

void UpdateDrawCaptions(std::vector<TCaptionPtr>* list) {
    // A null list means the shared Captions.
    std::vector<TCaptionPtr>& src = list ? *list : Captions;
    // A caption that runs out removes itself from Captions in the middle of
    // the pass; walking a copy keeps every other caption in turn.
    std::vector<TCaptionPtr> pass = src;
    bool drew = false;
    for (const TCaptionPtr& c : pass) {
        if (!c) continue;
        if (c->CheckAvailable() != 0) {
            c->update();
            c->draw();
            drew = true;
        }
    }
    // Rotation, scale and alpha go back to neutral after any caption drew, so later drawing does
    // not inherit a caption's state. Colour and blend stay as the captions set them.
    if (drew) {
        plat::SetRotation(0);
        plat::SetScale(1, 1);
        plat::SetAlpha(1);
    }
}

void ClearCaptions() { Captions.clear(); }

void AddBeginCaption() {
    Spawn<TBeginCaption>(750, 3000, 512, 384, 0);
}

void AddWinCaption() {
    Spawn<TWinCaption>(750, 5000, 512, 320, 1);
    if (GlobalSnd) GlobalSnd->Rolling();
}

void AddLoseCaption() {
    // The failure banner starts invisible and fades in over its whole life as EaseSin(per).
    Spawn<TLoseCaption>(0, 2000, 512, 250, 9)->alpha = 0;
}

void AddBeginGunFightCaption() {
    Spawn<TBeginGunFightCaption>(750, 2000, 512, 200, 6);
}

void AddWinGunFightCaption() {
    Spawn<TWinGunFightCaption>(0, 2000, 512, 200, 8);
}

void AddCashCaption(float x, float y) {
    Spawn<TCashCaption>(0, 1500, x, y, 7);
    if (GlobalSnd) GlobalSnd->Coin();
}

void AddCashDownCaption(float x, float y) {
    // The tumble starts from no spin and speeds up in CashDownTumble.
    Spawn<TCashDownCaption>(0, 1500, x, y, 10)->rSpeed = 0;
    if (GlobalSnd) GlobalSnd->CoinLost();
}

void AddExtraCaption(float x, float y) {
    // A praise word is dropped if any queued caption, even one not yet started, is centred within
    // 256 px. One at (512,384) blocks a word at (700,384), which is 188 px away. Offsets are
    // truncated to int first.
    for (const TCaptionPtr& c : Captions) {
        if (!c) continue;
        int dx = int(x - c->x), dy = int(y - c->y);
        if (std::sqrt(float(dx * dx + dy * dy)) < 256) return;
    }
    // The picture index comes from plat::RandInt(3, 5), among the praise pictures of the table.
    auto c = Spawn<TExtraCaption>(0, 1200, x, y, plat::RandInt(3, 5));
    c->alpha = 0;
    // This must follow setting n, because SetPosition measures that picture.
    c->SetPosition(int32_t(x), int32_t(y));
}
