/*
 * Runs the hidden-object screen. setup loads the panel pictures, fonts, particle packages and
 * message text once. setLevel builds one THOPanel per object to find, and each frame update moves
 * the visit through begin, play, win, summary and finish. A click on a findable object marks it
 * found on the level and launches a THOFly that arcs from the object to its item's name; the
 * item's name is struck out once nothing it stands for is left. The game, flyers, item fonts,
 * strike image and story hooks are globals shared with other files, and kStateReset clears them
 * when the level-screen layer is reset. mainLoop refuses a scene that LevelTrouble reports;
 * otherwise it calls prepare and then runs _controlStep each frame until the screen is left.
 */
#include "core/program_state.h"
#include "play/hiddenobject/ho_screen.h"

#include <algorithm>
#include <cmath>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/mathutil.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "modals/modals.h"
#include "platform/platform.h"
#include "progression/profile.h"
#include "progression/screen/tip_hooks.h"
#include "ui/elements.h"

std::shared_ptr<THOGame> HOGame;
// The starting value is 640 (768 less 128). _prepareSelf and _updateShowPer recompute it from
// DownY, so the hint button follows the bottom panel as it slides.
int32_t HintButtonY = 768 - 128;
// Ordered from the largest size to the smallest (20 down to 10, set in setup); CreateItemPanel
// takes the first one a name fits.
std::array<plat::Font, kItemFontCount> ItemFonts;
TImgPtr StrikeImage;
// Flyers in the air. _updateFlyers removes them once done, and both update and draw iterate over a
// copy of this list.
std::vector<THOFlyPtr> HOFlyers;
THOStoryHooks HOStoryHooks;

// Font slots are set to null here, so CreateItemPanel skips them until setup loads them again.
const TStateReset kStateReset{StateLayer::LevelScreens, [] {
    HOGame.reset();
    HOFlyers.clear();
    ItemFonts.fill(nullptr);
    StrikeImage.reset();
    HOStoryHooks = {};
}};

namespace {

// How long clicking stays locked after random clicking, and the window in
// which clicks on nothing count towards the lock.
constexpr int32_t kLockMs = 5000;
// A click on nothing adds to the streak only if the previous one was at most this long ago;
// otherwise the streak starts over.
constexpr int32_t kBadClickWindowMs = 5000;
constexpr int32_t kBadClicksToLock = 5;
// Widest a name may be in its column (110 less a margin).
constexpr float kItemTextWidth = 102;

const char* const kDefaultWrongClicksText = "Easy there! Clicking at random finds nothing. Take a good look first.";

// Screen pictures are made with the scenes; one that is not there yet
// leaves a gap (and a debug line) rather than a message box at start-up.
TImgPtr LoadScreenPicture(const std::string& file) {
    if (plat::FileType(file) != 1) {
        plat::DebugLog("hidden object: picture " + file + " is missing");
        // An empty picture has no image, so draw code that checks ->image (the strike, the hint
        // button) skips it.
        return std::make_shared<TImg>();
    }
    return LoadImg(file);
}

// 0 when no profile is active.
int32_t LevelIdNow() { return ActProfile ? ActProfile->levelId : 0; }

void TryDialog(TEkran& screen, const std::string& moment) {
    // The hooks are optional; nothing happens when none is installed.
    if (HOStoryHooks.TryShowDialog) HOStoryHooks.TryShowDialog(screen, LevelIdNow(), moment);
}

}  // namespace

// ------------------------------------------------------------------ THOPanel

std::shared_ptr<THOPanel> THOPanel::CreateItemPanel(const std::vector<THOPtr>& objs, int32_t column, int32_t row,
                                                    int32_t startState) {
    auto item = std::make_shared<THOPanel>();
    item->objects = objs;
    // The items sit on a grid of ItemCellWidth by ItemCellHeight cells, placed relative to
    // CurX/CurY at draw time.
    item->x = column * ItemCellWidth;
    item->y = row * ItemCellHeight;
    item->state = startState;
    // An item found from the start shows a full strike straight away.
    if (startState == 2) item->statePer = 1;
    item->name = objs.empty() || !objs.front() ? std::string() : objs.front()->name;
    // This is the smallest font, kept when no loaded font fits. For example, a name 130 px wide at
    // size 20 and 98 px at size 18 gets index 1.
    item->fontN = kItemFontCount - 1;
    for (int32_t k = 0; k < kItemFontCount; ++k) {
        if (!ItemFonts[std::size_t(k)]) continue;
        plat::SetFont(ItemFonts[std::size_t(k)]);
        if (plat::TextWidth(item->name) <= kItemTextWidth) {
            item->fontN = k;
            break;
        }
    }
    return item;
}

int32_t THOPanel::GetObjectsToCollectNumber() const {
    // Null entries are skipped. An item counts down until every object in its group is found,
    // alternatives included.
    int32_t n = 0;
    for (const auto& o : objects)
        if (o && o->found == 0) ++n;
    return n;
}

std::string THOPanel::GetText() const {
    const int32_t n = GetObjectsToCollectNumber();
    // For example, "Key" with one or none left, and "Key(3)" with three left.
    return n < 2 ? name : name + "(" + std::to_string(n) + ")";
}

float THOPanel::GetMyX() {
    plat::SetFont(ItemFonts[std::size_t(fontN)]);
    // Centres the text on x + CurX. The width is truncated and then halved in integer division, so
    // a width of 101.7 gives an offset of 50. This also selects the item's font as a side effect.
    return float(x) + CurX - float(int(plat::TextWidth(GetText())) / 2);
}

float THOPanel::GetMyY() {
    plat::SetFont(ItemFonts[std::size_t(fontN)]);
    return float(y) + CurY - float(int(plat::TextHeight(GetText())) / 2);
}

void THOPanel::StartCollecting() {
    statePer = 0;
    state = 1;
}

// The flyer's target is read from CurX/CurY as set by the last draw.
void THOPanel::Pick(const THOPtr& object) {
    auto fly = std::make_shared<THOFly>();
    fly->ho = object;
    fly->hop = shared_from_this();
    fly->x1 = fly->x = float(object->x);
    fly->y1 = fly->y = float(object->y);
    fly->x2 = GetMyX();
    fly->y2 = GetMyY();
    // Both control points are drawn at random inside a box 1.2 times the start-to-name distance,
    // so the curve can bend past the name by up to a fifth.
    const float dx = (fly->x2 - fly->x1) * 1.2f, dy = (fly->y2 - fly->y1) * 1.2f;
    fly->mx1 = fly->x1 + dx * plat::RandFloat(0, 1);
    fly->my1 = fly->y1 + dy * plat::RandFloat(0, 1);
    fly->mx2 = fly->x1 + dx * plat::RandFloat(0, 1);
    fly->my2 = fly->y1 + dy * plat::RandFloat(0, 1);
    HOFlyers.push_back(fly);
    const int32_t left = GetObjectsToCollectNumber();
    plat::DebugLog(" GetObjectsToCollectNumber() = " + std::to_string(left));
    // Only an item still waiting starts the strike, and only when no object in its group is left.
    if (left == 0 && state == 0) StartCollecting();
}

void THOPanel::update() {
    if (state != 1) return;
    // The check comes before the step, so the frame on which statePer reaches 1 still draws as
    // collecting. The change to 2 happens one frame later.
    if (statePer == 1) state = 2;
    // About 100 FrameDelta units from an empty strike to a full one.
    statePer = std::min(1.f, statePer + 0.01f * FrameDelta);
}

void THOPanel::__DrawText(const std::string& text, float tx, float ty, int r, int g, int b) {
    // Draws a black shadow at half the caller's alpha, offset 3 px, then four black copies at the
    // diagonal ±1 px offsets as an outline, and finally the coloured text. The colour is then left
    // white and the alpha as it was.
    const float a = plat::GetAlpha();
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(a * 0.5f);
    plat::DrawText(text, tx + 3, ty + 3);
    plat::SetAlpha(a);
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2) plat::DrawText(text, tx + float(dx), ty + float(dy));
    plat::SetColor(r, g, b);
    plat::DrawText(text, tx, ty);
    plat::SetColor(255, 255, 255);
}

void THOPanel::__DrawStrike() {
    if (!StrikeImage || !StrikeImage->image) return;
    const float sw = StrikeImage->w, sh = StrikeImage->h;
    // While collecting, only the left statePer share is drawn. For example, at statePer 0.4 a 200
    // px strike shows 80 px.
    const float shown = state == 1 ? statePer * sw : sw;
    if (shown <= 0) return;
    // The handle at half the full size centres the strike on the item's point.
    plat::DrawSubImageRect(StrikeImage->image, float(x) + CurX, float(y) + CurY, shown, sh, 0, 0, shown, sh, sw / 2,
                           sh / 2);
}

void THOPanel::_DrawWait() { __DrawText(GetText(), GetMyX(), GetMyY(), 255, 255, 255); }

void THOPanel::_DrawCollecting() {
    // The grey fades from 255 to 150 as the strike grows; at statePer 0.5 it is int(202.5) = 202.
    const int c = int(255 - (255 - 150) * statePer);
    __DrawText(GetText(), GetMyX(), GetMyY(), c, c, c);
    __DrawStrike();
}

void THOPanel::_DrawFound() {
    __DrawText(GetText(), GetMyX(), GetMyY(), 150, 150, 150);
    __DrawStrike();
}

void THOPanel::draw(float downY) {
    // Items hang 70 px above the bottom panel's y and move with it as it slides.
    CurX = 200;
    CurY = downY - 70;
    switch (state) {
        case 0: _DrawWait(); break;
        case 1: _DrawCollecting(); break;
        default: _DrawFound(); break;
    }
}

// ------------------------------------------------------------------ THOFly

void THOFly::update() {
    // The min clamps per to exactly 1, which the == 1 tests in the phase updates depend on.
    per = std::min(1.f, per + perSpeed * FrameDelta);
    if (state == 0) {
        _update_PICK();
    } else {
        _update_FLY();
    }
}

void THOFly::_update_PICK() {
    // Over the pick phase the scale swings 1, 1.2, 1, 0.8, 1, and the glow alpha rises to 0.5
    // halfway and back. From per 0.3 on, the rotation wobbles through one full ±60° sine.
    scale = 1 + 0.2f * SinDeg(360.f * per);
    lAlpha = 0.5f * SinDeg(180.f * per);
    if (per >= 0.3f && per <= 1) rot = 60.f * SinDeg((per - 0.3f) / 0.7f * 360.f);
    if (per == 1) {
        // Switches to the flight, which runs at 0.01 per FrameDelta unit and starts from an
        // upright object at full size.
        state = 1;
        per = 0;
        perSpeed = 0.01f;
        rot = 0;
        scale = 1;
    }
}

void THOFly::_update_FLY() {
    // The eased progress drives the Bézier point and shrinks the object to nothing on arrival.
    // Once done, _updateFlyers drops it.
    p = EaseSin(per);
    x = CubicBezier(x1, mx1, mx2, x2, p);
    y = CubicBezier(y1, my1, my2, y2, p);
    scale = 1 - p;
    if (per == 1) done = true;
}

void THOFly::draw() {
    if (!ho) return;
    SetDrawDefaults();
    plat::SetRotation(rot);
    plat::SetAlpha(alpha);
    plat::SetScale(scale, scale);
    DrawImg(ho->img, x, y);
    // A second pass with light blending adds the glow while lAlpha is non-zero.
    if (lAlpha != 0) {
        plat::SetBlend(plat::LIGHTBLEND);
        plat::SetAlpha(lAlpha);
        DrawImg(ho->img, x, y);
    }
    SetDrawDefaults();
}

// ------------------------------------------------------------------ set-up

std::vector<THODim> THOGame::LoadDimsArray(const std::string& file) {
    std::vector<THODim> out;
    auto f = LoadRCMFile(file);
    // The count in points::i is clamped to 0..1000. Entries are numbered from 1, with fields 0 and
    // 1 giving x and y; for example, i = 3 reads d1, d2 and d3.
    const int32_t n = std::clamp(int32_t(f->getFloat("points::i")), 0, 1000);
    for (int32_t k = 1; k <= n; ++k) {
        THODim d;
        d.x = f->getFloat("points::d" + std::to_string(k), 0);
        d.y = f->getFloat("points::d" + std::to_string(k), 1);
        out.push_back(d);
    }
    return out;
}

void THOGame::_Setup_CoalDims() { coalDim = LoadDimsArray(DataRoot + "data/coalDims.txt"); }

void THOGame::setup() {
    const std::string dir = DataRoot + "gfx/gui/HiddenObject/";
    panelUp = LoadScreenPicture(dir + "wood-up.png");
    SetImgHandle(panelUp, 436, 0);
    panelDown = LoadScreenPicture(dir + "wood-down.png");
    SetImgHandle(panelDown, 391, 98);
    buttonHint = LoadScreenPicture(dir + "hint.png");
    // Without the element file there is no MENU button, so isButtonClicked and isButtonOver find
    // nothing.
    if (plat::FileType(DataRoot + "gfx/gui/HiddenObject/HO-Elements.dat") == 1)
        LoadScreenElements("gfx/gui/HiddenObject/HO-Elements.dat", 0, 0);
    else
        plat::DebugLog("hidden object: no element file; only Escape opens the pause menu");
    // Index k here matches ItemFonts[k], so the fonts run from large to small.
    static const int sizes[kItemFontCount] = {20, 18, 16, 14, 12, 10};
    for (int k = 0; k < kItemFontCount; ++k)
        ItemFonts[std::size_t(k)] = plat::LoadFont(DataRoot + "gfx/fonts/font.ttf", sizes[k]);
    messageFont = plat::LoadFont(DataRoot + "gfx/fonts/font.ttf", 22);
    StrikeImage = LoadScreenPicture(DataRoot + "gfx/gui/hiddenObject/strike.png");
    MidHandleImg(StrikeImage);
    Package = CreateParticlePackage(2500);
    HintFlyerPackage = CreateParticlePackage(2500);
    _Setup_CoalDims();
    const std::string textFile = ReplaceLang(DataRoot + "txt/#LANG#/hiddenObject.txt");
    // The first line of the language's text file, or the built-in sentence when that file is
    // absent.
    wrongClicksText = plat::FileType(textFile) == 1 ? GetTxtLine(LoadTxtFile(textFile), 1) : kDefaultWrongClicksText;
}

// ------------------------------------------------------------------ a level

void THOGame::setLevel(const THiddenObjectLevelPtr& lvl) {
    level = lvl;
    // Clears whatever the previous level left behind. TheLevelNumber picks the scene's ambient
    // effects in _drawEnviroment.
    items.clear();
    hintFlyer.reset();
    overObj.reset();
    TheLevelNumber = lvl ? lvl->myNumber : 0;
    if (!lvl) return;
    int32_t column = 0, row = 0;
    for (const auto& o : lvl->objectsToFind) {
        std::vector<THOPtr> objs{o};
        // Each item stands for the listed object plus all of its connections.
        objs.insert(objs.end(), o->connections.begin(), o->connections.end());
        // An item counts as found from the start only when every object it
        // stands for is (an alternative left over keeps it open).
        bool allFound = true;
        for (const auto& m : objs) allFound = allFound && lvl->CheckObjectState(m) == 2;
        items.push_back(THOPanel::CreateItemPanel(objs, column, row, allFound ? 2 : 0));
        // Six items per row; for example, the eighth object (index 7) lands at column 1, row 1.
        if (++column > 5) {
            column = 0;
            ++row;
        }
    }
}

std::string THOGame::LevelTrouble() const {
    if (!level) return "no hidden-object scene was loaded for this level";
    if (!level->problems.empty()) {
        std::string text = level->problems.front();
        // For example, three problems give "first problem (and 2 more)". An empty result means the
        // scene can be played.
        if (level->problems.size() > 1) text += " (and " + std::to_string(level->problems.size() - 1) + " more)";
        return text;
    }
    if (items.empty()) return "the scene " + level->path + " has nothing to find";
    return {};
}

// ------------------------------------------------------------------ a visit

void THOGame::_prepareSelf() {
    // fade starts at 1 and heads to dFade 0. _updateState_BEGIN waits until it reaches 0 before
    // play starts.
    fade = 1;
    dFade = 0;
    showPer = dShowPer = 0;
    // 896 is 128 below the 768-pixel screen bottom that HintButtonY assumes. The bottom panel
    // slides up from there as showPer rises.
    DownY = 896;
    HintButtonY = int32_t(DownY) - 128;
    HOFlyers.clear();
    if (Package) Package->Clear();
    if (HintFlyerPackage) HintFlyerPackage->Clear();
    hintFlyer.reset();
    overObj.reset();
    state = HO_Begin;
    wynik = ScreenHiddenObject;
    badClicksInARow = 0;
    lastBadClickTime = 0;
    lockedUntil = 0;
    overButton = 0;
    ha = dha = 0;
    hx = hy = 0;
    const int32_t now = plat::Millisecs();
    // The first hint step is due 100 ms from now. The effect clocks start now, so each effect
    // first fires one interval later.
    secondTime = now + 100;
    CoalTime = SmokeTime = LampTime = CandleTime = hintpartTIme = now;
    if (ActProfile) {
        // The profile records this screen, so resuming the profile comes back to it.
        ActProfile->actScreen = ScreenHiddenObject;
        ActProfile->save(0);
    }
    if (GlobalSnd) GlobalSnd->playMyMusic("HO");
}

void THOGame::prepare() {
    _prepareSelf();
    _prepareDraw();
    if (ActProfile) ActProfile->save(0);
    _prepareDelta();
}

int32_t THOGame::mainLoop() {
    const std::string trouble = LevelTrouble();
    if (!trouble.empty()) {
        // A scene that cannot be played is not started: the player hears why
        // and goes back to the map with the profile as it was.
        plat::DebugLog("hidden object: " + trouble);
        // With no level at all there is only the debug line, no message box. Either way prepare is
        // never called, so nothing is saved.
        if (level) plat::MessageBox(AppName, "This hidden-object scene cannot be played: " + trouble + ".\nBack to the map.");
        return ScreenMap;
    }
    prepare();
    return runUntilLeft([this] { _controlStep(); });
}

void THOGame::_controlStep() {
    // Once the closing fade has fully covered the screen, input is ignored.
    if (fade == 1 && dFade == 1) return;
    const bool escape = plat::KeyHit(plat::KEY_ESCAPE) != 0;
    const bool menu = isButtonClicked("MENU") != 0;
    // The pause menu opens only once the panels are fully in.
    if (showPer == 1 && (escape || menu)) goMenu();
    Control_Cheats();
}

void THOGame::goMenu() { PauseLevel(*this, "hidden object"); }

void THOGame::Control_Cheats() {
    if (!CheatsEnabled || (fade == 1 && dFade == 1)) return;
    using namespace plat;
    // W wins during play, G records a win and leaves for the next level, H refills the hint, and
    // the arrow keys shift the background by hx/hy.
    if (KeyHit(KEY_W) && state == HO_Play) Win();
    if (KeyHit(KEY_G) && ActProfile) {
        ActProfile->Update_LevelData_Won(0, level);
        LeaveAt(QuestGetNextLevel);
    }
    if (KeyHit(KEY_H)) ReloadHint();
    if (KeyDown(KEY_LEFT)) --hx;
    if (KeyDown(KEY_RIGHT)) ++hx;
    if (KeyDown(KEY_UP)) --hy;
    if (KeyDown(KEY_DOWN)) ++hy;
}

// ------------------------------------------------------------------ update

void THOGame::update() {
    frameUpdate();
    _updateGui();
    // The fade is updated on both sides of the state step, so a fade target set by a state (such
    // as dFade = 1 in the summary) starts moving in the same frame.
    _updateFade();
    _updateState();
    _updateFade();
    _updateFlyers();
    _updateItemPanels();
    _updateShowPer();
}

// Runs from -128 with the panels hidden to 0 with them shown.
float THOGame::GetPanelUpAdd() const { return -128.f + 128.f * EaseSin(showPer); }

// The share of the hint charge, 0 to 1; 0 with no level.
float THOGame::GetTimePer() const { return level ? float(level->hintTime) / float(HintChargeFull) : 0.f; }

int32_t THOGame::HintLoaded() const { return level && level->hintTime == HintChargeFull ? 1 : 0; }

void THOGame::_updateShowPer() {
    // Moves towards the target by 0.025 per FrameDelta unit, about 40 units for a full slide.
    ApproachValue(showPer, dShowPer, 0.025f * FrameDelta);
    DownX = 512;
    DownY = 896.f - 128.f * EaseSin(showPer);
    HintButtonY = int32_t(DownY) - 128;
    UpdateLayerXYByData(0, 0, GetPanelUpAdd());
}

void THOGame::_updateFlyers() {
    // The copy keeps the loop steady while the list changes; finished flyers are removed only
    // after all of them have moved.
    const std::vector<THOFlyPtr> flying = HOFlyers;
    for (const auto& f : flying) f->update();
    std::erase_if(HOFlyers, [](const THOFlyPtr& f) { return f->done; });
}

void THOGame::_updateItemPanels() {
    for (const auto& item : items) item->update();
}

void THOGame::_updateState() {
    switch (state) {
        case HO_Begin: _updateState_BEGIN(); break;
        case HO_Play: _updateState_PLAY(); break;
        case HO_Win: _updateState_WIN(); break;
        case HO_Summary: _updateState_SUMMARY(); break;
        default: _updateState_FINISH(); break;
    }
}

void THOGame::_updateState_BEGIN() {
    // Waits until the opening fade has cleared, then starts play, tries the BEGIN dialog and
    // slides the panels in.
    if (fade != 0) return;
    state = HO_Play;
    TryDialog(*this, "BEGIN");
    dShowPer = 1;
}

void THOGame::_updateState_PLAY() {
    if (ProgressionTips.CheckTips) ProgressionTips.CheckTips(*this);
    _updateObjects();
    _updateButtons();
    _updateTime();
    _updateWinCheck();
}

void THOGame::_updateState_WIN() {
    // The scene stays until every flyer has landed, then the panels slide out. The summary follows
    // once they are fully hidden.
    if (!HOFlyers.empty()) return;
    dShowPer = 0;
    if (showPer == 0) state = HO_Summary;
}

void THOGame::_updateState_SUMMARY() {
    // Starts the closing fade, records the win, tries the END dialog and sets the result to the
    // next level.
    dFade = 1;
    if (ActProfile) ActProfile->Update_LevelData_Won(0, level);
    TryDialog(*this, "END");
    wynik = QuestGetNextLevel;
    state = HO_Finish;
}

void THOGame::Win() {
    state = HO_Win;
    // The win is recorded as soon as it happens, before the outro runs.
    if (ActProfile) ActProfile->Update_LevelData_Won(0, level);
}

void THOGame::_updateWinCheck() {
    if (items.empty()) return;
    // An item still being struck (state 1) holds the win back. A level with no items never wins
    // here.
    for (const auto& item : items)
        if (item->state != 2) return;
    Win();
}

void THOGame::_updateTime() {
    if (!level) return;
    // One step per 100 ms of play. The steps are counted from where the last
    // one was due, not from the frame that noticed it, so a used hint is full
    // again after a minute whatever the frame rate; a long gap (the pause
    // menu, a stalled frame) counts as one step.
    const int32_t now = plat::Millisecs();
    if (now >= secondTime) {
        // For example, with secondTime 1000 and now 1250 there are 3 steps and the next is due at
        // 1300. With now 3000 there would be 21, which is more than 10, so only one step counts
        // and the next is due at 3100.
        int32_t steps = 1 + (now - secondTime) / 100;
        if (steps > 10) {
            steps = 1;
            secondTime = now + 100;
        } else {
            secondTime += steps * 100;
        }
        // The charge is capped at full.
        level->hintTime = std::min(HintChargeFull, level->hintTime + steps);
    }
    level->updateTime();
}

// ------------------------------------------------------------------ finding

int32_t THOGame::isToFind(const THOPtr& object) const {
    // Matches an unfound object that is either listed to find or connected to one that is.
    if (!level || !object || object->found) return 0;
    for (const auto& m : level->objectsToFind)
        if (m == object || m->HasConnection(object.get())) return 1;
    return 0;
}

THOPtr THOGame::ObjectUnder(float px, float py) const {
    THOPtr under;
    if (!level) return under;
    for (const auto& o : level->allObjects)
        if (isToFind(o) && o->IsUnder(px, py)) under = o;
    return under;
}

bool THOGame::ClicksLocked() const {
    // Clicks are locked while a tip is showing or until the wrong-click lock runs out.
    return (ActProfile && ActProfile->ActTip) || plat::Millisecs() < lockedUntil;
}

void THOGame::_updateObjects() {
    // overObj is cleared each frame, so nothing shows as hovered while clicks are locked.
    overObj.reset();
    if (!Mouse || ClicksLocked()) return;
    overObj = ObjectUnder(Mouse->x, Mouse->y);
    const int32_t now = plat::Millisecs();
    if (now - lastBadClickTime > kBadClickWindowMs) badClicksInARow = 0;
    if (!Mouse->leftPressed) return;
    if (overObj) {
        PickObj(overObj);
        return;
    }
    // The hint button and the menu button are not the scene: a click there
    // is no guess.
    const bool onHint = buttonHint && Mouse->inRect(float(HintButtonX), float(HintButtonY), ImgWidth(buttonHint),
                                                    ImgHeight(buttonHint));
    if (onHint || isButtonOver("MENU")) return;
    ++badClicksInARow;
    lastBadClickTime = now;
    if (badClicksInARow >= kBadClicksToLock) {
        GoWrongClicks();
        // The streak is left at one short of the limit rather than zero, so a further bad click
        // still inside the window locks again at once.
        badClicksInARow = kBadClicksToLock - 1;
    }
}

void THOGame::PickObj(const THOPtr& object) {
    if (!object || !level) return;
    // Each item that holds the object gets its own flyer.
    level->MarkFound(object);
    for (const auto& item : items)
        if (std::find(item->objects.begin(), item->objects.end(), object) != item->objects.end()) item->Pick(object);
    if (GlobalSnd) GlobalSnd->HiddenObjectPick();
    // The hint stops pointing at an object that is already found.
    if (hintFlyer && hintFlyer->obj == object) hintFlyer->obj.reset();
    // Every find is kept at once, so a scene resumed after a crash still has it.
    if (ActProfile && ActProfile->level == level) ActProfile->save(0);
}

void THOGame::GoWrongClicks() {
    if (GlobalSnd) GlobalSnd->ToMuchClicks();
    lockedUntil = plat::Millisecs() + kLockMs;
    // When the tip shows, _drawWrongClicksLock stays quiet and the tip is the warning.
    if (ProgressionTips.ForceTip) ProgressionTips.ForceTip(kWrongClicksTip, *this);
}

// ------------------------------------------------------------------ the hint

THOPtr THOGame::HintTarget() const {
    // One candidate per open item, so a group whose listed object is found
    // still points at the alternative that is left.
    std::vector<THOPtr> candidates;
    for (const auto& item : items) {
        if (item->state != 0) continue;
        for (const auto& o : item->objects)
            if (o && !o->found) {
                candidates.push_back(o);
                break;
            }
    }
    if (candidates.empty()) return nullptr;
    // The target is picked at random among the candidates.
    return candidates[std::size_t(plat::RandInt(0, int(candidates.size()) - 1))];
}

void THOGame::_updateButtons() {
    if (!Mouse) return;
    const float w = ImgWidth(buttonHint), h = ImgHeight(buttonHint);
    const int32_t charged = HintLoaded();
    // The button reacts to hovering only when the hint is fully charged.
    overButton = charged && Mouse->inRect(float(HintButtonX), float(HintButtonY), w, h) ? 1 : 0;
    const int32_t now = plat::Millisecs();
    if (overButton) {
        dha = 1;
        // Sparks rise every 25 ms from random points over the button's width and upper half.
        if (now > hintpartTIme) {
            hintpartTIme = now + 25;
            EmitRisingSpark(float(HintButtonX + plat::RandInt(0, int(w))), float(HintButtonY + plat::RandInt(0, int(h / 2))),
                            1000, 252, 237, 157, 64, 0, Package);
        }
    } else {
        dha = 0;
    }
    // ha eases towards dha and drives the glow in _drawButtons.
    ApproachValue(ha, dha, 0.05f * FrameDelta);
    if (overButton && Mouse->leftPressed) goHint();
}

void THOGame::goHint() {
    if (!level) return;
    const THOPtr target = HintTarget();
    // With nothing left to point at, the charge is kept.
    if (!target) return;
    level->hintTime = 0;
    if (GlobalSnd) GlobalSnd->HiddenObjectHint();
    hintFlyer = NewHintFlyer(target, float(HintButtonX) + ImgWidth(buttonHint) / 2,
                             float(HintButtonY) + ImgHeight(buttonHint) / 2);
}

void THOGame::ReloadHint() {
    if (level) level->hintTime = HintChargeFull;
    // Emits 11 rays, an effect only.
    for (int i = 0; i < 11; ++i) EmitRay(933, 717, 96, 0, 1000, 252, 237, 157, 1, Package);
}

// ------------------------------------------------------------------ drawing

void THOGame::_drawBack() {
    SetDrawDefaults();
    // hx and hy are the cheat offsets; they are 0 outside cheat use.
    if (level) DrawImg(level->back, float(-hx), float(-hy));
}

void THOGame::_drawObjects() {
    if (!level) return;
    for (const auto& o : level->allObjects) {
        // Objects whose state is 2 (found) are not drawn.
        if (level->CheckObjectState(o) == 2) continue;
        SetDrawDefaults();
        o->draw();
    }
    SetDrawDefaults();
}

void THOGame::_drawLights() {
    if (!level) return;
    for (const auto& l : level->lights) l->draw();
    SetDrawDefaults();
}

void THOGame::_drawPanels() {
    SetDrawDefaults();
    plat::SetAlpha(EaseSin(showPer));
    DrawImg(panelUp, 512, GetPanelUpAdd());
    DrawImg(panelDown, 512, DownY);
    SetDrawDefaults();
}

void THOGame::_drawItemsToCollect() {
    SetDrawDefaults();
    for (const auto& item : items) item->draw(DownY);
    SetDrawDefaults();
}

void THOGame::_drawButtons() {
    if (!buttonHint || !buttonHint->image) return;
    SetDrawDefaults();
    const float w = ImgWidth(buttonHint), h = ImgHeight(buttonHint);
    const float bx = float(HintButtonX), by = float(HintButtonY);
    plat::SetAlpha(0.25f * showPer);
    DrawImg(buttonHint, bx, by);
    // The charge fills the button from the bottom.
    const float filled = float(int(30 + (h - 30) * GetTimePer()));
    plat::SetAlpha(showPer);
    // Draws the bottom strip of the source picture at the button's bottom, so the fill grows
    // upwards.
    plat::DrawSubImageRect(buttonHint->image, bx, by + h - filled, w, filled, 0, h - filled, w, filled, 0, 0);
    if (HintLoaded() && ha != 0) {
        plat::SetBlend(plat::LIGHTBLEND);
        plat::SetAlpha(0.25f * ha * showPer);
        DrawImg(buttonHint, bx, by);
    }
    SetDrawDefaults();
}

void THOGame::_drawHintFlyer() {
    if (!hintFlyer) return;
    SetDrawDefaults();
    hintFlyer->draw();
    // A finished hint flyer is dropped after its last draw.
    if (hintFlyer->Ended()) hintFlyer.reset();
    SetDrawDefaults();
}

void THOGame::_drawWrongClicksLock() {
    // A running tip is the warning; without one (no tips, or the warning
    // tip could not be shown) the screen says it.
    const bool tipRunning = ActProfile && ActProfile->ActTip;
    // The box shows only while the lock is running.
    if (tipRunning || plat::Millisecs() >= lockedUntil || wrongClicksText.empty()) return;
    SetDrawDefaults();
    if (messageFont) plat::SetFont(messageFont);
    const float tw = plat::TextWidth(wrongClicksText), th = plat::TextHeight(wrongClicksText);
    // Pads 24 px on each side and 16 px above and below, centred at (512, 384).
    const float bw = tw + 48, bh = th + 32;
    plat::SetColor(30, 18, 8);
    plat::SetAlpha(0.85f);
    plat::DrawRect(512 - bw / 2, 384 - bh / 2, bw, bh);
    plat::SetAlpha(1);
    plat::SetColor(255, 236, 190);
    plat::DrawText(wrongClicksText, float(int(512 - tw / 2)), float(int(384 - th / 2)));
    SetDrawDefaults();
}

void THOGame::_drawEnviroment() {
    switch (TheLevelNumber) {
        case 1: _ENVIROMENT_Level1(); break;
        case 2: _ENVIROMENT_Level2(); break;
        case 4: _ENVIROMENT_Level4(); break;
        case 5: _ENVIROMENT_Level5(); break;
        case 7: _ENVIROMENT_Level7(); break;
        case 8: _ENVIROMENT_Level8(); break;
        default: break;   // scenes 3 and 6 are still
    }
}

namespace {
// True (and the next time set) when the clock has passed `next`.
bool Due(int32_t& next, int32_t interval) {
    const int32_t now = plat::Millisecs();
    // Fires only once the clock is strictly past next. For example, with next 1000 and interval
    // 300, a call at 1000 returns false, while one at 1001 returns true and sets next to 1301.
    if (now <= next) return false;
    next = now + interval;
    return true;
}
}  // namespace

void THOGame::_ENVIROMENT_Level1() {
    // Each round drops CoalCounter embers at random coal points. Nothing happens when no points
    // were loaded.
    if (!coalDim.empty() && Due(CoalTime, CoalInterwal))
        for (int32_t i = 0; i < CoalCounter; ++i) {
            const THODim& d = coalDim[std::size_t(plat::RandInt(0, int(coalDim.size()) - 1))];
            EmitEmberGlow(d.x, d.y, 2000, 4, 8, Package);
        }
    if (Due(SmokeTime, SmokeInterwal)) EmitSmokeWisps(853, 588, 196, 90, 4000, 2500, 50, Package);
}

void THOGame::_ENVIROMENT_Level2() {
    if (Due(LampTime, LampInterwal)) EmitGlowPulse(856, 408, 1000, 6, Package, 0.25f);
}

void THOGame::_ENVIROMENT_Level4() {
    if (Due(LampTime, LampInterwal)) EmitGlowPulse(249, 93, 1000, 6, Package, 0.25f);
    if (Due(CandleTime, CandleInterwal)) EmitFlame(1168, 402, 1000, 0.2f, Package);
}

void THOGame::_ENVIROMENT_Level5() {
    if (Due(LampTime, LampInterwal)) EmitGlowPulse(168, 378, 1000, 6, Package, 0.25f);
}

void THOGame::_ENVIROMENT_Level7() {
    if (Due(LampTime, LampInterwal)) EmitGlowPulse(815, 105, 1000, 6, Package, 0.25f);
}

void THOGame::_ENVIROMENT_Level8() {
    // The candle burns until it has been found.
    const THOPtr candle = level ? level->GetObjectByInd(31) : nullptr;
    if (candle && !candle->found && Due(CandleTime, CandleInterwal)) EmitFlame(542, 302, 1500, 0.35f, Package);
}

void THOGame::draw() {
    // Draws in layers: the scene and its effects, then the shade, panels, items and hint, then
    // particles with flyers above them, then the GUI, the tip, the lock message and the fade on
    // top.
    _drawBack();
    _drawEnviroment();
    _drawObjects();
    _drawLights();
    _drawShadow(1);
    _drawStripes(1);
    _drawPanels();
    _drawElementsLayer(0, 0);
    _drawItemsToCollect();
    _drawButtons();
    _drawHintFlyer();
    SetDrawDefaults();
    DrawParticles(Package);
    // Flyers are drawn from a copy of the list, as in _updateFlyers.
    for (const auto& f : std::vector<THOFlyPtr>(HOFlyers)) f->draw();
    SetDrawDefaults();
    _drawGui();
    if (ProgressionTips.DrawTip) ProgressionTips.DrawTip(*this);
    _drawWrongClicksLock();
    _drawFade();
}
