/*
 * Draws and runs the two end-of-level summaries and the hopping icons they share. A summary's
 * mainloop stores the frozen game screen and the result, and prepare places the panel above its
 * spot and writes the reward into ActProfile before anything is shown. RunUntilGone then runs
 * frames until the fade ends. Each match-3 frame eases the drop and, two seconds after prepare,
 * drains the moves and tiles counters into the shown total while Generate spawns icons. Icons live
 * in SummaryObjects, and DrawAll both moves and draws them, so they advance only while it is
 * called.
 */
#include "progression/screen/summary.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "match3/m3level.h"
#include "progression/profile.h"
#include "ui/text.h"

namespace {
// Half-dark veil over the frozen game screen behind a summary panel.
void DrawSummaryVeil(float alpha) {
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(0.5f * alpha);
    // Covers x from -200 to 1800 over all 768 rows; at summary alpha 1 the game screen behind
    // shows at half brightness.
    plat::DrawRect(-200, 0, 2000, 768);
    // Colour goes back to white so later drawing is not tinted black.
    plat::SetColor(255, 255, 255);
}
}  // namespace

// ClearAll replaces this vector rather than emptying it, so a copy already taken by DrawAll stays
// whole.
std::shared_ptr<std::vector<TSummaryObjPtr>> SummaryObjects;
std::array<TImgPtr, 3> SummaryIcons;
std::shared_ptr<TM3Summary> M3Summary;
std::shared_ptr<TGMSummary> GMSummary;

// When the Screens state layer is reset, both summary screens are released.
const TStateReset kStateReset{StateLayer::Screens, [] {
    M3Summary.reset();
    GMSummary.reset();
}};

namespace {

const char* const kSummaryIconPaths[3] = {"gfx/gui/M3Summary/coin.png", "gfx/gui/M3Summary/tile.png",
                                          "gfx/gui/M3Summary/gold.png"};

}  // namespace

// ---------------------------------------------------------------- flying icons

void TSummaryObj::draw() {
    if (plat::Millisecs() < timex) return;
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(a);
    plat::SetScale(s, s);
    plat::SetRotation(r);
    // An index outside SummaryIcons draws nothing, but the icon still flies and its sound still
    // plays.
    if (n >= 0 && n < int32_t(SummaryIcons.size())) DrawImg(SummaryIcons[size_t(n)], x, y);
    SetDrawDefaults();
}

void TSummaryObj::update() {
    // With timex 0 the icon is live at once; otherwise it neither moves nor draws until the clock
    // passes timex.
    if (plat::Millisecs() < timex) return;
    // The coin sound plays once, on the first live frame, not when the icon is added.
    if (!started) {
        started = 1;
        if (GlobalSnd) GlobalSnd->QuickCoin();
    }
    // Checked before per advances, so the frame on which per reaches 1 is still drawn, at alpha
    // cos 90 (that is, 0). The icon leaves on the next update.
    if (per >= 1) {
        Destroy();
        return;
    }
    // At FrameDelta 1 the hop lasts 50 frames; p = sin(90·per) eases out, so most of the distance
    // is covered early.
    per = std::min(1.f, per + 0.02f * FrameDelta);
    p = SinDeg(90 * per);
    // A quadratic Bezier from (x1, y1) to (x2, y2), pulled towards (mx, my) and expanded in p. At
    // p 0 it gives x1, at p 1 it gives x2, and at p 0.5 it gives (x1 + 2·mx + x2)/4.
    x = (x2 - 2 * mx + x1) * p * p + 2 * (mx - x1) * p + x1;
    y = (y2 - 2 * my + y1) * p * p + 2 * (my - y1) * p + y1;
    // Over the hop the icon fades from 1 to 0, grows from scale 0 to 1 and turns one full circle.
    a = std::max(0.f, CosDeg(90 * per));
    s = SinDeg(90 * per);
    r = 360 * SinDeg(90 * per);
}

void TSummaryObj::Destroy() {
    if (!SummaryObjects) return;
    auto& list = *SummaryObjects;
    // shared_from_this needs the icon to be owned by a shared_ptr, which Add provides; an icon no
    // longer in the list is left alone.
    auto it = std::find(list.begin(), list.end(), shared_from_this());
    if (it != list.end()) list.erase(it);
}

void TSummaryObj::ClearAll() { SummaryObjects = std::make_shared<std::vector<TSummaryObjPtr>>(); }

void TSummaryObj::DrawAll() {
    if (!SummaryObjects) return;
    // A copy: icons that have landed take themselves out of the list.
    const std::vector<TSummaryObjPtr> pass = *SummaryObjects;
    for (const auto& o : pass) {
        o->update();
        o->draw();
    }
}

// The hop lands 64 to 100 pixels to a random side and 16 to 48 pixels below the start. The control
// point lies 40 to 60 percent of the way across and 32 to 64 pixels above the start, which gives
// an arc. Example: from (100, 200) going right, x2 180, y2 230, mx 140, my 152.
TSummaryObjPtr TSummaryObj::Add(int32_t n, float x, float y, int32_t delay) {
    if (!SummaryObjects) ClearAll();
    auto o = std::make_shared<TSummaryObj>();
    const float side = plat::RandInt(0, 1) ? 1.f : -1.f;
    o->n = n;
    o->x = o->x1 = x;
    o->y = o->y1 = y;
    o->x2 = x + side * float(plat::RandInt(64, 100));
    o->y2 = y + float(plat::RandInt(16, 48));
    o->mx = o->x1 + (o->x2 - o->x1) * plat::RandFloat(0.4f, 0.6f);
    o->my = o->y1 - float(plat::RandInt(32, 64));
    o->s = 1;
    o->a = 1;
    o->r = 0;
    // With delay 0, timex stays 0 and the icon starts at once; otherwise it waits delay
    // milliseconds.
    if (delay != 0) o->timex = plat::Millisecs() + delay;
    SummaryObjects->push_back(o);
    return o;
}

// ---------------------------------------------------------------- both summaries

void TSummaryPanel::_drawBack() {
    // The game screen is redrawn under the panel every frame; once RunUntilGone clears caller,
    // nothing is drawn here.
    if (caller) caller->draw();
}

void TSummaryPanel::_drawBackFade() { DrawSummaryVeil(alpha); }

void TSummaryPanel::UpdatePanelDrop() {
    // Layer-0 screen elements fade with the summary.
    SetLayerAlpha(0, alpha);
    // showPer is brought towards dShowPer with a step of 0.025·FrameDelta. BounceOffset turns it
    // into the vertical offset applied both to the panel picture and to the layer-0 elements.
    ApproachValue(showPer, dShowPer, 0.025f * FrameDelta);
    const float b = BounceOffset(showPer, -256, 5);
    CurrX = NormalX;
    CurrY = NormalY + b;
    UpdateLayerXYByData(0, 0, b);
}

void TSummaryPanel::DrawPanelPicture() {
    SetDrawDefaults();
    plat::SetAlpha(alpha);
    DrawImg(panel, CurrX, CurrY);
}

void TSummaryPanel::RunUntilGone(const std::function<void()>& ok) {
    runModal(
        [this, &ok] {
            // Escape and Enter go on as OK does: a summary has no other answer.
            const bool key = ReadAnswerKey() != NoAnswerKey;
            // OK is accepted only when the summary is fully opaque and the drop is at rest, so a
            // click during the entrance is ignored. The answer key is still read on every frame.
            if (alpha == 1 && showPer == 1 && (isButtonClicked("OK") || key)) ok();
        },
        [this] { return (alpha == 0 && dAlpha == 0) || isFadedOut(); });
    // Cleared so that _drawBack draws nothing until the next mainloop sets a screen.
    caller = nullptr;
}

// ---------------------------------------------------------------- match-3 summary

void TM3Summary::Setup() {
    panel = LoadImgHandled(DataRoot + "gfx/gui/M3Summary/panel.png", 255, 300);
    LoadScreenElements("gfx/gui/m3Summary/M3Summary-Elements.dat", 1, 1);
    // The three hop icons get centred handles, so each icon turns and scales about its middle.
    for (size_t i = 0; i < SummaryIcons.size(); i++) {
        SummaryIcons[i] = LoadImg(DataRoot + kSummaryIconPaths[i]);
        MidHandleImg(SummaryIcons[i]);
    }
    heroImg[0] = LoadImgHandled(DataRoot + "gfx/gui/M3Summary/hero-0.png", 618, 193);
    heroImg[1] = LoadImgHandled(DataRoot + "gfx/gui/M3Summary/hero-1.png", -107, 180);
    TotalFont = GetFont(DataRoot + "gfx/fonts/font.ttf", 32);
    NormalFont = GetFont(DataRoot + "gfx/fonts/font.ttf", 32);
}

void TM3Summary::_prepareSelf() {
    StartShowing();
    tAlpha = dtAlpha = 0;
    // Off screen: both heroes are uploaded now, not on their first visible frame.
    SetDrawDefaults();
    DrawImg(heroImg[0], -1000, -1000);
    DrawImg(heroImg[1], -1000, -1000);
    // heroN starts at -1, so the first summary shows hero 0 and later ones alternate: 1, 0, 1 and
    // so on.
    heroN = (heroN + 1) % 2;
    // Counting waits again for the delay that _prepareCoins sets.
    CountingStart = 0;
}

void TM3Summary::_prepareCaptions() {
    // The win banner would rest under the panel's own title: one title only.
    myCaptions.clear();
    for (const auto& c : Captions)
        if (!std::dynamic_pointer_cast<TWinCaption>(c)) myCaptions.push_back(c);
    // The remaining captions now belong to this summary and are drawn through myCaptions.
    Captions.clear();
}

void TM3Summary::_prepareCoins() {
    // Icons left over from an earlier summary or from the shop are dropped.
    TSummaryObj::ClearAll();
    // Counting starts two seconds from now, and Generate also waits for this time.
    ShowTime = plat::Millisecs() + 2000;
}

void TM3Summary::_prepareScore() {
    // With no profile, the shown money starts from 0 and nothing is written.
    const int32_t money = ActProfile ? ActProfile->Score : 0;
    int32_t tiles = 0, moves = 0, levelScore = 0;
    if (level) {
        tiles = level->TilesCounter;
        moves = level->Moves;
        levelScore = level->Score;
    } else {
        plat::DebugLog("M3Summary: no level to sum up");
    }
    // Each counted tile adds 1 and each move adds 2. Example: money 500, 40 tiles, 10 moves and
    // level score 300 give bonus 60, total 360 and RealTotal 860, and the profile is set to 560.
    const int32_t bonus = int32_t(float(tiles) * 1 + float(moves) * 2);
    const int32_t total = bonus + levelScore;
    // RealTotal only caps the shown total. The counters hand over 2 per move and 1 per tile, so
    // ShowTotal ends at money + bonus (560 in the example).
    RealTotal = money + total;
    ShowMoves = float(moves);
    ShowTiles = float(tiles);
    ShowTotal = float(money);
    if (ActProfile) {
        // Only the bonus is added to the money; the level score goes into the level record
        // together with the bonus.
        ActProfile->Score = money + bonus;
        ActProfile->Update_LevelData_Won(total, level);
    }
}

void TM3Summary::prepare() {
    _prepareSelf();
    _prepareCaptions();
    _prepareCoins();
    // The reward is written here, before the first frame, so it does not depend on how the summary
    // is closed.
    _prepareScore();
    _updateShow();   // the panel and its button start above their place
    _prepareEntrance();
}

void TM3Summary::_updateShow() {
    UpdatePanelDrop();
    // The heroes fade in only once the drop has come to rest at its target.
    if (showPer == 1 && dShowPer == 1) dtAlpha = 1;
}

void TM3Summary::_updateTAlpha() { ApproachValue(tAlpha, dtAlpha, 0.05f * FrameDelta); }

void TM3Summary::_updateShowEffect() {
    // Nothing counts until ShowTime passes; after that, CountingStart stays 1 for the rest of this
    // summary.
    if (!CountingStart) {
        if (plat::Millisecs() > ShowTime) CountingStart = 1;
        return;
    }
    // The total grows by exactly what the counters give up, so a long last
    // frame cannot show more money than the player has.
    if (ShowMoves != 0) {
        // Moves drain first, one per frame at FrameDelta 1, each adding 2. Taking the smaller of
        // the remainder and FrameDelta brings the counter exactly to 0, which the != 0 tests rely
        // on.
        const float step = std::min(ShowMoves, FrameDelta);
        ShowMoves -= step;
        ShowTotal = std::min(float(RealTotal), ShowTotal + 2 * step);
        Generate();
    } else if (ShowTiles != 0) {
        const float step = std::min(ShowTiles, FrameDelta);
        ShowTiles -= step;
        ShowTotal = std::min(float(RealTotal), ShowTotal + step);
        Generate();
    }
}

void TM3Summary::Generate() {
    const int32_t now = plat::Millisecs();
    // ShowTime doubles as a throttle: at most one icon every 100 ms, and none before the starting
    // delay.
    if (now < ShowTime) return;
    ShowTime = now + 100;
    // A coin rises from the moves figure while moves drain, and then a tile rises from the tiles
    // figure.
    if (ShowMoves != 0)
        TSummaryObj::Add(0, float(MovesDimX + 48), float(MovesDimY + 24), 0);
    else if (ShowTiles != 0)
        TSummaryObj::Add(1, float(TilesDimX + 48), float(TilesDimY + 24), 0);
}

void TM3Summary::update() {
    frameUpdate();
    _updateShow();
    _updateAlpha();
    _updateTAlpha();
    _updateShowEffect();
    _updateGui();
    _updateFade();
}

void TM3Summary::_DrawInfoText(const std::string& text, float x, float y, int r, int g, int b) {
    DrawPlainText(text, x, y, r, g, b, alpha);
    plat::SetColor(255, 255, 255);
}

void TM3Summary::_drawPanel() {
    DrawPanelPicture();
    // heroN is -1 before the first prepare, and then no hero is drawn.
    if (heroN >= 0 && heroN < 2) {
        plat::SetAlpha(tAlpha);
        const float s = SinDeg(90 * tAlpha);
        // As tAlpha goes from 0 to 1, hero 0 slides right from x 256 to 512 and hero 1 slides left
        // from 768 to 512, so both rest at the same spot.
        const float hx = heroN == 0 ? 256 + 256 * s : 768 - 256 * s;
        DrawImg(heroImg[size_t(heroN)], hx, 384);
    }
    plat::SetAlpha(1);
}

void TM3Summary::_drawData() {
    // b is the drop offset, so the figures travel with the panel.
    const float b = CurrY - NormalY;
    plat::SetFont(NormalFont);
    // Moves and tiles are truncated while they drain; the total is rounded.
    _DrawInfoText(std::to_string(int32_t(ShowMoves)), 590, 260 + b, 69, 49, 41);
    _DrawInfoText(std::to_string(int32_t(ShowTiles)), 590, 330 + b, 69, 49, 41);
    plat::SetFont(TotalFont);
    _DrawInfoText(std::to_string(std::lround(ShowTotal)), 590, 400 + b, 69, 49, 41);
}

void TM3Summary::_drawEffects() { TSummaryObj::DrawAll(); }

void TM3Summary::draw() {
    _drawBack();
    _drawBackFade();
    _drawPanel();
    _drawData();
    _drawElementsLayer(0, 0);
    UpdateDrawCaptions(&myCaptions);
    // Icons are drawn after everything except the fade, so they fly over the panel and the
    // captions.
    _drawEffects();
    SetDrawDefaults();
    _drawFade();
}

// OK only starts the fade-out; RunUntilGone ends the loop when the fade completes.
void TM3Summary::goOk() { dFade = 1; }

int32_t TM3Summary::mainloop(TEkran* game, const std::shared_ptr<TM3Level>& won) {
    caller = game;
    level = won;
    prepare();
    RunUntilGone([this] { goOk(); });
    return 0;
}

// ---------------------------------------------------------------- gunfight summary

void TGMSummary::Setup() {
    panel = LoadImg(DataRoot + "gfx/gui/gmSummary/panel.png");
    MidHandleImg(panel);
    infoFont = GetFont(DataRoot + "gfx/fonts/font.ttf", 32);
    infoBigFont = GetFont(DataRoot + "gfx/fonts/font.ttf", 32);
    LoadScreenElements("gfx/gui/gmSummary/GMSummary-Elements.dat", 1, 1);
}

void TGMSummary::prepare() {
    DropAnswerKeys();
    StartShowing();
    // These figures are shown as they are; nothing counts them up.
    ShowShots = fight.Shots;
    ShowBanditsShow = fight.GnomesShowed;
    showBanditsMissed = fight.GnomesMissed;
    ShowScores = fight.Score;
    // The reward for winning: the fight's score, paid once, on top of the
    // money each hit already paid during the fight.
    if (ActProfile) {
        ActProfile->Score += ShowScores;
        ActProfile->Update_LevelData_Won(ShowScores, fight.level);
    }
    if (GlobalSnd) GlobalSnd->ShowUp();
    // The panel is placed at the start of its drop before the first frame.
    _updateShow();
    _prepareDraw();
    _prepareDelta();
}

void TGMSummary::_updateShow() { UpdatePanelDrop(); }

void TGMSummary::update() {
    frameUpdate();
    _updateShow();
    _updateAlpha();
    _updateFade();
    _updateGui();
}

void TGMSummary::_drawPanel() {
    DrawPanelPicture();
    plat::SetAlpha(1);
}

void TGMSummary::_drawWyniki() {
    const float b = CurrY - NormalY;
    plat::SetFont(infoFont);
    _drawMyText(std::to_string(ShowShots), 610, 350 + b, 69, 49, 41);
    _drawMyText(std::to_string(ShowBanditsShow), 610, 390 + b, 69, 49, 41);
    _drawMyText(std::to_string(showBanditsMissed), 610, 430 + b, 69, 49, 41);
    plat::SetFont(infoBigFont);
    _drawMyText(std::to_string(ShowScores), 610, 470 + b, 69, 49, 41);
    plat::SetColor(255, 255, 255);
}

void TGMSummary::draw() {
    _drawBack();
    _drawBackFade();
    _drawPanel();
    _drawWyniki();
    _drawElementsLayer(0, 0);
    SetDrawDefaults();
    _drawFade();
}

int32_t TGMSummary::mainloop(TEkran* game, const TGunFightResult& result) {
    caller = game;
    fight = result;
    prepare();
    RunUntilGone([this] {
        dFade = 1;
        if (GlobalSnd) GlobalSnd->HideDown();
    });
    // The fight's level is released, so the summary keeps no hold on it until its next run.
    fight.level.reset();
    return 0;
}
