/*
 * Sets up, draws and runs the continue screen as a modal over the main menu. mainloop calls
 * prepare to reset the show and fade values, then runs frames until the screen has faded out or
 * slid away. wynik carries the choice back. New fades to black after a confirmation, continue
 * sinks the panel and fades, and back only sinks the panel.
 */
#include "menus/continue_game.h"

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "menus/main_menu.h"
#include "modals/modals.h"
#include "ui/elements.h"
#include "ui/modal.h"

TContinueGamePtr ContinueGame;

// Resetting the menus layer releases this screen's shared instance.
const TStateReset kStateReset{StateLayer::Menus, [] {
    ContinueGame.reset();
}};

void TContinueGame::setup() {
    txtAreYouSure = GetTxtLine(LoadTxtFile(DataRoot + "txt/#LANG#/continueGame.txt"), 5);
    panel = LoadImgHandled(DataRoot + "gfx/gui/continueGame/panel.png", 144, 650, -1, 1, 1);
    LoadScreenElements("gfx/gui/continueGame/Continue-Elements.dat", 0, 0);
}

void TContinueGame::_drawBack() {
    // The main menu stays visible behind, veiled by at most half as the panel rises.
    DrawVeiledCaller(MainMenu.get(), showPer * 0.5f);
}

void TContinueGame::_drawPanel() { DrawRisenPanel(panel, showPer, showPer); }

void TContinueGame::draw() {
    _drawBack();
    _drawPanel();
    _drawElementsLayer(0, RiseOffset(panel, showPer));
    _drawGui();
    _drawFade();
}

void TContinueGame::_updateShow() {
    TModalScreen::_updateShow();
    SetLayerAlpha(0, showPer);
}

void TContinueGame::update() {
    frameUpdate();
    _updateShow();
    _updateFade();
    _updateGui();
}

void TContinueGame::prepare() {
    _prepareDraw();
    alpha = dAlpha = 1;
    showPer = 0;
    dShowPer = 1;
    fade = dFade = 0;
    wynik = 0;
    _prepareDelta();
    DropAnswerKeys();
    if (GlobalSnd) GlobalSnd->ShowUp();
}

int TContinueGame::mainloop() {
    prepare();
    runModal(
        [this] {
            const int key = ReadAnswerKey();
            // Input counts only while the panel is meant to be shown and no fade has begun, so a
            // choice once made can't be overridden by a later key or click.
            if (dShowPer == 1 && dFade == 0) {
                if (key == CancelKey) goBack();
                else if (key == ConfirmKey) goContinue();
                else if (isButtonClicked("Continue")) goContinue();
                else if (isButtonClicked("New")) goNew();
                else if (isButtonClicked("Back")) goBack();
            }
        },
        [this] { return isFadedOut() || isSlidAway(); });
    // The menu behind leaves at once, without another frame.
    if ((wynik == QuestStartNew || wynik == QuestContinue) && MainMenu) MainMenu->fade = MainMenu->dFade = 1;
    return wynik;
}

void TContinueGame::goNew() {
    // A refused question leaves the screen open and wynik unchanged.
    if (PopUpAsk(this, txtAreYouSure) == 1) {
        dFade = 1;
        wynik = QuestStartNew;
    }
}

void TContinueGame::goContinue() {
    // The panel sinks while the screen goes black.
    dShowPer = 0;
    wynik = QuestContinue;
    dFade = 1;
}

void TContinueGame::goBack() {
    dShowPer = 0;
    // Back ends with 0 and no fade: the loop stops once the panel has slid away.
    wynik = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
}
