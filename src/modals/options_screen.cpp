// The options screen: a panel that rises over the calling screen with the
// two volume sliders, the toggles of the GUI script and OK / Credits.
#include <algorithm>
#include <cmath>

#include "modals/options_screen.h"

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "ui/guiscript.h"
#include "ui/text.h"

TOptionsHooks OptionsHooks;
// Equal to kSliderX until Setup, so the slider range is 0 and dragging is ignored.
float SliderEnd = TOptions::kSliderX;
TOptionsPtr Options;

// At the Screens reset layer both the hooks and the screen are dropped.
const TStateReset kStateReset{StateLayer::Screens, [] {
    OptionsHooks = {};
    Options.reset();
}};

namespace {

constexpr float kMusicSliderY = 243, kSoundSliderY = 294;
// Grab rectangles of the sliders (a little taller than the pictures).
constexpr float kGrabW = 337, kGrabH = 34, kMusicGrabY = 242, kSoundGrabY = 292;
constexpr float kLabelRight = 400;

// Right-aligns labels on x 400 by subtracting the measured width.
void DrawLabelRight(const std::string& text, float y) {
    plat::DrawText(text, kLabelRight - plat::TextWidth(text), y);
}

// The left `w` pixels of a picture (whole file or atlas part) at (x, y).
void DrawLeftPart(const TImgPtr& img, float x, float y, float w) {
    if (!img || w <= 0) return;
    const plat::Image& src = img->tex ? img->tex->img : img->image;
    if (!src) return;
    float h = ImgHeight(img);
    plat::DrawSubImageRect(src, x, y, w, h, img->x, img->y, w, h, 0, 0);
}

// Each lookup is checked, so a missing object in the GUI script is skipped.
void ShowPair(TGui& gui, const char* shownId, const char* hiddenId) {
    if (auto o = gui.GetObject(shownId)) o->SetState(1, 1);
    if (auto o = gui.GetObject(hiddenId)) o->SetState(0, 0);
}

}  // namespace

void TOptions::Setup() {
    auto txt = LoadTxtFile(DataRoot + "txt/#LANG#/options.txt");
    txtOptions = GetTxtLine(txt, 1);
    txtSound = GetTxtLine(txt, 2);
    txtMusic = GetTxtLine(txt, 3);
    txtDisplay = GetTxtLine(txt, 4);
    txtCustom = GetTxtLine(txt, 5);
    txtWindow = GetTxtLine(txt, 7);
    txtRatio1 = GetTxtLine(txt, 8);
    txtRatio2 = GetTxtLine(txt, 9);
    font1 = GetFont(DataRoot + "gfx/fonts/font.ttf", 24);
    font2 = GetFont(DataRoot + "gfx/fonts/font.ttf", 24);
    panel = LoadImg(DataRoot + "gfx/gui/options/panel.png");
    // The handle is the centre in x and y 680, so drawing at (512, 768 + dy) puts that point at
    // the bottom of the screen, shifted by dy.
    SetImgHandle(panel, ImgWidth(panel) / 2, 680);
    pasek[0] = LoadImg(DataRoot + "gfx/gui/options/pasek-0.png");
    pasek[1] = LoadImg(DataRoot + "gfx/gui/options/pasek-1.png");
    gui = LoadGui(DataRoot + "gfx/gui/options/#LANG#/options.gui");
    LoadScreenElements("gfx/gui/options/options.dat", 1, 1);
    // E.g. a 300-pixel slider picture gives SliderEnd 722.
    SliderEnd = kSliderX + ImgWidth(pasek[0]);
    // The mouse is created here if no other screen made it, and gets the cursor picture with its
    // handle at (1, 1).
    if (!Mouse) Mouse = std::make_shared<TMouse>();
    Mouse->cur = plat::LoadImage(DataRoot + "gfx/mouse.png");
    if (Mouse->cur) plat::SetImageHandle(Mouse->cur, 1, 1);
    // The panel height is the distance the elements and GUI travel while the panel rises.
    CounterSize = int(ImgHeight(panel));
}

// ---------------------------------------------------------------- drawing

void TOptions::_drawBack() {
    // The caller is drawn first and veiled at half alpha; alpha is then left at the screen's value
    // for the panel.
    if (ekran) ekran->draw();
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(alpha * 0.5f);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::DrawRect(-200, 0, 2000, 768);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
}

void TOptions::_drawPanel() {
    // Panel and labels share one offset, so they rise together.
    const float dy = CountY(alpha);
    DrawImg(panel, 512, 768 + dy);
    plat::SetFont(font1);
    plat::SetColor(104, 46, 2);
    DrawLabelRight(txtMusic, 255 + dy);
    DrawLabelRight(txtSound, 305 + dy);
    DrawLabelRight(txtDisplay, 365 + dy);
    DrawLabelRight(txtCustom, 415 + dy);
    DrawLabelRight(txtWindow, 465 + dy);
    plat::SetColor(255, 255, 255);
}

void TOptions::_drawSettings() {
    const float dy = CountY(alpha);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    plat::SetScale(1, 1);
    DrawImg(pasek[0], kSliderX, kMusicSliderY + dy);
    DrawImg(pasek[0], kSliderX, kSoundSliderY + dy);
    const float w = ImgWidth(pasek[0]);
    // The fill width is w × vol / 10, e.g. 300 × 5 / 10 = 150 pixels.
    DrawLeftPart(pasek[1], kSliderX, kMusicSliderY + dy, w * musicVol / 10);
    DrawLeftPart(pasek[1], kSliderX, kSoundSliderY + dy, w * soundVol / 10);
}

void TOptions::draw() {
    _drawBack();
    _drawPanel();
    const float h = float(CounterSize);
    // Offset h at showPer 0 and 0 at showPer 1, eased by EaseSin.
    _drawElementsLayer(0, h - h * EaseSin(showPer));
    _drawSettings();
    _drawGui();
    _drawFade();
}

// ---------------------------------------------------------------- update

void TOptions::_updateSoundsSettings() {
    // Sliders only answer once the panel is fully in.
    if (showPer != 1 || !Mouse) return;
    // E.g. with range 300 and the mouse at x 572: odl = 722 - 572 = 150 and v = (1 - 0.5) × 10 =
    // 5.
    const float range = SliderEnd - kSliderX;
    if (range <= 0) return;   // no slider picture: nothing to drag
    auto dragTo = [&](float& vol) {
        float x = std::clamp(Mouse->x, kSliderX, SliderEnd);
        odl = SliderEnd - x;
        float v = std::clamp((1 - odl / range) * 10, 0.f, 10.f);
        bool changed = v != vol;
        vol = v;
        // The release ends the drag, but the value from this frame is still kept.
        if (!Mouse->leftHolded) holded = 0;
        return changed;
    };
    if (holded == 1) {
        // Volumes are re-applied only when the value changed.
        if (dragTo(musicVol)) SetVolumes();
    } else if (holded == 2) {
        // Effects read the sound volume as they play; the music is told too.
        if (dragTo(soundVol)) SetVolumes();
    } else if (Mouse->leftHolded) {
        if (Mouse->inRect(kSliderX, kMusicGrabY, kGrabW, kGrabH))
            holded = 1;
        else if (Mouse->inRect(kSliderX, kSoundGrabY, kGrabW, kGrabH))
            holded = 2;
    }
}

void TOptions::update() {
    frameUpdate();
    _updateFade();
    _updateAlpha();
    _updateGui();
    _updateShow();
    _updateSoundsSettings();
    if (!gui) return;
    // Moves the GUI by the same eased offset as the elements so the toggles rise with the panel.
    gui->VectorMe(0, float(CounterSize), EaseSin(showPer));
    // Each pair sits on one spot; the one shown offers the other state.
    if (fullscreen)
        ShowPair(*gui, "FULLSCREEN_OFF", "FULLSCREEN_ON");
    else
        ShowPair(*gui, "FULLSCREEN_ON", "FULLSCREEN_OFF");
    if (Mouse && Mouse->isCustom)
        ShowPair(*gui, "CUSTOM_ON", "CUSTOM_OFF");
    else
        ShowPair(*gui, "CUSTOM_OFF", "CUSTOM_ON");
    if (ratio4To3)
        ShowPair(*gui, "RATIO_ON", "RATIO_OFF");
    else
        ShowPair(*gui, "RATIO_OFF", "RATIO_ON");
}

// ---------------------------------------------------------------- the modal loop

void TOptions::prepare() {
    StartShowing();
    holded = 0;
    wynik = 0;
    // Settings are saved on open and again when the loop ends.
    SaveAll();
    _prepareDraw();
    // With no IsMainMenu hook fromMenu is false, so "MainMenu" is shown and "Credits" hidden.
    const bool fromMenu = OptionsHooks.IsMainMenu && OptionsHooks.IsMainMenu(ekran);
    SetELState("MainMenu", fromMenu ? 0 : 1, fromMenu ? 0 : 1);
    SetELState("Credits", fromMenu ? 1 : 0, fromMenu ? 1 : 0);
    if (GlobalSnd) GlobalSnd->ShowUp();
    _prepareDelta();
    // Answer keys still pending from the caller are dropped so they do not close the options at
    // once.
    DropAnswerKeys();
}

int32_t TOptions::mainloop(TEkran* caller) {
    ekran = caller;
    prepare();
    runModal(
        [this] {
            // Escape (the way back) and Enter close the options as OK does.
            const bool key = ReadAnswerKey() != NoAnswerKey && dShowPer == 1;
            // Buttons and GUI objects play their click sound themselves.
            if (isButtonClicked("OK") || key) {
                dShowPer = 0;
                dAlpha = 0;
                if (GlobalSnd) GlobalSnd->HideDown();
            }
            if (isButtonClicked("CREDITS")) goCredits();
            if (gui && Mouse) {
                if (gui->clickedItem("ratio_on") || gui->clickedItem("ratio_off")) {
                    // Toggles the ratio and reopens the display with it.
                    ratio4To3 = ratio4To3 ? 0 : 1;
                    OpenScreen();
                }
                if (gui->clickedItem("custom_off")) {
                    Mouse->Custom();
                    // Each toggle clears the mouse so the same click is not read again next frame.
                    Mouse->clear();
                }
                if (gui->clickedItem("custom_on")) {
                    Mouse->Normal();
                    Mouse->clear();
                }
                if (gui->clickedItem("FULLSCREEN_ON")) {
                    goFullscreen();
                    Mouse->clear();
                }
                if (gui->clickedItem("FULLSCREEN_OFF")) {
                    goWindowed();
                    Mouse->clear();
                }
            }
        },
        [this] { return (alpha == 0 && dAlpha == 0 && isSlidAway()) || isFadedOut(); });
    SaveAll();
    return wynik;
}

void TOptions::goCredits() {
    if (OptionsHooks.RunCredits)
        OptionsHooks.RunCredits(*this);
    else
        plat::DebugLog("credits screen not available");
}

void TOptions::goMenu() {
    // The main-menu result, with a fade to black that ends the loop through isFadedOut.
    wynik = ScreenMainMenu;
    FadeDown(0);
}
