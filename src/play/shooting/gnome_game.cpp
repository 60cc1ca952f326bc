/*
 * Runs the gunfight screen from the moment a fight is handed over to the moment it is left.
 * SetLevel wires the level's Hit, Fired and Won hooks back to this screen, and these hooks are the
 * only path by which the level changes the money or ends the fight. mainloop refuses a missing
 * level; otherwise prepare sets up the visit and runUntilLeft repeats update, draw and
 * _controlStep. update moves State from Dialog to Begin to Fight to Won. Dialog waits for the
 * fade, Begin waits 1500 ms and for any tip, Fight runs the level on a 100-ms tick, and Won waits
 * 2000 ms before the summary and the next screen.
 */
#include "core/program_state.h"
#include "play/shooting/gnome_game.h"

#include <algorithm>
#include <cmath>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/mathutil.h"
#include "core/sound.h"
#include "core/timing.h"
#include "progression/screen/caption.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/summary.h"
#include "progression/screen/tip_hooks.h"
#include "ui/elements.h"
#include "ui/text.h"

TGnomeGamePtr GnomeGame;
TGnomeGameHooks GnomeGameHooks;

// When the LevelScreens layer resets, the screen and the hooks that the app filled in are both
// dropped.
const TStateReset kStateReset{StateLayer::LevelScreens, [] {
    GnomeGame.reset();
    GnomeGameHooks = {};
}};

namespace {

// A hit adds this to both the level's score and the profile's money, while a shot received takes
// kShotMoney from the profile only.
constexpr int32_t kHitMoney = 100;
constexpr int32_t kShotMoney = 5;
// Where the money-lost sign appears: over the money on the top panel.
constexpr float kCashDownX = 820, kCashDownY = 55;

// The level id used to pick the story dialog, or 0 without a profile.
int32_t ProfileLevel() { return ActProfile ? ActProfile->levelId : 0; }

}  // namespace

// ------------------------------------------------------------------ revolvers

void TGnomePistol::update() {
    _updatePer();
    _updateAdRotPer();
    _updateDrawData();
    _updateFire();
}

void TGnomePistol::Draw() { DrawPicture(); }

void TGnomePistol::Rotate(int delay) {
    dp = 1;
    time = plat::Millisecs() + delay;
}

void TGnomePistol::ShowUp() {
    dp = 1;
    if (GlobalSnd) GlobalSnd->Rolling();
}

// The particle package is not set here; _preparePistols hands it over afterwards.
TGnomePistolPtr CreateGnomePistol(int n, float x, float y) {
    auto p = std::make_shared<TGnomePistol>();
    p->n = n;
    p->x = x;
    p->y = y;
    return p;
}

// ------------------------------------------------------------------ set-up

TGnomeGame::~TGnomeGame() {
    // The level's hooks capture this screen's pointer, so clearing them keeps a level that
    // outlives the screen from calling into it.
    if (Level) Level->hooks = {};
}

void TGnomeGame::Setup() {
    LoadPistolImages();
    package = CreateParticlePackage(1000);
    panel[0] = LoadImgHandled(DataRoot + "gfx/gui/GnomeGame/panel-up.png", 436, 0);
    ShotsFont = GetFont(DataRoot + "gfx/fonts/font.ttf", 24);
    LoadScreenElements("gfx/gui/GnomeGame/GnomeGame-Elements.dat", 0, 0);
}

void TGnomeGame::SetLevel(const TGnomeLevelPtr& level) {
    // The previous level is unhooked for the same reason. The target is dropped because it may
    // belong to that level.
    if (Level) Level->hooks = {};
    Level = level;
    target.reset();
    // A null level leaves LevelProblem untouched, and mainloop reports it.
    if (!Level) return;
    LevelProblem.clear();
    // The money caption appears at the centre of the bandit that was hit.
    Level->hooks.Hit = [this](TGnome& g) {
        GnomeHit();
        AddCashCaption(float(g.CentreX()), float(g.CentreY()));
    };
    Level->hooks.Fired = [this](TGnome&) { GnomeFired(); };
    Level->hooks.Won = [this] { WIN(); };
    Level->Init();
}

// ------------------------------------------------------------------ a visit

void TGnomeGame::_prepareSelf() {
    FadeUp(1);
    // The panel starts hidden and stays there until the Dialog state raises dShowPer.
    showPer = dShowPer = 0;
    // The package is created here as well, in case Setup never ran.
    if (!package) package = CreateParticlePackage(1000);
    package->Clear();
    // Banners left over from the screen before (a lost board's) stay off the fight.
    ClearCaptions();
    if (GlobalSnd) GlobalSnd->playMyMusic(std::string("Shooting"));
    SetState(GGS_Dialog);
    wynik = ScreenGnomeGame;
    target.reset();
}

void TGnomeGame::_prepareProfile() {
    if (!ActProfile) return;
    ActProfile->actScreen = ScreenGnomeGame;
    ActProfile->save(0);
}

void TGnomeGame::_preparePistols() {
    // The revolvers are rebuilt on every visit at the bottom corners, and both draw into the
    // screen's package.
    pistol[0] = CreateGnomePistol(0, 64, 768);
    pistol[1] = CreateGnomePistol(1, 960, 768);
    for (auto& p : pistol) p->package = package;
}

void TGnomeGame::prepare() {
    _prepareSelf();
    _preparePistols();
    // This places the panel at -h, off the top, before the first frame is drawn.
    _updateShow();
    _prepareDraw();
    _prepareDelta();
}

int32_t TGnomeGame::mainloop() {
    if (!Level) {
        const std::string why = LevelProblem.empty() ? std::string("no fight was handed over") : LevelProblem;
        ShowLevelNotification("This gunfight cannot be played (" + why +
                              ").\nYou are taken back to the map; your progress and money are as they were.");
        LevelProblem.clear();
        return ScreenMap;
    }
    prepare();
    return runUntilLeft([this] { _controlStep(); });
}

void TGnomeGame::_controlStep() {
    // While fade and its target both stand at 1, no input is read. The test is repeated after each
    // action that may start leaving.
    if (fade == 1 && dFade == 1) return;
    if (plat::KeyHit(plat::KEY_ESCAPE)) {
        plat::FlushKeys();
        GoMenu();
    }
    if (fade == 1 && dFade == 1) return;
    if (isButtonClicked("MENU")) GoMenu();
    if (!CheatsEnabled || (fade == 1 && dFade == 1)) return;
    // The cheat keys are W, which wins unless the fight is already won, and G, which records a win
    // and jumps to the next level.
    if (plat::KeyHit(plat::KEY_W) && State != GGS_Won) WIN();
    if (plat::KeyHit(plat::KEY_G)) {
        if (ActProfile) ActProfile->Update_LevelData_Won(Level ? Level->Score : 0, Level);
        LeaveAt(QuestGetNextLevel);
    }
}

// ------------------------------------------------------------------ each frame

void TGnomeGame::update() {
    frameUpdate();
    _updateFade();
    _updatePistols();
    _updateState();
    _updateGui();
    _updateShow();
}

void TGnomeGame::_updatePistols() {
    for (auto& p : pistol)
        if (p) p->update();
}

void TGnomeGame::_updateShow() {
    // The panel shows at 0.01 per frame unit and hides twice as fast. At FrameDelta 1, showing
    // takes 100 frames, and PanelY runs from -h to 0 along EaseSin.
    if (showPer < dShowPer)
        showPer = std::min(dShowPer, showPer + 0.01f * FrameDelta);
    else if (showPer > dShowPer)
        showPer = std::max(dShowPer, showPer - 0.02f * FrameDelta);
    const float h = GetPanelUpVY();
    PanelY[0] = -h + h * EaseSin(showPer);
    PanelX[0] = 512 - ImgWidth(panel[0]);
    UpdateLayerXYByData(0, 0, PanelY[0]);
}

float TGnomeGame::GetPanelUpVY() const { return ImgHeight(panel[0]); }

void TGnomeGame::_updateState() {
    switch (State) {
        case GGS_Dialog: _updateState_Dialog(); break;
        case GGS_Begin: _updateState_Begin(); break;
        case GGS_Fight: _updateState_Normal(); break;
        case GGS_Won: _updateState_Win(); break;
        default: break;
    }
}

void TGnomeGame::_updateState_Dialog() {
    // The dialog waits until the fade has fully cleared.
    if (fade != 0 || dFade != 0) return;
    // The story's opening words for this fight, if it has any.
    if (GnomeGameHooks.TryShowDialog) GnomeGameHooks.TryShowDialog(*this, ProfileLevel(), "BEGIN");
    AddBeginGunFightCaption();
    SetState(GGS_Begin);
    dShowPer = 1;
    for (auto& p : pistol)
        if (p) p->ShowUp();
    // The opening banner gets 1500 ms before the fight can start.
    WaitTime = plat::Millisecs() + 1500;
}

void TGnomeGame::_updateState_Begin() {
    if (ProgressionTips.CheckTips) ProgressionTips.CheckTips(*this);
    const bool tipShown = ActProfile && ActProfile->ActTip;
    // The fight waits for the timer, for the fade and for any tip the player has not dismissed.
    if (tipShown || plat::Millisecs() < WaitTime || fade != 0) return;
    SetState(GGS_Fight);
    ResetShow();
}

void TGnomeGame::ResetShow() {
    cicleTime = plat::Millisecs() + 100;
    // The level is initialised again here, after SetLevel did so, which restarts its show at the
    // start of the fight.
    if (Level) Level->Init();
}

void TGnomeGame::_updateState_Normal() {
    _updateTime();
    // A tick can reach the last appearance, and the Won hook then calls WIN and changes State.
    if (State != GGS_Fight) return;   // won on this tick
    _updateGnomes();
    _updatePistolsFire();
}

void TGnomeGame::_updateTime() {
    if (!Level) return;
    Level->updateTime();
    const int32_t now = plat::Millisecs();
    if (now < cicleTime) return;
    Level->Cicle++;
    // Ticks keep a 100-ms beat whatever the frame length; after a stall the
    // clock starts afresh rather than catching up in a burst.
    cicleTime += 100;
    // With cicleTime at 1000 and a frame at 1010, the next tick is at 1100. After a stall to 1350,
    // cicleTime becomes 1100, which is not later than now, so it is reset to 1450.
    if (cicleTime <= now) cicleTime = now + 100;
    if (Level->Cicle >= Level->NextShow) Level->ShowNext();
}

void TGnomeGame::_updateGnomes() {
    // If several bandits lie under the pointer, the last one in the level's list becomes the
    // target.
    target.reset();
    if (!Level) return;
    for (const auto& g : Level->Gnomes()) {
        g->update();
        if (g->isOver()) target = g;
    }
}

void TGnomeGame::_updatePistolsFire() {
    // Each left press counts as a shot, whether or not it hits.
    if (!Level || !Mouse || !Mouse->leftPressed) return;
    Level->Shots++;
    if (target) FireTo(target);
    // The revolver across the screen takes the shot.
    auto& p = Mouse->x <= 512 ? pistol[1] : pistol[0];
    if (p) p->Fire();
}

void TGnomeGame::FireTo(const TGnomePtr& gnome) {
    // Only a bandit in the GnomeOut state can be hit.
    if (gnome && gnome->state == GnomeOut) gnome->GoHit();
}

void TGnomeGame::GnomeHit() {
    if (Level) {
        Level->GnomesHit++;
        Level->Score += kHitMoney;
    }
    if (ActProfile) ActProfile->Score += kHitMoney;
}

void TGnomeGame::GnomeFired() {
    // A profile with 3 money ends at 0 rather than -2.
    if (ActProfile) ActProfile->Score = std::max(0, ActProfile->Score - kShotMoney);
    AddCashDownCaption(kCashDownX, kCashDownY);
}

void TGnomeGame::WIN() {
    SetState(GGS_Won);
    if (GlobalSnd) GlobalSnd->playMyMusic(std::string("Win-Fight"));
    AddWinGunFightCaption();
    WaitTime = plat::Millisecs() + 2000;
    // The win goes on the profile at once, before the 2000-ms wait and the summary.
    if (ActProfile) ActProfile->Update_LevelData_Won(Level ? Level->Score : 0, Level);
}

void TGnomeGame::_updateState_Win() {
    if (plat::Millisecs() < WaitTime) return;
    if (GnomeGameHooks.TryShowDialog) GnomeGameHooks.TryShowDialog(*this, ProfileLevel(), "END");
    // The summary runs only with a summary screen and a level. The screen then leaves for the next
    // quest level, or for the main menu without a profile.
    if (GMSummary && Level) {
        TGunFightResult r;
        r.level = Level;
        r.Shots = Level->Shots;
        r.GnomesShowed = Level->GnomesShowed;
        r.GnomesMissed = Level->GnomesMissed;
        r.Score = Level->Score;
        GMSummary->mainloop(this, r);
    }
    LeaveAt(ActProfile ? ActProfile->QUEST_GetNextLevel() : ScreenMainMenu);
}

int32_t TGnomeGame::CountScore() const { return ActProfile ? ActProfile->Score : 0; }

// ------------------------------------------------------------------ drawing

void TGnomeGame::_drawBack() {
    if (!Level) return;
    for (const auto& l : Level->layer) {
        if (!l) continue;
        // Draw settings are reset before each scenery layer, so one layer's colour or alpha cannot
        // reach the next.
        SetDrawDefaults();
        l->draw();
    }
    SetDrawDefaults();
}

void TGnomeGame::_drawGUI() {
    SetDrawDefaults();
    if (panel[0]) DrawImg(panel[0], 512, PanelY[0]);
}

void TGnomeGame::_drawShotsAndScores() {
    SetDrawDefaults();
    if (ShotsFont) plat::SetFont(ShotsFont);
    // Both numbers share a whole-pixel baseline and are centred on x 198 and 826.
    const float y = float(int(PanelY[0] + 48));
    const std::string shots = std::to_string(Level ? Level->Shots : 0);
    _drawMyText(shots, std::trunc(198 - plat::TextWidth(shots) / 2.f), y, 255, 255, 255);
    const std::string money = std::to_string(CountScore());
    _drawMyText(money, std::trunc(826 - plat::TextWidth(money) / 2.f), y, 255, 255, 255);
    SetDrawDefaults();
}

void TGnomeGame::_drawPistols() {
    for (auto& p : pistol)
        if (p) p->Draw();
    SetDrawDefaults();
}

void TGnomeGame::draw() {
    // The order sets the layering: scenery, panel, texts, particles, revolvers, screen elements,
    // tip and captions, with the fade drawn last over everything.
    _drawBack();
    _drawStripes(1);
    _drawGUI();
    _drawShotsAndScores();
    SetDrawDefaults();
    DrawParticles(package);
    SetDrawDefaults();
    _drawPistols();
    _drawElementsLayer(0, 0);
    SetDrawDefaults();
    if (ProgressionTips.DrawTip) ProgressionTips.DrawTip(*this);
    UpdateDrawCaptions();
    _drawFade();
}

// ------------------------------------------------------------------ leaving

void TGnomeGame::GoMenu() {
    plat::FlushKeys();
    // Without a pause screen the request is only logged and the fight goes on.
    if (!GnomeGameHooks.RunPause) {
        plat::DebugLog("gunfight: no pause screen");
        return;
    }
    LeaveOnPauseAnswer(GnomeGameHooks.RunPause(*this));
}
