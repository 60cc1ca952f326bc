/*
 * Implements the three modal screens declared alongside: name entry, the Ok/Cancel question and
 * the pause menu. Each screen's mainloop first resets its own state in prepare, then runs a
 * per-frame body until an exit test holds, and returns a result field (entry, odpowiedz or wynik).
 * Input answers only once the screen is fully shown. Answering sets the targets (dAlpha, dShowPer
 * or dFade) so the screen fades, slides or blacks out, and the exit test then ends the loop. The
 * global shared pointers hold one instance of each, and the state reset drops all three together.
 */
#include "modals/modals.h"

#include <cmath>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "modals/options_screen.h"
#include "modals/player_hooks.h"
#include "platform/encoding.h"
#include "ui/elements.h"
#include "ui/modal.h"
#include "ui/text.h"

TEnterTextPtr EnterText;
TPopUpPtr PopUp;
TPauseGamePtr PauseGame;

// At the Screens reset layer all three shared screens are released; PopUpAsk and PauseLevel then
// log and fall back instead of opening them.
const TStateReset kStateReset{StateLayer::Screens, [] {
    EnterText.reset();
    PopUp.reset();
    PauseGame.reset();
}};

namespace {

// Clears pending keys and mouse input, through the game's Mouse object when one exists so its own
// click state is cleared too.
void FlushInput() {
    plat::FlushKeys();
    if (Mouse) Mouse->clear();
    else plat::FlushMouse();
}

// Upper case of one character: a-z, the Latin-1 and Latin Extended-A
// letters, Greek and Cyrillic. Everything else stays as typed.
char32_t UpperChar(char32_t c) {
    // Worked case: 'a' minus 32 gives 'A'; in the even/odd ranges below, 0x101 & ~1 gives 0x100,
    // and in the odd/even ranges 0x13A - 1 gives 0x139.
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c % 2 == 0)) return c - 1;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

// Removes the last whole UTF-8 character by stepping back over continuation bytes (10xxxxxx). For
// "A" followed by the two bytes C3 89, i starts at 2, skips 0x89, stops at 0xC3 and erases from 1,
// leaving "A". An empty string is left unchanged.
void PopLastChar(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (uint8_t(s[i]) & 0xC0) == 0x80) i--;
    s.erase(i);
}

// Comparison key for names: TrimCtl then UpperCase, so names equal after both steps clash.
std::string NameKey(const std::string& name) { return UpperCase(TrimCtl(name)); }

}  // namespace

// ---------------------------------------------------------------- name entry

void TEnterText::setup() {
    txtAlready = GetTxtLine(LoadTxtFile(DataRoot + "txt/#LANG#/profileManager.txt"), 8);
    font = GetFont(DataRoot + "gfx/fonts/font.ttf", 42);
    font2 = GetFont(DataRoot + "gfx/fonts/font.ttf", 36);
    LoadScreenElements("gfx/gui/enterText/EnterText-Elements.dat", 1, 1);
    panel = LoadImg(DataRoot + "gfx/gui/enterText/panel.png");
    MidHandleImg(panel);
    // Characters a name never holds: they would break the player files or
    // read badly in the greeting.
    static const int kForbidden[] = {34, 123, 125, 40, 41, 91, 93, 43, 45, 61, 32, 42, 33, 64, 35,
                                     36, 37, 94, 38, 92, 47, 63, 60, 62, 46, 44, 58, 59, 39};
    // Cleared first so a second setup does not duplicate the list.
    forbiddenChars.clear();
    // Every code is below 128, so each one-byte string equals the UTF-8 that TypeChar builds for
    // that character.
    for (int c : kForbidden) forbiddenChars.push_back(std::string(1, char(c)));
}

// Shadow first, offset 2 pixels at half the screen alpha, then the text in colour at full screen
// alpha; the colour ends white but alpha is left at the screen's value.
void TEnterText::_drawMyText(const std::string& text, float x, float y, int r, int g, int b) {
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(alpha * 0.5f);
    plat::DrawText(text, x + 2, y + 2);
    plat::SetColor(r, g, b);
    plat::SetAlpha(alpha);
    plat::DrawText(text, x, y);
    plat::SetColor(255, 255, 255);
}

// The veil follows half the screen alpha so it fades with the panel; alpha is restored to 1 for
// later drawing.
void TEnterText::_drawBack() {
    DrawVeiledCaller(ekran, alpha * 0.5f);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    DrawImg(panel, 512, 344);
    plat::SetAlpha(1);
}

// The entry is centred on x 500: left = 500 - w/2, and the cursor block sits at left + w, one "A"
// in size. With w = 200 the text starts at 400 and the cursor at 600.
void TEnterText::_drawEntry() {
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetFont(font);
    const int w = int(plat::TextWidth(entry));
    _drawMyText(entry, float(500 - w / 2), 320, 67, 67, 67);
    if (switch_ == 1) {
        plat::SetFont(font);
        plat::SetColor(67, 67, 67);
        plat::SetAlpha(alpha);
        plat::DrawRect(float(500 - w / 2 + w), 315, plat::TextWidth("A"), plat::TextHeight("A"));
        plat::SetColor(255, 255, 255);
    }
    if (exists == 1) {
        plat::SetFont(font2);
        const int ww = int(plat::TextWidth(txtAlready));
        _drawMyText(txtAlready, float(520 - ww / 2), 250, 255, 0, 0);
    }
    plat::SetAlpha(1);
}

void TEnterText::draw() {
    _drawBack();
    _drawElementsLayer(0, 0);
    _drawEntry();
}

// Compares the raw spelling, ignoring case only, against the menu's profile names; the entry's own
// opening name never counts as taken.
int TEnterText::checkEntry() {
    // Exact spelling, ignoring case only.
    if (!ownName.empty() && EqualsNoCase(ownName, entry)) return 0;
    for (const auto& name : MenuProfileNames())
        if (EqualsNoCase(name, entry)) return 1;
    return 0;
}

// Same test on NameKey values, so names that match only after TrimCtl and upper-casing also clash.
int TEnterText::checkEntry1() {
    const std::string key = NameKey(entry);
    // Renaming: keeping one's own name (or changing only its case) is no clash.
    if (!ownName.empty() && NameKey(ownName) == key) return 0;
    for (const auto& name : MenuProfileNames())
        if (NameKey(name) == key) return 1;
    return 0;
}

// Blinks the cursor every 500 ms: once the clock passes `time`, the next switch is scheduled and
// switch_ flips.
void TEnterText::_updateEntry() {
    const int now = plat::Millisecs();
    if (now > time) {
        time = now + 500;
        switch_ = switch_ ? 0 : 1;
    }
    SetELState("cancel", 1, 1);
    // Ok is enabled only when there is no clash and the entry is not empty; a clash disables it
    // and raises the warning.
    if (!checkEntry1()) {
        exists = 0;
        const int some = entry.empty() ? 0 : 1;
        SetELState("ok", some, some);
    } else {
        SetELState("ok", 0, 0);
        exists = 1;
    }
}

// The entry's state is updated after the GUI each frame, so Ok's enabled state follows the current
// text.
void TEnterText::update() {
    frameUpdate();
    _updateAlpha();
    _updateFade();
    _updateGui();
    _updateEntry();
}

// ownName keeps the opening text so a player renaming themselves is not told their own name is
// taken; alpha 0 with dAlpha 1 starts the fade-in.
void TEnterText::prepare(TEkran* caller, const std::string& initial, const std::string&, int cancelFlag) {
    ekran = caller;
    entry = initial;
    ownName = initial;
    alpha = 0;
    dAlpha = 1;
    dFade = 0;
    if (GlobalSnd) GlobalSnd->ShowUp();
    // Cancel is shown only when cancelFlag is 0.
    const int offered = cancelFlag == 0 ? 1 : 0;
    SetELState("cancel", offered, offered);
    _exit = 0;
}

std::string TEnterText::mainloop(TEkran* caller, const std::string& initial, const std::string& spare,
                                 int cancelFlag) {
    // While a name is typed its letters are letters, not screenshot keys.
    struct Typing {
        // The guard object clears TextEntryActive on every way out of mainloop, including
        // exceptions.
        Typing() { TextEntryActive = 1; }
        ~Typing() { TextEntryActive = 0; }
    } typing;
    prepare(caller, initial, spare, cancelFlag);
    RunModalFrames(
        *this,
        [this] {
            _controlGUI();
            _controlKeyboard();
            // goOk zeroes alpha and dAlpha at once, so the screen closes this frame; after
            // goCancel it closes once alpha has faded to 0.
            if (alpha == 0 && dAlpha == 0) _exit = 1;
        },
        [this] { return _exit != 0; });
    // Keys and clicks left over from typing are dropped so the caller does not read them.
    FlushInput();
    // The typed name, or "" after Cancel, because goCancel clears entry.
    return entry;
}

void TEnterText::_controlGUI() {
    // Buttons answer only once the panel has fully faded in.
    if (alpha != 1) return;
    if (isButtonClicked("OK")) goOk();
    else if (isButtonClicked("CANCEL")) goCancel();
}

// The forbidden test uses the character as typed, before upper-casing. The length limit counts
// code points, not bytes. The width test measures the upper-cased candidate that would actually be
// stored.
void TEnterText::TypeChar(int c) {
    // Control codes (tab and the like) never go into a name.
    if (c < 32 || c == 127) return;
    std::string typed;
    plat::AppendUtf8(typed, char32_t(c));
    for (const auto& f : forbiddenChars)
        if (f == typed) return;
    if (plat::Utf8Length(entry) >= size_t(kMaxChars)) return;
    std::string longer = entry;
    plat::AppendUtf8(longer, UpperChar(char32_t(c)));
    // Wide letters fill the line before the count does.
    if (!FitsField(longer)) return;
    entry = longer;
}

// Without a font the width cannot be measured, so anything fits. The current font is restored so
// the caller's drawing state is unchanged. Because left = 500 - w/2, left >= 268 means w <= 464;
// e.g. w = 300 with a 30-pixel cursor ends at 350 + 330 = 680, inside 756.
bool TEnterText::FitsField(const std::string& text) const {
    if (!font) return true;
    const plat::Font was = plat::GetFont();
    plat::SetFont(font);
    const int w = int(plat::TextWidth(text));
    const float cursor = plat::TextWidth("A");
    plat::SetFont(was);
    const float left = float(500 - w / 2);
    return left >= kFieldLeft && left + float(w) + cursor <= kFieldRight;
}

void TEnterText::_controlKeyboard() {
    // Typing needs both a full alpha and a fade-in target, so no key is taken during fade-in or
    // fade-out.
    if (alpha != 1 || dAlpha != 1) return;
    // One character per frame: keys typed during the fade-in wait their turn.
    const int c = plat::GetChar();
    if (c == 0) return;
    // 13 is Enter, 27 Escape and 8 Backspace; every other non-zero code goes to TypeChar.
    if (c == 13) goOk();
    else if (c == 27) goCancel();
    else if (c == 8) PopLastChar(entry);
    else TypeChar(c);
}

void TEnterText::goOk() {
    // Both checks run, so an entry that clashes by either rule, or an empty one, is refused and
    // the screen stays open.
    if (checkEntry() || checkEntry1() || entry.empty()) return;
    // Accepted: gone at the end of this frame, without a fade-out.
    dAlpha = 0;
    alpha = 0;
    fade = dFade = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
}

void TEnterText::goCancel() {
    // Clearing entry makes "" the result; dAlpha 0 starts the fade-out.
    entry.clear();
    dAlpha = 0;
    dFade = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
}

// ---------------------------------------------------------------- question

void TPopUp::setup() {
    panel = LoadImgHandled(DataRoot + "gfx/gui/popup/panel.png", 300, 600, -1, 0, 0);
    font = GetFont(DataRoot + "gfx/fonts/font.ttf", 36);
    LoadScreenElements("gfx/gui/popUp/popup-elements.dat", 0, 0);
}

void TPopUp::CountTextSizes() {
    plat::SetFont(font);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    // Measured by drawing it off screen, with the same wrapping as on screen.
    const int h = DrawTextArea(text, -1000, -1000, 340, "CENTER", -1, font, 1);
    drawY = 370 - h / 2;
}

void TPopUp::_drawBack() {
    DrawVeiledCaller(ekran, showPer * 0.5f);
}

void TPopUp::_drawPanel() {
    DrawRisenPanel(panel, showPer, alpha);
    plat::SetFont(font);
    plat::SetColor(92, 75, 66);
    plat::SetAlpha(alpha);
    // The text moves with the panel by the same rise offset, 40 pixels above drawY.
    const int y = int(float(drawY) - 40 + RiseOffset(panel, showPer));
    DrawTextArea(text, 340, y, 340, "CENTER", -1, font, 1);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
}

void TPopUp::draw() {
    _drawBack();
    _drawPanel();
    _drawElementsLayer(0, RiseOffset(panel, showPer));
    _drawGui();
}

void TPopUp::update() {
    frameUpdate();
    _updateAlpha();
    _updateGui();
    _updateShow();
}

void TPopUp::prepare() {
    StartShowing();
    // Ok is the default answer.
    odpowiedz = 1;
    plat::FlushKeys();
    if (GlobalSnd) GlobalSnd->ShowUp();
}

int TPopUp::mainloop() {
    prepare();
    runModal(
        [this] {
            // Answered once: a second click while it slides away changes nothing.
            const int key = ReadAnswerKey();
            // Escape or Enter is checked before the buttons; nothing answers until dShowPer is 1.
            if (dShowPer == 1) {
                if (key == CancelKey) goCancel();
                else if (key == ConfirmKey) goOk();
                else if (isButtonClicked("OK")) goOk();
                else if (isButtonClicked("CANCEL")) goCancel();
            }
        },
        [this] { return isSlidAway(); });
    // The answer stored by answer(), or the default 1.
    return odpowiedz;
}

void TPopUp::goOk() { answer(1); }

void TPopUp::goCancel() { answer(0); }

// Setting dShowPer and dAlpha to 0 slides the panel out; mainloop ends once isSlidAway holds.
void TPopUp::answer(int a) {
    dShowPer = 0;
    dAlpha = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
    odpowiedz = a;
}

// With no question screen the answer is Cancel, so nothing is confirmed by accident.
int PopUpAsk(TEkran* caller, const std::string& question) {
    if (!PopUp) {
        // Without the question screen nothing is confirmed.
        plat::DebugLog("PopUpAsk without the question screen: answered Cancel: " + question);
        return 0;
    }
    PopUp->ekran = caller;
    PopUp->text = question;
    // Re-measured for each question so a new text is centred, and both buttons are re-enabled each
    // time.
    PopUp->CountTextSizes();
    PopUp->SetELState("Ok", 1, 1);
    PopUp->SetELState("Cancel", 1, 1);
    return PopUp->mainloop();
}

// ---------------------------------------------------------------- pause

void PauseLevel(TEkran& level, const std::string& kind) {
    // Keys pressed before the pause are dropped so ReadAnswerKey does not take them as an answer.
    plat::FlushKeys();
    if (!PauseGame) {
        plat::DebugLog(kind + ": no pause screen");
        return;
    }
    // The result is passed to the level even when it is 0 (resume).
    level.LeaveOnPauseAnswer(PauseGame->mainLoop(&level));
}

void TPauseGame::setup() {
    panel = LoadImgHandled(DataRoot + "gfx/gui/pauseGame/panel.png", 261, 700, -1, 0, 0);
    LoadScreenElements("gfx/gui/pauseGame/pauseGame-elements.dat", 0, 0);
}

void TPauseGame::_drawBack() {
    DrawVeiledCaller(ekran, showPer * 0.5f);
}

void TPauseGame::_drawPanel() { DrawRisenPanel(panel, showPer, showPer); }

void TPauseGame::draw() {
    _drawBack();
    _drawPanel();
    _drawGui();
    _drawElementsLayer(0, RiseOffset(panel, showPer));
    _drawFade();
}

void TPauseGame::update() {
    frameUpdate();
    _updateShow();
    _updateGui();
    _updateFade();
}

void TPauseGame::_prepareSelf() {
    showPer = 0;
    dShowPer = 1;
    fade = dFade = 0;
    // 0 means resume, so closing without another choice returns to the level.
    wynik = 0;
    if (GlobalSnd) GlobalSnd->ShowUp();
}

void TPauseGame::prepare() {
    _prepareSelf();
    // Every pause is a save point for every player.
    MenuSaveProfiles();
    _prepareEntrance();
}

int TPauseGame::mainLoop(TEkran* paused) {
    ekran = paused;
    prepare();
    runModal(
        [this] {
            const int key = ReadAnswerKey();
            // Answers only while the panel is fully shown and no fade to black has started, so one
            // choice is taken per opening.
            if (dShowPer == 1 && dFade == 0) {
                // Escape and Enter both resume: the answer that loses nothing.
                if (key != NoAnswerKey) goResume();
                else if (isButtonClicked("RESUME")) goResume();
                else if (isButtonClicked("OPTIONS")) goOptions();
                else if (isButtonClicked("RESTART")) goRestart();
                else if (isButtonClicked("EXIT")) goMenu();
                else if (isButtonClicked("MAP")) goMap();
            }
        },
        [this] { return isSlidAway() || isFadedOut(); });
    return wynik;
}

// wynik stays 0, so the level resumes.
void TPauseGame::goResume() {
    dShowPer = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
}

void TPauseGame::goOptions() {
    // The options run modally inside this frame, with the pause screen as the caller drawn behind
    // them.
    if (Options) Options->mainloop(this);
    else plat::DebugLog("pause: the options screen is not available");
}

void TPauseGame::goMap() {
    // The panel sinks; the screen does not go black.
    wynik = ScreenMap;
    dShowPer = 0;
    if (GlobalSnd) GlobalSnd->HideDown();
}

void TPauseGame::goMenu() {
    // A fade to black instead of a slide; the loop ends once isFadedOut holds.
    wynik = ScreenMainMenu;
    dFade = 1;
}

void TPauseGame::goRestart() {
    wynik = QuestRestartLevel;
    dFade = 1;
}
