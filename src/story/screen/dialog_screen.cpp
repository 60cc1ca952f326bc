#include "story/screen/dialog_screen.h"

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "platform/platform.h"
#include "progression/profile.h"
#include "ui/modal.h"

TDialogScreenPtr DialogScreen;

namespace {

const TStateReset kStateReset{StateLayer::Screens, [] { DialogScreen.reset(); }};

// Room for the big explosion: particles of each blend kind.
constexpr int32_t kPackageSize = 2000;

}  // namespace

void TDialogScreen::setup() {
    LoadDialogData();
    package = CreateParticlePackage(kPackageSize);
}

void TDialogScreen::SAVE_Heroes() {
    // Always the game's own data folder: nothing from outside picks the path.
    const std::string path = DataRoot + "data/heroes.txt";
    if (SaveDialogHeroes(path)) plat::DebugLog("dialogs: hero table saved to " + path);
}

void TDialogScreen::_drawBack() {
    if (ekran) ekran->draw();
    if (package) package->draw();
    SetDrawDefaults();
}

void TDialogScreen::_drawDialog() {
    if (currDialog) currDialog->draw();
    SetDrawDefaults();
}

void TDialogScreen::draw() {
    _drawBack();
    _drawDialog();
}

void TDialogScreen::_updateDialog() {
    if (!currDialog || currDialog->update() == 1) dAlpha = 0;
}

void TDialogScreen::_updateDebug() {
    if (EditionMode && plat::KeyHit(plat::KEY_S)) SAVE_Heroes();
}

void TDialogScreen::update() {
    frameUpdate();
    _updateAlpha();
    _updateFade();
    _updateDialog();
    _updateDebug();
    // Escape and Enter belong to this frame: none is kept for the host.
    ReadAnswerKey();
}

void TDialogScreen::_prepareSelf(TEkran* screen) {
    ekran = screen;
    alpha = 0;
    dAlpha = 1;
    if (package) package->Clear();
}

void TDialogScreen::_prepareDraw() {
    _drawBack();
    for (const auto& h : DialogHeroes) h->DrawTemp();
    SetDrawDefaults();
    plat::Cls();
}

void TDialogScreen::prepare(TEkran* screen) {
    _prepareSelf(screen);
    _prepareEntrance();
}

void TDialogScreen::mainloop(TEkran* screen) {
    prepare(screen);
    RunModalFrames(
        *this, [] {}, [this] { return alpha == 0 && dAlpha == 0; });
    ekran = nullptr;
}

void TDialogScreen::SetDialog(const TDialogPtr& dialog) {
    currDialog = dialog;
    // The click that ended the host's last frame (the last object found)
    // is not the player's answer to a dialog not yet shown.
    if (Mouse) Mouse->leftPressed = 0;
    if (currDialog) {
        for (const auto& part : currDialog->parts) part->package = package;
        currDialog->Reset();
    }
}

bool TryShowDialog(TEkran& screen, int32_t levelId, const std::string& when) {
    if (!DialogScreen || !ActProfile) return false;
    for (const auto& d : Dialogs) {
        if (ActProfile->isDialogShowed(d->id)) continue;
        if (!d->cond.Check(&screen, levelId, when)) continue;
        DialogScreen->SetDialog(d);
        DialogScreen->mainloop(&screen);
        DialogScreen->currDialog = nullptr;
        ActProfile->AddShowedDialog(d->id);
        return true;
    }
    return false;
}
