/*
 * Runs the tutorial tips: one active tip per profile, shown over the one screen it started on.
 * SetupTips fills Tips so that each tip sits at its id. Each frame, CheckTips either updates the
 * active tip or scans ids upward for the first unseen tip whose CheckShow holds, and DrawTip draws
 * only the active tip on that same screen. A started tip goes through Reset and Show, then waits
 * OnTime milliseconds. It then runs Action once, fades in, and steps through its talks on clicks.
 * After the last talk fades out, the tip fades out and EndTip clears ActTip. TipHosts callbacks
 * supply the board, level, move count and host screens, and neutral defaults stand in when a
 * callback is unset.
 */
#include "story/screen/tips.h"

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/timing.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "platform/platform.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "story/dialogs.h"
#include "ui/screen.h"

TTipHosts TipHosts;
TTxtFilePtr TutorialTexts;
TImgPtr ArrowImage;
std::array<TTipPtr, kTipSlots> Tips;
TEkran* TipScreen = nullptr;

namespace {

// Resetting the Screens layer drops the active tip, every tip, the shared text and arrow, and the
// host callbacks.
const TStateReset kStateReset{StateLayer::Screens, [] {
                                  if (ActProfile) ActProfile->ActTip.reset();
                                  Tips = {};
                                  TutorialTexts.reset();
                                  ArrowImage.reset();
                                  TipScreen = nullptr;
                                  TipHosts = {};
                              }};

// The guides: Old Jeb for the map, the store, the gunfights and the warnings;
// Dusty for the boards and the scenes.
constexpr int32_t kJeb = 4;
constexpr int32_t kDusty = 5;

// A missing callback gives null or 0, so tips that depend on it never pass their conditions.
std::shared_ptr<TM3Game> Board() {
    return TipHosts.board ? TipHosts.board() : nullptr;
}
std::shared_ptr<TM3Level> M3Level() {
    return TipHosts.m3Level ? TipHosts.m3Level() : nullptr;
}
int32_t InGameMoves() {
    return TipHosts.inGameMoves ? TipHosts.inGameMoves() : 0;
}

void ClearMousePresses() {
    if (Mouse) Mouse->clear();
}

// No chain may be drawn on the board while a tip talks.
void ClearBoardChain() {
    if (auto b = Board()) b->_CONTROL_CHAIN_CLEAR();
}

// An image with zero width or height counts as missing too.
bool ImageMissing(const TImgPtr& img) {
    return !img || ImgWidth(img) <= 0 || ImgHeight(img) <= 0;
}

}  // namespace

// A kind hosts the screen only when the callback returns that very screen object. TipHost::None
// never hosts any screen.
bool IsTipHost(TipHost kind, const TEkran& screen) {
    if (kind == TipHost::None || !TipHosts.screen) return false;
    return TipHosts.screen(kind) == &screen;
}

// ------------------------------------------------------------------ TArrow

void TArrow::update() {
    // per steps toward dPer, and on reaching it the target flips between 0 and 1. At FrameDelta 1
    // each sweep takes 20 frames.
    ApproachValue(per, dPer, 0.05f * FrameDelta);
    if (per == dPer) dPer = dPer == 0 ? 1.0f : 0.0f;
}

void TArrow::draw(float a) {
    if (!ArrowImage) return;
    // p runs from 0 to 1. The x scale grows from 0.75 to 1 while the y scale uses cosine and
    // shrinks from 1 to 0.75, so the arrow squashes as it bobs.
    const float p = SinDeg(90 * per);
    plat::SetScale(0.75f + 0.25f * p, 0.75f + 0.25f * CosDeg(90 * per));
    plat::SetRotation(rot);
    plat::SetBlend(plat::ALPHABLEND);
    // The arrow moves up to 30 pixels along angle rot+90; for rot 0 that is straight down the +y
    // axis.
    const float px = float(x) + 30 * CosDeg(rot + 90) * p;
    const float py = float(y) + 30 * SinDeg(rot + 90) * p;
    // A fixed dark shadow, whatever colour was left by earlier drawing.
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(a * 0.5f);
    // The shadow sits 2 pixels right and down, at half the tip's alpha.
    DrawImg(ArrowImage, px + 2, py + 2);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(a);
    DrawImg(ArrowImage, px, py);
}

// ------------------------------------------------------------------ TTip

TTip::TTip(int32_t tipId, int32_t hero, TipHost screen, int32_t level)
    : id(tipId), heroId(hero), OnLevel(level), OnScreen(screen) {
    // Hero may be null for an unknown id; Problem reports that case.
    Hero = GetDialogHero(hero);
}

// Asked when the tip is about to start, since pictures may still have been
// waiting in the loading queue when the tips were made.
std::string TTip::Problem() const {
    if (!Hero) return "hero " + std::to_string(heroId) + " is not in data/heroes.txt";
    if (ImageMissing(Hero->img))
        return "the picture of hero " + std::to_string(heroId) + " (" + Hero->url + ") is missing";
    if (!arrows.empty() && ImageMissing(ArrowImage))
        return "the arrow picture gfx/gui/tutorial/arrow.png is missing";
    return "";
}

bool TTip::CanShow() {
    const std::string why = Problem();
    if (why.empty()) return true;
    // reported keeps the log to one line per tip.
    if (!reported) plat::DebugLog("tip " + std::to_string(id) + " is skipped: " + why);
    reported = true;
    return false;
}

void TTip::AddArrow(int32_t ax, int32_t ay, float rotation) {
    auto a = std::make_shared<TArrow>();
    a->x = ax;
    a->y = ay;
    a->rot = rotation;
    arrows.push_back(a);
}

void TTip::AddTalk(int32_t line) {
    Talk.push_back(NewDialogTalk(GetTxtLine(TutorialTexts, line)));
}

void TTip::_drawArrows() {
    for (auto& a : arrows) a->draw(alpha);
    SetDrawDefaults();
}

void TTip::_drawAtLeft() {
    const float x = Hero->PosX(kSideLeft, alpha), y = Hero->PosY(kSideLeft);
    Hero->DrawAt(x, y, kSideLeft, alpha);
    if (!Talk.empty()) Talk[size_t(ActTalk)]->draw(x, y, kSideLeft);
}

void TTip::_drawAtRight() {
    const float x = Hero->PosX(kSideRight, alpha), y = Hero->PosY(kSideRight);
    Hero->DrawAt(x, y, kSideRight, alpha);
    if (!Talk.empty()) Talk[size_t(ActTalk)]->draw(x, y, kSideRight);
}

void TTip::_drawHero() {
    if (!Hero) return;
    if (AtLeft)
        _drawAtLeft();
    else
        _drawAtRight();
    SetDrawDefaults();
}

void TTip::draw(TEkran& screen) {
    TipScreen = &screen;
    // Nothing is drawn until the OnTime delay set by Show has passed.
    if (plat::Millisecs() < Time) return;
    _drawArrows();
    _drawHero();
}

void TTip::_updateAlpha() {
    ApproachValue(alpha, dAlpha, 0.05f * FrameDelta);
}

void TTip::_updateTalks() {
    if (Talk.empty()) return;
    auto& talk = Talk[size_t(ActTalk)];
    // A click moves on only when the current talk is fully shown and the tip does not lock
    // clicking. The wrong-clicks tip locks clicking, so it leaves only through CheckHide.
    if (talk->alpha == 1 && talk->dAlpha == 1 && Mouse && Mouse->leftPressed && !lockClicking) {
        NextTalk();
        ClearMousePresses();
    }
    auto& now = Talk[size_t(ActTalk)];
    ApproachValue(now->alpha, now->dAlpha, 0.05f * FrameDelta);
    // When the last talk has faded out, the whole tip starts fading out.
    if (ActTalk == int32_t(Talk.size()) - 1 && now->alpha == 0 && now->dAlpha == 0) Hide();
}

void TTip::update(TEkran& screen) {
    TipScreen = &screen;
    if (plat::Millisecs() < Time) return;
    // Action runs once per Reset, on the first update after the delay.
    if (!Started) {
        Started = 1;
        Action();
    }
    _updateAlpha();
    _updateTalks();
    // The arrows bob here rather than while drawing, so a frozen screen drawn
    // behind a pop-up keeps them still.
    for (auto& a : arrows) a->update();
    // On the match-3 host, any chain on the board is cleared every frame while the tip runs.
    if (IsTipHost(TipHost::Match3, screen)) ClearBoardChain();
    // The tip ends after it has fully faded out; EndTip may drop ActTip.
    if (alpha == 0 && dAlpha == 0) {
        EndTip();
        return;
    }
    // CheckHide is asked only while the tip is fully shown.
    if (alpha == 1 && CheckHide()) Hide();
}

bool TTip::CheckShowConditions() {
    return true;
}

bool TTip::CheckShow(TEkran& screen) {
    if (!CheckShowConditions()) return false;
    // An OnLevel of 0 matches any level.
    if (OnLevel != 0 && (!ActProfile || ActProfile->levelId != OnLevel)) return false;
    return IsTipHost(OnScreen, screen);
}

bool TTip::CheckHide() {
    return false;
}

void TTip::NextTalk() {
    auto& talk = Talk[size_t(ActTalk)];
    // On the last talk, only a fully shown talk is told to fade out.
    if (ActTalk == int32_t(Talk.size()) - 1) {
        if (talk->alpha == 1) talk->dAlpha = 0;
        return;
    }
    ++ActTalk;
    // Later talks appear at full alpha at once, without a fade-in.
    Talk[size_t(ActTalk)]->alpha = Talk[size_t(ActTalk)]->dAlpha = 1;
}

void TTip::Hide() {
    dAlpha = 0;
}

void TTip::Action() {}

void TTip::ShowMy() {}

void TTip::Show() {
    dAlpha = 1;
    // The show is delayed by OnTime milliseconds from now.
    Time = plat::Millisecs() + OnTime;
    ClearMousePresses();
    ClearBoardChain();
    // Only the first talk fades in.
    if (!Talk.empty()) Talk[0]->dAlpha = 1;
    ShowMy();
}

void TTip::EndTip() {
    // ActTip is cleared only if this tip is still the active one, so a tip that ends late does not
    // drop a newer one.
    if (ActProfile && ActProfile->ActTip.get() == this) ActProfile->ActTip.reset();
}

// Puts the tip back to its start, with arrows rising from 0 and talks reset, then shows it again.
void TTip::Reset() {
    alpha = 0;
    ActTalk = 0;
    Started = 0;
    for (auto& a : arrows) {
        a->per = 0;
        a->dPer = 1;
    }
    for (auto& t : Talk) t->Reset();
    Show();
}

// ------------------------------------------------------------------ the tips

namespace {

class THiddenObjectTip1 : public TTip {
public:
    // Shows after a 2000 ms delay, on level 1.
    THiddenObjectTip1() : TTip(0, kDusty, TipHost::HiddenObject, 1) {
        OnTime = 2000;
        AddTalk(3);
    }
};

class THiddenObjectTip2 : public TTip {
public:
    THiddenObjectTip2() : TTip(1, kDusty, TipHost::HiddenObject, 1) {
        AddTalk(4);
        AddArrow(930, 650, 0);
    }
    // Waits until tip 0 has been counted as seen. Because the scan tries lower ids first, tip 0 is
    // always tried before this one.
    bool CheckShowConditions() override { return ActProfile && ActProfile->bylTutorial[0] != 0; }
};

class TAboutMatchingTip : public TTip {
public:
    TAboutMatchingTip() : TTip(2, kDusty, TipHost::Match3, 2) { AddTalk(9); }
    // Points out a chain the first board is built to have.
    void Action() override {
        // The hint is shown only when the host supplies forceHint.
        if (TipHosts.forceHint)
            TipHosts.forceHint(
                {{0, 8}, {0, 9}, {1, 9}, {2, 8}, {2, 7}, {3, 6}, {4, 6}, {5, 5}, {4, 4}});
    }
    // The bubble hides part of that chain and the hint may have gone out while
    // the player read: it is traced again once the board is in the clear.
    void EndTip() override {
        // The hint is traced again after the tip has ended.
        TTip::EndTip();
        Action();
    }
};

class TAboutBoardPowerUps : public TTip {
public:
    TAboutBoardPowerUps() : TTip(3, kDusty, TipHost::Match3, 0) { AddTalk(19); }
    bool CheckShowConditions() override {
        auto b = Board();
        return b && b->EXIST_BoardPowerUp != 0;
    }
};

class TAboutMoves : public TTip {
public:
    TAboutMoves() : TTip(4, kDusty, TipHost::Match3, 3) {
        AddTalk(16);
        AddArrow(200, 140, 180);
    }
    bool CheckShowConditions() override {
        auto l = M3Level();
        // On level 3, this tip waits for at least 5 matches.
        return l && l->MatchesDone >= 5;
    }
};

class TAboutClearingBrownTiles : public TTip {
public:
    TAboutClearingBrownTiles() : TTip(5, kDusty, TipHost::Match3, 2) {
        OnTime = 250;
        AddTalk(13);
    }
    bool CheckShowConditions() override { return InGameMoves() > 4; }
};

// A tip with nothing but its words, on one level.
class TLevelTip : public TTip {
public:
    TLevelTip(int32_t tipId, int32_t hero, int32_t atLeft, TipHost screen, int32_t level,
              int32_t line)
        : TTip(tipId, hero, screen, level) {
        AtLeft = atLeft;
        AddTalk(line);
    }
};

class TAboutDownPowerUps : public TLevelTip {
public:
    TAboutDownPowerUps() : TLevelTip(10, kDusty, 0, TipHost::Match3, 3, 30) {
        // The four arrows share x positions with the stock-tip buttons.
        for (int32_t x : {330, 450, 565, 685}) AddArrow(x, 670, 0);
    }
};

class TMapShopInfo : public TLevelTip {
public:
    TMapShopInfo() : TLevelTip(12, kJeb, 1, TipHost::Map, 3, 62) { AddArrow(512, 630, 0); }
};

// A board tool in stock, plain or upgraded, with an arrow at its button.
class TPowerUpStockTip : public TTip {
public:
    TPowerUpStockTip(int32_t tipId, int32_t tool, bool upgraded, int32_t line, int32_t buttonX)
        : TTip(tipId, kDusty, TipHost::Match3, 0), tool_(size_t(tool)), upgraded_(upgraded) {
        AddTalk(line);
        AddArrow(buttonX, 670, 0);
    }
    bool CheckShowConditions() override {
        // Both checks use the same tool index. For example, tool 1 plain shows when PowerUps[1] is
        // nonzero and PowerUpLevel[1] is 0.
        if (!ActProfile || ActProfile->PowerUps[tool_] == 0) return false;
        return (ActProfile->PowerUpLevel[tool_] != 0) == upgraded_;
    }

private:
    size_t tool_;
    bool upgraded_;
};

class TShopTip : public TTip {
public:
    TShopTip() : TTip(21, kJeb, TipHost::Shop, 0) {
        AddTalk(67);
        AddTalk(68);
    }
};

class TAboutMoneyTip : public TTip {
public:
    TAboutMoneyTip() : TTip(24, kJeb, TipHost::Match3, 4) { AddTalk(74); }
    bool CheckShowConditions() override { return InGameMoves() > 4; }
};

class TAbout5MovesLeftTip : public TTip {
public:
    TAbout5MovesLeftTip() : TTip(25, kJeb, TipHost::Match3, 0) { AddTalk(75); }
    bool CheckShowConditions() override {
        auto l = M3Level();
        return l && l->Moves <= 5;
    }
};

class TAfterLosingTip : public TTip {
public:
    TAfterLosingTip() : TTip(26, kJeb, TipHost::Map, 0) {
        AddTalk(76);
        AddArrow(512, 630, 0);
    }
    bool CheckShowConditions() override { return MapScreen && MapScreen->JustLoseLevel; }
    // The loss is told: the map must not start the tip over on its next frame.
    void ShowMy() override {
        if (MapScreen) MapScreen->JustLoseLevel = 0;
    }
};

}  // namespace

TWrongClicksTip::TWrongClicksTip() : TTip(23, kJeb, TipHost::HiddenObject, 0) {
    lockClicking = 1;
    AddTalk(73);
}

bool TWrongClicksTip::CheckHide() {
    // The 5 seconds are counted from Show, so they include any OnTime delay.
    return plat::Millisecs() > WaitTime;
}

void TWrongClicksTip::ShowMy() {
    WaitTime = plat::Millisecs() + 5000;
}

// ------------------------------------------------------------------ the tip list

void SetupTips() {
    TutorialTexts = LoadTxtFile(DataRoot + "txt/#LANG#/tutorial.txt");
    ArrowImage = LoadImg(DataRoot + "gfx/gui/tutorial/arrow.png");
    MidHandleImg(ArrowImage);
    // Slots that no tip fills stay null, and TryStartTip skips them.
    Tips = {};
    const std::array<TTipPtr, kTipCount> made = {
        std::make_shared<THiddenObjectTip1>(),
        std::make_shared<THiddenObjectTip2>(),
        std::make_shared<TAboutMatchingTip>(),
        std::make_shared<TAboutBoardPowerUps>(),
        std::make_shared<TAboutMoves>(),
        std::make_shared<TAboutClearingBrownTiles>(),
        std::make_shared<TLevelTip>(6, kDusty, 0, TipHost::Match3, 6, 22),
        std::make_shared<TLevelTip>(7, kDusty, 0, TipHost::Match3, 9, 24),
        std::make_shared<TLevelTip>(8, kDusty, 1, TipHost::Match3, 16, 26),
        std::make_shared<TLevelTip>(9, kDusty, 1, TipHost::Match3, 14, 28),
        std::make_shared<TAboutDownPowerUps>(),
        std::make_shared<TLevelTip>(11, kJeb, 1, TipHost::Map, 0, 60),
        std::make_shared<TMapShopInfo>(),
        std::make_shared<TPowerUpStockTip>(13, 0, false, 32, 330),
        std::make_shared<TPowerUpStockTip>(14, 0, true, 35, 330),
        std::make_shared<TPowerUpStockTip>(15, 1, false, 37, 450),
        std::make_shared<TPowerUpStockTip>(16, 1, true, 39, 450),
        std::make_shared<TPowerUpStockTip>(17, 2, false, 41, 565),
        std::make_shared<TPowerUpStockTip>(18, 2, true, 43, 565),
        std::make_shared<TPowerUpStockTip>(19, 3, false, 45, 685),
        std::make_shared<TPowerUpStockTip>(20, 3, true, 47, 685),
        std::make_shared<TShopTip>(),
        std::make_shared<TLevelTip>(22, kJeb, 1, TipHost::Gunfight, 0, 52),
        std::make_shared<TWrongClicksTip>(),
        std::make_shared<TAboutMoneyTip>(),
        std::make_shared<TAbout5MovesLeftTip>(),
        std::make_shared<TAfterLosingTip>(),
    };
    // Each tip lands at its own id, so the order of the list above does not matter.
    for (const auto& t : made) Tips[size_t(t->id)] = t;
}

void CheckTips(TEkran& screen) {
    if (!ActProfile) return;
    // A loss is news only on the map the player comes back to: once a board
    // or a scene is played again the map must not tell of it after a win.
    if (MapScreen && MapScreen->JustLoseLevel && !IsTipHost(TipHost::Map, screen))
        MapScreen->JustLoseLevel = 0;
    if (auto& tip = ActProfile->ActTip) {
        // A tip is about the screen it started over; once the player has
        // left that screen it has nothing more to say.
        if (TipScreen != &screen) {
            tip->alpha = tip->dAlpha = 0;
            tip.reset();
        } else {
            tip->update(screen);
            return;
        }
    }
    // Ids are tried in ascending order and the first tip that starts ends the scan, so lower ids
    // win.
    for (int32_t id = 0; id < kTipSlots; ++id) {
        if (ActProfile->bylTutorial[size_t(id)] != 0) continue;
        if (TryStartTip(id, screen)) return;
    }
}

bool TryStartTip(int32_t id, TEkran& screen) {
    if (id < 0 || id >= kTipSlots || !ActProfile) return false;
    const TTipPtr& tip = Tips[size_t(id)];
    // A tip whose conditions fail stays unseen and is tried again on a later frame.
    if (!tip || !tip->CheckShow(screen)) return false;
    ActProfile->bylTutorial[size_t(id)] = 1;
    // Counted as seen, so the scan moves on to the next tip.
    if (!tip->CanShow()) return false;
    ActProfile->ActTip = tip;
    TipScreen = &screen;
    tip->Reset();
    return true;
}

void ForceTip(int32_t n, TEkran& screen) {
    // Neither CheckShow nor the seen flag is consulted or set here, and any active tip is
    // replaced.
    if (n < 0 || n >= kTipSlots || !ActProfile) return;
    const TTipPtr& tip = Tips[size_t(n)];
    if (!tip || !tip->CanShow()) return;
    ActProfile->ActTip = tip;
    TipScreen = &screen;
    tip->Reset();
}

void DrawTip(TEkran& screen) {
    // A tip is drawn only on the screen it last updated or started on.
    if (!ActProfile || !ActProfile->ActTip || TipScreen != &screen) return;
    ActProfile->ActTip->draw(screen);
}
