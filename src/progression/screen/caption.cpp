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

const TStateReset kStateReset{StateLayer::Screens, [] {
    Captions.clear();
    CaptionImages.clear();
    WinCaptionPistols.clear();
}};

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

TImgPtr CaptionImage(int32_t n) {
    if (n < 0 || n >= int32_t(CaptionImages.size())) return nullptr;
    return CaptionImages[size_t(n)];
}

template <class T>
std::shared_ptr<T> Append(std::shared_ptr<T> c) {
    Captions.push_back(c);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- TCaption

int32_t TCaption::StageWindow(float p, float from, float to, float& q) {
    if (p >= from && p <= to) {
        q = to > from ? (p - from) / (to - from) : 1.f;
        return 1;
    }
    q = p < from ? 0.f : 1.f;
    return 0;
}

int32_t TStagedCaption::CheckPer(int32_t i, float p, float from, float to) {
    return StageWindow(p, from, to, Pe[size_t(std::clamp(i, 0, 2))]);
}

void TStagedCaption::update() {
    for (int32_t i = 0; i < 3; ++i)
        if (CheckPer(i, per, edges_[size_t(i)], edges_[size_t(i) + 1])) {
            RunStage(i, Pe[size_t(i)]);
            return;
        }
}

int32_t TCaption::CheckAvailable() {
    int32_t now = plat::Millisecs();
    if (now < StartTime) return 0;
    if (!began_) {
        began_ = true;
        BeginTime = now;
        Start();
    }
    CountPer();
    return 1;
}

void TCaption::CountPer() {
    if (per >= 1) Destroy();
    int32_t now = plat::Millisecs();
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

// ---------------------------------------------------------------- start banner

void TBeginCaption::RunStage(int32_t i, float q) {
    if (i == 0) _Update_Begin(q);
    else if (i == 1) _Update_Normal(q);
    else _Update_End(q);
}

void TBeginCaption::_Update_Begin(float q) {
    x = -488 + 950 * EaseSin(q);
    alpha = q;
    scalex = scaley = 1;
}

void TBeginCaption::_Update_Normal(float q) {
    x = 462 + 100 * q;
    alpha = 1;
    scalex = scaley = 1;
    rot = 0;
}

void TBeginCaption::_Update_End(float q) {
    x = 562 + 950 * EaseSin(q);
    alpha = 1 - q;
    scalex = scaley = 1;
    rot = 0;
}

// ---------------------------------------------------------------- win banner

void TWinCaption::update() {
    float qp = std::clamp(per / 0.4f, 0.f, 1.f);
    _Update_Pistol(0, qp);
    _Update_Pistol(1, qp);
    if (per < 0.4f) alpha = 0;
    TStagedCaption::update();
}

void TWinCaption::RunStage(int32_t i, float q) {
    if (i == 0) _Update_Begin(q);
    else if (i == 1) _Update_Small(q);
    else _Update_Wait(q);
}

void TWinCaption::_Update_Pistol(int32_t i, float q) {
    if (i < 0 || i > 1) return;
    float s = EaseSin(q);
    pistolAlpha[size_t(i)] = s;
    // The two pistols spin four full turns in opposite directions.
    if (i == 0) {
        pistolx[0] = x + 256 * DistScaleX;
        pistolRot[0] = -1440 * s;
    } else {
        pistolx[1] = x - 256 * DistScaleX;
        pistolRot[1] = 1440 * s;
    }
    pistolY[size_t(i)] = y + 50 * DistScaleY;
}

void TWinCaption::_Update_Begin(float q) {
    alpha = EaseSin(q);
    rot = 0;
    scalex = scaley = 1;
    y = 320;
    UpY = (y - 60 - 200) + 200 * EaseSin(q);
    if (alpha >= 0.2f) {
        DownAlpha = (alpha - 0.2f) / 0.8f;
        downY = (y + 60 + 200) - 200 * EaseSin(DownAlpha);
    }
}

void TWinCaption::_Update_Small(float q) {
    float s = EaseSin(q);
    y = 320 + (135 - 320) * s;
    alpha = 1;
    scalex = scaley = 1 - 0.5f * s;
    DistScaleX = 1 - 0.5f * s;
    DistScaleY = 1 - 1.05f * s;
    PistolScale = 1 - 0.5f * s;
    UpY = y - 60 * scalex;
    downY = y + 60 * scalex;
}

void TWinCaption::_Update_Wait(float /*q*/) {
    alpha = 1;
    scalex = scaley = 0.5f;
    rot = 0;
    y = 135;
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

namespace {

// Both gunfight banners: pop up while sinking 100 pixels, drift up, shrink away.
void GunFightBegin(TCaption& c, float q) {
    float s = EaseSin(q);
    c.scalex = c.scaley = c.alpha = s;
    c.rot = 0;
    c.y = 200 + 100 * s;
}
void GunFightWait(TCaption& c) { c.y -= FrameDelta; }
void GunFightHide(TCaption& c, float q) {
    c.scalex = c.scaley = 1 - EaseSin(q);
    c.alpha = Cos90(q);
    c.y -= FrameDelta;
}

}  // namespace

void TBeginGunFightCaption::RunStage(int32_t i, float q) {
    if (i == 0) _Update_Begin(q);
    else if (i == 1) _Update_Wait(q);
    else _Update_Hide(q);
}

void TBeginGunFightCaption::_Update_Begin(float q) { GunFightBegin(*this, q); }
void TBeginGunFightCaption::_Update_Wait(float /*q*/) { GunFightWait(*this); }
void TBeginGunFightCaption::_Update_Hide(float q) { GunFightHide(*this, q); }


// ---------------------------------------------------------------- money won

void TCashCaption::RunStage(int32_t i, float q) {
    if (i == 0) _Update_Begin(q);
    else if (i == 1) _Update_Wait(q);
    else _Update_End(q);
}

void TCashCaption::_Update_Begin(float q) {
    float s = EaseSin(q);
    scalex = scaley = alpha = s;
    rot = 180 - 180 * s;
}

void TCashCaption::_Update_Wait(float /*q*/) {
    alpha = 1;
    scalex = scaley = 1;
    rot = 0;
    y -= 0.25f * FrameDelta;
}

void TCashCaption::_Update_End(float q) {
    alpha = scalex = scaley = Cos90(q);
    y -= 2 * FrameDelta;
}

// ---------------------------------------------------------------- money lost

void TCashDownCaption::RunStage(int32_t i, float q) {
    if (i == 0) _Update_Begin(q);
    else if (i == 1) _Update_Wait(q);
    else _Update_End(q);
}

void TCashDownCaption::_Update_Begin(float q) {
    scalex = scaley = alpha = EaseSin(q);
    rot = 0;
}

void TCashDownCaption::_Update_Wait(float /*q*/) {
    alpha = 1;
    scalex = scaley = 1;
    rot += rSpeed * FrameDelta;
    rSpeed += 0.2f * FrameDelta;
    y += 0.25f * FrameDelta;
}

void TCashDownCaption::_Update_End(float q) {
    alpha = scalex = scaley = Cos90(q);
    rot += rSpeed * FrameDelta;
    rSpeed = std::min(rSpeed + 0.2f * FrameDelta, 5.f);
    y += 2 * FrameDelta;
}

// ---------------------------------------------------------------- failure banner

void TLoseCaption::update() { alpha = EaseSin(per); }

// ---------------------------------------------------------------- praise word

void TExtraCaption::SetPosition(int32_t px, int32_t py) {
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
        TImgPtr im = LoadImg(DataRoot + rel, plat::IMG_DEFAULT, 1, 0);
        MidHandleImg(im);
        CaptionImages.push_back(im);
    }
    WinCaptionPistols.clear();
    TImgPtr p1 = LoadImg(DataRoot + "gfx/captions/pistol-1.png", plat::IMG_DEFAULT, 1, 0);
    SetImgHandle(p1, 80, 105);
    TImgPtr p2 = LoadImg(DataRoot + "gfx/captions/pistol-2.png", plat::IMG_DEFAULT, 1, 0);
    SetImgHandle(p2, 138, 105);
    WinCaptionPistols = {p1, p2};
}

void UpdateDrawCaptions(std::vector<TCaptionPtr>* list) {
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
    if (drew) {
        plat::SetRotation(0);
        plat::SetScale(1, 1);
        plat::SetAlpha(1);
    }
}

void ClearCaptions() { Captions.clear(); }

void AddBeginCaption() {
    auto c = std::make_shared<TBeginCaption>();
    c->StartTime = plat::Millisecs() + 750;
    c->LifeTime = 3000;
    c->x = 512, c->y = 384;
    c->n = 0;
    Append(c);
}

void AddWinCaption() {
    auto c = std::make_shared<TWinCaption>();
    c->StartTime = plat::Millisecs() + 750;
    c->LifeTime = 5000;
    c->x = 512, c->y = 320;
    c->n = 1;
    Append(c);
    if (GlobalSnd) GlobalSnd->Rolling();
}

void AddLoseCaption() {
    auto c = std::make_shared<TLoseCaption>();
    c->StartTime = plat::Millisecs();
    c->LifeTime = 2000;
    c->x = 512, c->y = 250;
    c->n = 9;
    c->alpha = 0;
    Append(c);
}

void AddBeginGunFightCaption() {
    auto c = std::make_shared<TBeginGunFightCaption>();
    c->StartTime = plat::Millisecs() + 750;
    c->LifeTime = 2000;
    c->x = 512, c->y = 200;
    c->n = 6;
    Append(c);
}

void AddWinGunFightCaption() {
    auto c = std::make_shared<TWinGunFightCaption>();
    c->StartTime = plat::Millisecs();
    c->LifeTime = 2000;
    c->x = 512, c->y = 200;
    c->n = 8;
    Append(c);
}

void AddCashCaption(float x, float y) {
    auto c = std::make_shared<TCashCaption>();
    c->StartTime = plat::Millisecs();
    c->LifeTime = 1500;
    c->x = x, c->y = y;
    c->n = 7;
    Append(c);
    if (GlobalSnd) GlobalSnd->Coin();
}

void AddCashDownCaption(float x, float y) {
    auto c = std::make_shared<TCashDownCaption>();
    c->StartTime = plat::Millisecs();
    c->LifeTime = 1500;
    c->x = x, c->y = y;
    c->n = 10;
    c->rSpeed = 0;
    Append(c);
    if (GlobalSnd) GlobalSnd->CoinLost();
}

void AddExtraCaption(float x, float y) {
    for (const TCaptionPtr& c : Captions) {
        if (!c) continue;
        int dx = int(x - c->x), dy = int(y - c->y);
        if (std::sqrt(float(dx * dx + dy * dy)) < 256) return;
    }
    auto c = std::make_shared<TExtraCaption>();
    c->n = plat::RandInt(3, 5);
    c->alpha = 0;
    c->StartTime = plat::Millisecs();
    c->LifeTime = 1200;
    c->SetPosition(int32_t(x), int32_t(y));
    Append(c);
}
