#include "menus/main_menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "menus/continue_game.h"
#include "modals/modals.h"
#include "modals/options_screen.h"
#include "modals/player_hooks.h"
#include "ui/elements.h"
#include "ui/text.h"

std::vector<TImgPtr> CloudImages;
TMainMenuPtr MainMenu;

const TStateReset kStateReset{StateLayer::Menus, [] {
    MainMenu.reset();
    CloudImages.clear();
}};

namespace {

constexpr int kSandClouds = 36;

struct HeroSpec {
    const char* file;
    float hx, hy;
    int x1, y1, x2, y2;
    int delay;
    float speed;
};
constexpr HeroSpec kHeroes[] = {
    {"hero0.png", 181, 432, -200, 768, 128, 768, 500, 0.005f},
    {"hero1.png", 230, 558, 1400, 768, 924, 768, 700, 0.0025f},
    {"hero2.png", 295, 738, 1500, 768, 647, 768, 1000, 0.002f},
};

}  // namespace

// ---------------------------------------------------------------- sand clouds

TLoadingCloudPtr TLoadingCloud::CreateNew(int n, float ax, float y, float s, float rSpeed) {
    auto c = std::make_shared<TLoadingCloud>();
    c->Start(n, ax, y, s, rSpeed,
             (n >= 0 && size_t(n) < CloudImages.size()) ? ImgWidth(CloudImages[size_t(n)]) : 0);
    return c;
}

void TLoadingCloud::draw() {
    paint(255, 255, 255);
    move();
}

void TLoadingCloud::paint(int r, int g, int b) const {
    if (n < 0 || size_t(n) >= CloudImages.size()) return;
    plat::SetColor(r, g, b);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(a);
    plat::SetScale(s, s);
    // Turned, each of the 72 cloud draws a frame is a picture scaled and
    // turned anew by the software renderer: four times the cost of the whole
    // rest of the menu. Drawn on the CPU, the sand drifts without turning.
    plat::SetRotation(plat::SoftwareDrawing() ? 0.f : rot);
    DrawImg(CloudImages[size_t(n)], x, y);
}

float TLoadingCloud::reach() const {
    if (n < 0 || size_t(n) >= CloudImages.size()) return 0;
    // Bilinear filtering spreads the picture by a pixel, and the band's
    // quarter-density canvases by four more.
    return s * (ImgReach(CloudImages[size_t(n)]) + 1) + 6;
}

// ---------------------------------------------------------------- heroes

void TTitleHero::reset() {
    waitTime = plat::Millisecs() + startTime;
    per = 0;
    dPer = 1;
    mx = float(x2);
    my = float(y2);
    x = float(x1);
    y = float(y1);
}

void TTitleHero::update() {
    if (plat::Millisecs() < waitTime) return;
    ApproachValue(per, dPer, speed * FrameDelta);
    const float s = EaseSin(per);
    // A quadratic curve from the start through the control point to the end.
    x = (float(x1 + x2) - 2 * mx) * s * s + 2 * (mx - float(x1)) * s + float(x1);
    y = (float(y1 + y2) - 2 * my) * s * s + 2 * (my - float(y1)) * s + float(y1);
}

void TTitleHero::draw() {
    SetDrawDefaults();
    plat::SetAlpha(std::min(per / 0.25f, 1.f));
    DrawImg(img, x, y);
    plat::SetAlpha(1);
}

// ---------------------------------------------------------------- logo

void TLogo::Setup(const TParticlePackagePtr& package) {
    LoadPistolImages();
    img = LoadImgHandled(DataRoot + "gfx/gui/mainMenu/logo.png", 295, 68);
    for (int i = 0; i < 2; i++) {
        auto p = std::make_shared<TPistol>();
        p->n = i;
        p->x = float(NormalX);
        p->y = float(NormalY);
        p->package = package;
        pistols[size_t(i)] = p;
    }
    x = float(NormalX);
    y = float(NormalY);
}

void TLogo::_drawPistols() {
    for (auto& p : pistols)
        if (p) p->Draw();
}

void TLogo::update() {
    per = std::min(per + 0.02f * FrameDelta, 1.f);
    x = float(NormalX);
    y = float(NormalY) + BounceOffset(per, -100, 7);
}

void TLogo::_drawLogo() {
    update();
    SetDrawDefaults();
    DrawImg(img, x, y);
}

void TLogo::draw() {
    _drawPistols();
    if (plat::Millisecs() >= startTime) {
        if (!started) Start();
        _drawLogo();
    }
}

void TLogo::Start() { started = 1; }

void TLogo::Reset() {
    startTime = plat::Millisecs() + 1800;
    started = 0;
    for (auto& p : pistols)
        if (p) p->Reset();
    if (pistols[0]) pistols[0]->Rotate(500);
    if (pistols[1]) pistols[1]->Rotate(1000);
    per = 0;
}

// ---------------------------------------------------------------- the menu: loading

void TMainMenu::SetupForLoadingScreen() {
    back = LoadImg(DataRoot + "gfx/gui/mainMenu/back.jpg");
    MidHandleImg(back);
    firstPlan = LoadImg(DataRoot + "gfx/gui/mainMenu/first-Plan.png");
    MidHandleImg(firstPlan);
    CloudImages.clear();
    for (int i = 1; i <= 4; i++) {
        TImgPtr c = LoadImg(DataRoot + "gfx/effects/cloud-" + std::to_string(i) + ".png");
        MidHandleImg(c);
        CloudImages.push_back(c);
    }
    sandClouds.clear();
    for (int i = 0; i < kSandClouds; i++)
        sandClouds.push_back(TLoadingCloud::CreateNew(plat::RandInt(2, 3), plat::RandFloat(4, 8),
                                                      float(plat::RandInt(600, 750)), plat::RandFloat(3, 4),
                                                      plat::RandFloat(2, 5)));
}

void TMainMenu::setup() {
    auto txt = LoadTxtFile(DataRoot + "txt/#LANG#/mainMenu.txt");
    txtAreYouSure = GetTxtLine(txt, 1);
    txtHello[0] = GetTxtLine(txt, 5);
    txtHello[1] = GetTxtLine(txt, 6);
    txtPlayer = GetTxtLine(txt, 7);
    font = GetFont(DataRoot + "gfx/fonts/font.ttf", 26);
    LoadScreenElements("gfx/gui/mainMenu/MainMenu-Elements.dat", 0, 0);
    profileBack = LoadImgHandled(DataRoot + "gfx/gui/mainMenu/profile.png", 305, 54);
    package = CreateParticlePackage(1000);
    logo->Setup(package);
    heros.clear();
    for (const auto& h : kHeroes) {
        auto hero = std::make_shared<TTitleHero>();
        hero->img = LoadImgHandled(DataRoot + "gfx/gui/mainMenu/" + h.file, h.hx, h.hy);
        hero->x1 = h.x1;
        hero->y1 = h.y1;
        hero->x2 = h.x2;
        hero->y2 = h.y2;
        hero->startTime = h.delay;
        hero->speed = h.speed;
        hero->reset();
        heros.push_back(hero);
    }
    // The options screen shows its credits button only over this menu.
    TEkran* self = this;
    OptionsHooks.IsMainMenu = [self](const TEkran* caller) { return caller == self; };
}

// ---------------------------------------------------------------- the menu: drawing

void TMainMenu::_drawBack() {
    SetDrawDefaults();
    const float s = 1.2f - 0.2f * EaseSin(per);
    plat::SetScale(s, s);
    DrawImg(back, 512, 384);
    plat::SetScale(1, 1);
}

void TMainMenu::_drawFirstPlanPicture() {
    SetDrawDefaults();
    const float s = 1.1f - 0.1f * EaseSin(per);
    plat::SetScale(s, s);
    DrawImg(firstPlan, 512, 384);
}

void TMainMenu::_drawFirstPlan() {
    _drawFirstPlanPicture();
    _drawSand();
    plat::SetRotation(0);
    plat::SetAlpha(1);
    plat::SetScale(1, 1);
}

void TMainMenu::_drawBackdrop() {
    backLayer.draw("menu " + std::to_string(per), [this] {
        _drawBack();
        _drawFirstPlanPicture();
    });
    _drawSand();
    plat::SetRotation(0);
    plat::SetAlpha(1);
    plat::SetScale(1, 1);
}

namespace {
// The clouds are pictures of a few hundred pixels blown up three to four
// times, so a quarter of the screen's pixel density still holds all they show.
constexpr float kSandResolution = 0.25f;
}  // namespace

void TMainMenu::_drawSand() {
    // Three dozen soft clouds several screens in area would cost more than
    // the whole rest of the menu. They are drawn small into two canvases:
    // their light over black (what they add) and, over white in black, how
    // much of the picture under them they let through. A multiply by the
    // second and an add of the first lay them over the frame exactly as
    // blending each cloud would, at the canvases' resolution.
    if (!plat::FrameShown()) return;
    float ox = 0, oy = 0;
    plat::GetOrigin(ox, oy);
    float top = 1e9f, bottom = -1e9f;
    for (const auto& c : sandClouds) {
        const float r = c->reach();
        if (r <= 0) continue;
        top = std::min(top, oy + c->y - r);
        bottom = std::max(bottom, oy + c->y + r);
    }
    const float vw = plat::VirtualWidth(), vh = plat::VirtualHeight();
    auto fresh = [&](plat::Canvas& cv) {
        if (!plat::CanvasValid(cv)) cv = plat::CreateCanvas(0, 0, vw, vh, kSandResolution);
        return plat::CanvasValid(cv);
    };
    if (top < bottom && fresh(sandAdd) && fresh(sandThrough) && plat::BeginCanvas(sandAdd)) {
        for (const auto& c : sandClouds) c->paint(255, 255, 255);
        plat::EndCanvas();
        if (plat::BeginCanvas(sandThrough)) {
            SetDrawDefaults();
            plat::SetOrigin(0, 0);
            // Past the edges: the canvas's last texel column and row are
            // only partly inside the screen, and must let everything through.
            plat::DrawRect(-16, -16, vw + 32, vh + 32);
            plat::SetOrigin(ox, oy);
            for (const auto& c : sandClouds) c->paint(0, 0, 0);
            plat::EndCanvas();
            // Only the rows the clouds reach.
            int px, py, pw, ph;
            plat::GetViewport(px, py, pw, ph);
            const int y0 = std::max(py, int(std::floor(top))), y1 = std::min(py + ph, int(std::ceil(bottom)));
            if (y1 > y0) {
                plat::SetViewport(px, y0, pw, y1 - y0);
                SetDrawDefaults();
                plat::SetBlend(plat::SHADEBLEND);
                plat::DrawCanvas(sandThrough);
                plat::SetBlend(plat::LIGHTBLEND);
                plat::DrawCanvas(sandAdd);
                plat::SetViewport(px, py, pw, ph);
            }
        }
    } else {
        // No canvas to be had: every cloud blended straight onto the frame.
        for (const auto& c : sandClouds) c->paint(255, 255, 255);
    }
    for (auto& c : sandClouds) c->move();
    SetDrawDefaults();
}

void TMainMenu::_drawHeroes() {
    for (auto& h : heros) {
        h->update();
        h->draw();
    }
}

void TMainMenu::_drawGrayImage() {
    // The menu has no grey picture; the step is kept for the drawing order.
}

void TMainMenu::_drawLogo() {
    DrawParticles(package);
    SetDrawDefaults();
    logo->draw();
    SetDrawDefaults();
}

float TMainMenu::GetProfileW() { return TextWidthIn(font, txtProfileString); }

float TMainMenu::GetProfileH() {
    plat::Font old = plat::GetFont();
    plat::SetFont(font);
    const float h = plat::TextHeight(txtProfileString);
    plat::SetFont(old);
    return h;
}

float TMainMenu::GetProfileX() {
    const float D = 320 + TextWidthIn(font, txtProfileString + "ABC");
    const int w = int(GetProfileW());
    return (320 - D) + D * EaseSin(ProfilePer) - float(w / 2);
}

float TMainMenu::GetProfileY() { return 50; }

void TMainMenu::_drawProfile() {
    SetDrawDefaults();
    plat::SetFont(font);
    const float x = GetProfileX(), y = GetProfileY();
    if (dProfileOver == 0) {
        // A pale halo keeps the dark greeting readable over the dusk sky.
        plat::SetColor(237, 217, 197);
        plat::SetAlpha(0.45f);
        for (const auto& d : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 2}})
            plat::DrawText(txtProfileString, x + float(d.first), y + float(d.second));
        plat::SetAlpha(1);
        plat::SetColor(54, 35, 28);
    } else {
        const int w = int(GetProfileW()), h = int(GetProfileH());
        DrawImg(profileBack, x + float(w / 2), y + float(h / 2));
        plat::SetColor(237, 217, 197);
    }
    plat::DrawText(txtProfileString, x, y);
    plat::SetColor(255, 255, 255);
}

void TMainMenu::draw() {
    _drawBackdrop();
    _drawHeroes();
    _drawShadow(per);
    _drawStripes(1);
    _drawElementsLayer(0, 0);
    _drawLogo();
    _drawGui();
    _drawProfile();
    _drawGrayImage();
    _drawFade();
}

// ---------------------------------------------------------------- the menu: updating

void TMainMenu::_updateEntry() {
    // The buttons fade in once the zoom has finished.
    if (per == 1) dAlpha = 1;
    SetLayerAlpha(0, alpha);
}

void TMainMenu::_updateProfile() {
    ApproachValue(ProfileOver, dProfileOver, 0.05f);
    if (logo->per >= 0.75f) ProfilePer = std::min(ProfilePer + 0.05f * FrameDelta, 1.f);
    if (ProfilePer == 1)
        dProfileOver =
            (Mouse && Mouse->inRect(GetProfileX(), GetProfileY(), GetProfileW(), GetProfileH())) ? 1.f : 0.f;
}

void TMainMenu::update() {
    frameUpdate();
    _updateGui();
    _updateEntry();
    _updatePer();
    _updateAlpha();
    _updateProfile();
    _updateFade();
}

// ---------------------------------------------------------------- the menu: entering

void TMainMenu::_prepareSelf() {
    if (package) package->Clear();
    // The loading screen has just shown this backdrop: no fade on the first entry.
    fade = FirstStart ? 0.f : 1.f;
    dFade = 0;
    FirstStart = 0;
    per = 0;
    dPer = 1;
    pSpeed = 0.005f;
    alpha = dAlpha = 0;
    ProfilePer = ProfileOver = dProfileOver = 0;
    logo->Reset();
    if (GlobalSnd) GlobalSnd->playMyMusic(std::string("Title"));
    for (auto& h : heros) h->reset();
}

void TMainMenu::BuildProfileString() {
    txtProfileString = txtHello[0] + " " + MenuCurrentProfileName() + txtHello[1];
}

void TMainMenu::_prepareProfile() {
    if (!ActProfile) {
        if (MenuProfileHooks.CreateStartProfile) MenuProfileHooks.CreateStartProfile(txtPlayer);
        else plat::DebugLog("main menu: no player module, no start profile made");
    }
    BuildProfileString();
}

void TMainMenu::prepare() {
    _prepareSelf();
    _prepareProfile();
    _prepareDraw();
    _prepareDelta();
}

int TMainMenu::mainLoop() {
    prepare();
    DevLog("main menu ready");
    runFramesUntilFadedOut([this] { ControlGUI(); });
    return wynik;
}

// ---------------------------------------------------------------- the menu: controls

int TMainMenu::OverButtonN() {
    if (isButtonOver("PLAY")) return 3;
    if (isButtonOver("OPTIONS")) return 2;
    if (isButtonOver("EXIT")) return 1;
    return 0;
}

void TMainMenu::ClearPistols() {
    for (auto& p : logo->pistols)
        if (p) p->RotateMoreBack();
}

void TMainMenu::_ControlGUI_Pistols() {
    auto& left = logo->pistols[0];
    auto& right = logo->pistols[1];
    if (!left || !right) return;
    switch (OverButtonN()) {
        case 3:
            left->RotateMore();
            right->RotateMore();
            break;
        case 2:
            left->RotateMore();
            right->RotateMoreBack();
            break;
        case 1:
            right->RotateMore();
            left->RotateMoreBack();
            break;
        default: ClearPistols(); break;
    }
}

void TMainMenu::ControlCheats() {
    if (plat::KeyHit(plat::KEY_SPACE)) {
        logo->Reset();
        logo->startTime = 0;
    }
    if (plat::KeyHit(plat::KEY_V))
        for (auto& p : logo->pistols)
            if (p && p->started) p->Fire();
    const bool alt = plat::KeyDown(plat::KEY_LALT) || plat::KeyDown(plat::KEY_RALT);
    if (alt && plat::KeyHit(plat::KEY_P)) {
        if (MenuProfileHooks.ExportProfile) MenuProfileHooks.ExportProfile();
        else plat::DebugLog("main menu: no player module, nothing to export");
    }
}

void TMainMenu::ControlGUI() {
    // Once a choice has started the fade to black, nothing else is taken.
    if (dFade == 1) return;
    if ((fade == 0 && per == 1) || CheatsEnabled) {
        if (isButtonClicked("PLAY")) goPlay();
        else if (isButtonClicked("OPTIONS")) goOptions();
        else if (isButtonClicked("EXIT")) goExit();
        _ControlGUI_Pistols();
    }
    if (dFade != 1 && dProfileOver != 0 && Mouse && Mouse->leftPressed) goPlayers();
    if (CheatsEnabled) ControlCheats();
}

void TMainMenu::goPlayers() {
    if (MenuProfileHooks.RunProfileManager) MenuProfileHooks.RunProfileManager(*this);
    else plat::DebugLog("main menu: the player list is not available");
    // The player may have picked, renamed or made another player.
    BuildProfileString();
}

void TMainMenu::goPlay() {
    for (auto& p : logo->pistols)
        if (p) p->Fire();
    ClearPistols();
    if (!MenuCanContinue()) {
        goNewGame();
        return;
    }
    if (!ContinueGame) {
        // Resuming never throws a saved story away.
        plat::DebugLog("main menu: no continue screen, the saved story is resumed");
        goContinue();
        return;
    }
    const int r = ContinueGame->mainloop();
    if (r == QuestStartNew) goNewGame();
    else if (r == QuestContinue) goContinue();
}

void TMainMenu::goNewGame() {
    dFade = 1;
    wynik = QuestStartNew;
}

void TMainMenu::goContinue() {
    dFade = 1;
    wynik = QuestContinue;
}

void TMainMenu::goOptions() {
    if (logo->pistols[0]) logo->pistols[0]->Fire();
    ClearPistols();
    if (Options) Options->mainloop(this);
    else plat::DebugLog("main menu: the options screen is not available");
}

void TMainMenu::goExit() {
    if (logo->pistols[1]) logo->pistols[1]->Fire();
    ClearPistols();
    if (PopUpAsk(this, txtAreYouSure) == 1) QuitGame();
}
