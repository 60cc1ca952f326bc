#include "ui/loading.h"

#include <algorithm>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "ui/elements.h"
#include "ui/text.h"

TSplashPtr Splash;
TLoadingHooks LoadingHooks;

const TStateReset kStateReset{StateLayer::Ui, [] {
    Splash.reset();
    LoadingHooks = {};
    LoadingScr::Reset();
}};

// ---------------------------------------------------------------- splash

void TSplash::setup() {
    images.clear();
    for (int n = 0; n < kMaxPictures; n++) {
        const std::string base = DataRoot + "gfx/branding/splash" + std::to_string(n);
        std::string path;
        if (plat::FileType(base + ".png") == 1) path = base + ".png";
        else if (plat::FileType(base + ".jpg") == 1) path = base + ".jpg";
        else continue;
        TImgPtr im = LoadImg(path);
        if (!im || !im->image) {
            plat::DebugLog("splash picture cannot be read, skipped: " + path);
            continue;
        }
        MidHandleImg(im);
        images.push_back(im);
    }
    actN = 0;
}

void TSplash::update() {
    frameUpdate();
    _updateFade();
    const int now = plat::Millisecs();
    if (now > nextFrame) dFade = 1;
    if (fade == 1 && dFade == 1) {
        actN++;
        nextFrame = now + timeFrame;
        if (actN < int(images.size())) dFade = 0;
    }
}

void TSplash::draw() {
    plat::SetColor(255, 255, 255);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetAlpha(1);
    plat::SetBlend(plat::ALPHABLEND);
    if (actN >= 0 && actN < int(images.size())) DrawImg(images[size_t(actN)], 512, 384);
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(fade);
    plat::DrawRect(-1000, -1000, 3000, 2000);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
}

bool WorkBetweenFrames(const std::function<bool()>& work) {
    // Pieces for about two thirds of a 60-Hz frame, so a fade drawn around
    // them keeps its pace; at least one, so the work always moves on.
    const int until = plat::RealMillisecs() + 10;
    bool left = true;
    do {
        left = work();
    } while (left && plat::RealMillisecs() < until);
    return left;
}

void TSplash::mainloop() {
    actN = 0;
    if (images.empty()) return;
    // The first picture comes out of black.
    fade = 1;
    dFade = 0;
    nextFrame = plat::Millisecs() + timeFrame;
    _prepareDelta();
    bool shown = false, workLeft = bool(background);
    float shownFade = 0;
    int shownN = -1;
    for (;;) {
        update();
        // A standing picture is presented once, not every frame: the frames
        // between go to loading, or are slept through.
        const bool pointerMoves = Mouse && Mouse->isCustom && (Mouse->vx != 0 || Mouse->vy != 0);
        const bool same = shown && fade == shownFade && actN == shownN && !pointerMoves &&
                          !plat::KeyDown(plat::KEY_F);
        if (!same) {
            plat::Cls();
            draw();
            FrameFlip();
            shown = true;
            shownFade = fade;
            shownN = actN;
            // The last picture going to black ends the splash, and what comes
            // next waits for the loading: pieces fill what is left of each
            // frame. The fade keeps its clock, so it takes no longer.
            if (workLeft && dFade == 1 && actN + 1 >= int(images.size())) workLeft = WorkBetweenFrames(background);
        } else if (workLeft && dFade == 0 && plat::Millisecs() < nextFrame) {
            workLeft = background();
            // Loading time is not a long frame for the fades that follow.
            if (DeltaTime) DeltaTime->OldTime = plat::Millisecs();
        } else {
            plat::SkipFrame();
        }
        if (Mouse && Mouse->leftPressed) dFade = 1;
        if (fade == 1 && dFade == 1 && actN >= int(images.size())) break;
    }
}

// ---------------------------------------------------------------- loading screen

int LoadingScr::progress = 0;
bool LoadingScr::quiet = false;
float LoadingScr::loadingAlpha = 1;
float LoadingScr::fade = 0;
float LoadingScr::fadeTarget = 0;
float LoadingScr::glowRotation = 0;
float LoadingScr::logoX = 512;
float LoadingScr::logoY = 384;
TImgPtr LoadingScr::bulletImg;
TImgPtr LoadingScr::buttonBackImg;
TImgPtr LoadingScr::gunImg;
TImgPtr LoadingScr::logoImg;
TImgPtr LoadingScr::glowImg;
plat::Font LoadingScr::font;
std::string LoadingScr::text;
std::array<LoadingScr::THole, 6> LoadingScr::holes;

void LoadingScr::Reset() {
    progress = 0;
    quiet = false;
    loadingAlpha = 1;
    fade = fadeTarget = 0;
    glowRotation = 0;
    logoX = 512;
    logoY = 384;
    bulletImg = buttonBackImg = gunImg = logoImg = glowImg = nullptr;
    font = nullptr;
    text.clear();
    LoadingProgressHook = nullptr;
}

void LoadingScr::Setup() {
    font = GetFont(DataRoot + "gfx/fonts/font.ttf", 52);
    text = GetTxtLine(LoadTxtFile(DataRoot + "txt/#LANG#/loading.txt"), 1);
    if (LoadingHooks.setupBackdrop) LoadingHooks.setupBackdrop();
    bulletImg = LoadImg(DataRoot + "gfx/gui/loading/bullet.png");
    MidHandleImg(bulletImg);
    buttonBackImg = LoadImg(DataRoot + "gfx/gui/button_back.png");
    MidHandleImg(buttonBackImg);
    gunImg = LoadImg(DataRoot + "gfx/gui/loading/gun.png");
    logoImg = LoadImg(DataRoot + "gfx/gui/loading/logo.png");
    MidHandleImg(logoImg);
    glowImg = LoadImgHandled(DataRoot + "gfx/gui/loading/glow.png", 103, 103);
    TEkran::SetupForAll();
    holes = {THole{62, 23}, THole{97, 42}, THole{97, 83}, THole{62, 101}, THole{27, 82}, THole{29, 42}};
}

int LoadingScr::GetNumber() { return int(float(progress) / float(kFullProgress) * 6.f) - 1; }

void LoadingScr::DrawBullets() {
    const int n = std::min(GetNumber(), 5);
    const float gw = ImgWidth(gunImg), gh = ImgHeight(gunImg);
    plat::SetScale(1, 1);
    plat::SetAlpha(0.25f * loadingAlpha);
    plat::SetRotation(glowRotation);
    DrawImg(glowImg, 840 + gw * 0.75f / 2 - 2, 620 + gh * 0.75f / 2 - 4);
    glowRotation += 5 * FrameDelta;
    if (glowRotation >= 360) glowRotation -= 360 * float(int(glowRotation / 360));
    plat::SetRotation(0);
    plat::SetScale(0.75f, 0.75f);
    plat::SetAlpha(loadingAlpha);
    DrawImg(gunImg, 840, 620);
    for (int i = 0; i <= n; i++) {
        const THole& h = holes[size_t(i)];
        DrawImg(bulletImg, 840 + h.x * 0.75f, 620 + h.y * 0.75f);
    }
    plat::SetScale(1, 1);
}

void LoadingScr::draw() {
    // Keep the window answering while long steps load.
    plat::PollSystem();
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    // The backdrop stays: it is the menu's, which the decorations fade off.
    plat::SetAlpha(1);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    if (LoadingHooks.drawBackdrop) LoadingHooks.drawBackdrop(false);
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(loadingAlpha);
    DrawBullets();
    plat::SetAlpha(loadingAlpha);
    DrawImg(logoImg, logoX, logoY);
    plat::SetFont(font);
    const float th = plat::TextHeight(text), tw = plat::TextWidth(text);
    DrawImg(buttonBackImg, 512, 624 + th / 2);
    plat::DrawText(text, 512 - tw / 2, 624);
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(fade * loadingAlpha);
    plat::DrawRect(-300, 0, 2000, 768);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    plat::Flip();
    plat::Cls();
}

void LoadingScr::AddProgress() {
    progress++;
    if (quiet) return;
    // Redraw only when loading has had several times the last frame's cost
    // since: a slow (software) renderer must not make loading wait on it,
    // while a fast one still shows the bar filling smoothly.
    static int lastEnd = -100000, lastCost = 0;
    const int now = plat::RealMillisecs();
    if (now - lastEnd < std::max(33, 4 * lastCost)) {
        plat::PollSystem();
        return;
    }
    draw();
    lastEnd = plat::RealMillisecs();
    lastCost = lastEnd - now;
}

void LoadingScr::UpdateFade() {
    TickTimer();
    ApproachValue(fade, fadeTarget, 0.05f * FrameDelta);
}

void LoadingScr::StartDelta() {
    for (int i = 0; i < 101; i++) TickTimer();
}

void LoadingScr::DrawFaded(const std::function<bool()>& work) {
    bool workLeft = bool(work);
    do {
        UpdateFade();
        draw();
        if (workLeft) workLeft = WorkBetweenFrames(work);
    } while (fade != fadeTarget);
}

void LoadingScr::Start(const std::function<bool()>& work) {
    StartDelta();
    fade = 1;
    fadeTarget = 0;
    DrawFaded(work);
    // Every queued picture moves the bar too.
    LoadingProgressHook = [] { AddProgress(); };
}

void LoadingScr::Hide() {
    LoadingProgressHook = nullptr;
    StartDelta();
    float speed = 0;
    do {
        TickTimer();
        // Speeds are per 60-Hz frame, so a slow machine's flight takes the
        // same time in fewer frames.
        logoY -= speed * FrameDelta;
        speed = std::min(speed + FrameDelta, 50.f);
        draw();
    } while (logoY >= -200);
    while (loadingAlpha > 0) {
        TickTimer();
        loadingAlpha = std::max(0.f, loadingAlpha - 0.05f * FrameDelta);
        draw();
    }
}
