/*
 * Runs the match-3 level screen. TMainGame owns a TM3Game board, mirrored in the global M3Game,
 * and wires the board's callbacks to itself and to the active profile. A visit goes through
 * prepare, then a per-frame loop of update, draw and controls until the screen is left. Update
 * steps fade, GUI, power-ups, a state machine (Begin, Playing, then Won and Summary, or Lost) and
 * the panel slide; while playing, a mode switch sends control to normal play or to the tool in
 * use. Win and loss are judged only once the board has settled.
 */
#include "play/match3/match3_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/board_effects.h"
#include "match3/chip.h"
#include "match3/flying.h"
#include "match3/hint.h"
#include "match3/kinds.h"
#include "match3/m3level.h"
#include "play/match3/powerup.h"
#include "match3/tile.h"
#include "modals/modals.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/caption.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/summary.h"
#include "progression/screen/tip_hooks.h"
#include "ui/elements.h"

std::shared_ptr<TMainGame> MainGame;

// Resetting the level-screens layer drops this screen's singleton.
const TStateReset kStateReset{StateLayer::LevelScreens, [] {
    MainGame.reset();
}};

namespace {

// The tutorial level: no move counter, chains cost nothing.
constexpr int32_t kFreeMovesLevel = 2;

// 0 when no profile is active, so level checks below simply fail.
int32_t ProfileLevel() { return ActProfile ? ActProfile->levelId : 0; }

void PlaySound(const char* name) {
    if (GlobalSnd) GlobalSnd->playMySound(name);
}

}  // namespace

// The callbacks capturing this are cleared so the board cannot call into a destroyed screen; the
// global is reset only if it still holds this board, leaving a newer screen's board alone.
TMainGame::~TMainGame() {
    if (m3Game) {
        m3Game->ScreenResetHint = nullptr;
        m3Game->ScreenMadeMove = nullptr;
        m3Game->ScreenLose = nullptr;
        m3Game->ScreenIsPlaying = nullptr;
        m3Game->ScreenPowerUpCaption = nullptr;
        if (M3Game == m3Game) M3Game.reset();
    }
}

// ------------------------------------------------------------------ set-up

void TMainGame::Setup() {
    // Order matters: _setupGUI hands the chain arrow to m3Game, which only exists after
    // _setupGame.
    _setupGame();
    _setupGUI();
}

void TMainGame::_setupGame() {
    m3Game = std::make_shared<TM3Game>();
    M3Game = m3Game;
    TM3Level::Setup(32, 32);
    m3Game->LoadAllM3Kinds();
    LoadM3FrameImages();
    m3Game->SetMatchType(MATCH_Chain);
    // The characters file is optional and is loaded only when FileType reports 1 for it.
    if (plat::FileType(DataRoot + "data/match-3/characters.txt") == 1)
        m3Game->LoadM3Characters(DataRoot + "data/match-3/characters.txt", 1, 1);
    TLevel::SetupMoves();
    ConnectBoardEffects();

    // What the board asks of the screen and of the player's profile.
    m3Game->ScreenResetHint = [this] { ResetHint(); };
    m3Game->ScreenMadeMove = [this] { MadeMove(); };
    // Guarded so a loss reported by the board during Begin, Won or Lost does not trigger LOSE a
    // second time.
    m3Game->ScreenLose = [this] {
        if (GameState == GS_Playing) LOSE();
    };
    // A tool still out on the board is a move in progress: a board without
    // chains is not given up until it has acted.
    m3Game->ScreenIsPlaying = [this] { return GameState == GS_Playing && GameMode == GM_Normal; };
    m3Game->ScreenPowerUpCaption = [](float x, float y) { AddExtraCaption(x, y); };
    m3Game->ProfileLevelId = [] { return ProfileLevel(); };
    // Money goes straight into the profile's Score, which CountScore shows on the bottom panel.
    m3Game->ProfileAddScore = [](int32_t money) {
        if (ActProfile) ActProfile->Score += money;
    };
    m3Game->ProfilePowerUpLevel = [](int32_t line) { return ActProfile ? ActProfile->GetPowerUpLevel(line) : 0; };
}

void TMainGame::_setupGUI() {
    const std::string dir = DataRoot + "gfx/gui/mainGame/";
    panel[0] = LoadImgHandled(dir + "panel-up.png", 436, 0);
    panel[1] = LoadImgHandled(dir + "panel-down.png", 272, 92);
    panelik = LoadImg(dir + "panelik.png");
    LoadScreenElements("gfx/gui/MainGame/MainGame-Elements.dat", 0, 0);
    MovesFont = plat::LoadFont(DataRoot + "gfx/fonts/font.ttf", 24);
    arrow = LoadImg(dir + "arrow.png");
    MidHandleImg(arrow);
    CounterFont = plat::LoadFont(DataRoot + "gfx/fonts/font.ttf", 24);
    PowerUpCounterFont = CounterFont;
    AxeIcon = LoadImg(dir + "power-up-0.png");
    lampIcon = LoadImg(dir + "power-up-1.png");
    RifleIcon = LoadImg(dir + "power-up-2.png");
    tntIcon = LoadImg(dir + "power-up-3.png");
    for (const auto& icon : {AxeIcon, lampIcon, RifleIcon, tntIcon}) MidHandleImg(icon);
    // Handle offsets for the three bullet-hole images, in the same order as the files Shot-0..2.
    static const float holes[3][2] = {{65, 63}, {57, 56}, {69, 63}};
    for (int i = 0; i < 3; ++i) {
        BulletHole[i] = LoadImgHandled(DataRoot + "gfx/Shot-" + std::to_string(i) + ".png",
                                       holes[i][0], holes[i][1]);
    }
    TileLightImage = LoadImg(dir + "light.png");
    MidHandleImg(TileLightImage);
    if (m3Game) m3Game->ChainArrow = arrow;
}

// ------------------------------------------------------------------ a level

void TMainGame::SetLevel(const std::shared_ptr<TM3Level>& lvl, const std::shared_ptr<TLevelData>& data) {
    // The old level is freed only when a different one replaces it; passing the same level again
    // keeps it and only re-centres it and zeroes the move count.
    if (level && level != lvl) {
        level->Free();
        if (m3Game) m3Game->FreeLevel();
    }
    if (m3Game) m3Game->SetLevel(lvl);
    if (lvl) lvl->CenterAtPosition(lvl->GetWidth() / 2, lvl->GetHeight() / 2);
    InGameMoves = 0;
    level = lvl;
    LevelData = data;
}

// The hint is cleared before the level is dropped.
void TMainGame::FreeLevel() {
    if (m3Game) m3Game->FreeLevel();
    if (ActHint) ActHint->Clear();
    ActHint.reset();
    level.reset();
    LevelData.reset();
}

// ------------------------------------------------------------------ a visit

void TMainGame::_prepareClear() {
    ClearCaptions();
    ClearBoardEffects();
    ClearFlyingTiles();
    ClearEffectObjs();
    ClearImageFantoms();
    // The particle package is built once with room for 5000 and only emptied on later visits; the
    // board draws into the same package.
    if (!Package)
        Package = CreateParticlePackage(5000);
    else
        Package->Clear();
    if (m3Game) m3Game->Package = Package;
}

void TMainGame::_prepareSelf() {
    // Controls are blocked only while fade and its target are both 1, so input works from the
    // first frame.
    fade = 1;
    dFade = 0;
    ResetHint();
    if (m3Game) m3Game->ResetLightUpTime(10000);
    if (ActProfile) {
        ActProfile->actScreen = ScreenMatch3;
        background = ActProfile->QUEST_GetBackground();
        // actScreen is set before saving, so the stored profile records that the player is on this
        // screen.
        ActProfile->save(0);
    }
}

// Rotates the level music: clamp to 0..3, add 1, wrap 4 to 1. So 1 becomes 2, 2 becomes 3, 3
// becomes 1, and 0 or any out-of-range value becomes 1 or 4→1.
void TMainGame::_prepareMusic() {
    if (!ActProfile) return;
    int32_t m = std::clamp(ActProfile->musicId, 0, 3) + 1;
    if (m == 4) m = 1;
    ActProfile->musicId = m;
    if (GlobalSnd) GlobalSnd->playMyMusic("level-" + std::to_string(m));
}

void TMainGame::_preparePowerUps() {
    for (const auto& b : PowerUpButtons)
        if (b && ActProfile) b->SetData(ActProfile);
}

void TMainGame::_prepareBackground() {
    if (background) background->Begin(2000);
}

// Flies the tiles in column by column from the last column back, 2000/cols ms apart; within a
// column the rows alternate direction like a snake. With 8x8: fc = 250, fr = 62.5; column 7 (odd)
// runs row 0 at 0 ms to row 7 at 437.5 ms, column 6 runs row 7 at 250 ms to row 0 at 687.5 ms. A
// column's spread (2·fc) is twice the column step, so neighbouring columns overlap.
void TMainGame::BEGIN_1() {
    // Empty sizes return early, which also keeps 2000/cols from dividing by zero.
    if (!level || level->rows <= 0 || level->cols <= 0) return;
    const int32_t rows = level->rows, cols = level->cols;
    const float fc = 2000.f / float(cols);
    const float fr = 2.f * fc / float(rows);
    for (int32_t c = cols - 1; c >= 0; --c) {
        const bool even = c % 2 == 0;
        for (int32_t k = 0; k < rows; ++k) {
            const int32_t r = even ? k : rows - 1 - k;
            TM3TilePtr t = level->GetTileByPosition(r, c);
            if (!t || !t->isTileActive() || !t->td[0]) continue;
            t->CountDrawPosition();
            const float delay = even ? float(rows - 1 - r) * fr + float(cols - 1 - c) * fc
                                     : float(r) * fr + float(cols - 1 - c) * fc;
            // Each tile starts 100 px left of its place and takes 1000 ms.
            FlyTileBeginLevel(t, t->ActDrawX - 100, t->actDrawY, int32_t(delay), 1000);
        }
    }
}

void TMainGame::_prepareBegin() {
    BEGIN_1();
    SetState(GS_Begin);
    const int32_t id = ProfileLevel();
    // Levels 28 and 33 restart the background animation; every other level continues it.
    if (background) {
        if (id == 28 || id == 33)
            background->Begin(2000);
        else
            background->ContinueAnim();
    }
    AddBeginCaption();
    if (m3Game) {
        m3Game->FrameA = 0;
        m3Game->dFrameA = 0;
    }
    // Panels start hidden and slide in as showPer climbs to 1.
    showPer = 0;
    dShowPer = 1;
}

void TMainGame::prepare() {
    _prepareClear();
    _prepareSelf();
    _prepareMusic();
    _preparePowerUps();
    _prepareDraw();
    _prepareBackground();
    _prepareBegin();
    _prepareDelta();
    GameMode = GM_Normal;
    // The result starts as this screen; LOSE switches it to the map.
    wynik = ScreenMatch3;
    EditHoldPwr.reset();
    tntTime = 0;
    // Clears a judgement left pending from a previous visit.
    judgeWhenQuiet = 0;
}

int32_t TMainGame::mainLoop() {
    prepare();
    const int32_t left = runUntilLeft([this] { _controlStep(); });
    stillBack.clear();   // a full-screen picture: not kept while away
    return left;
}

void TMainGame::_controlStep() {
    Control_Keyboard();
    Control_GUI();
    Control_Cheats();
}

// ------------------------------------------------------------------ update

void TMainGame::update() {
    frameUpdate();
    _updateFade();
    _updateGui();
    _updatePowerUps();
    _updateState();
    _updateShow();
}

// showPer moves toward its target, in at 0.01 per FrameDelta unit and out twice as fast, and the
// panels follow a sine ease. With a top panel 100 high: showPer 0 puts it at y −100 (off screen),
// 0.5 at about −29, 1 at 0; the bottom panel goes from 768+h2 down to 768.
void TMainGame::_updateShow() {
    if (showPer < dShowPer)
        showPer = std::min(dShowPer, showPer + 0.01f * FrameDelta);
    else if (showPer > dShowPer)
        showPer = std::max(dShowPer, showPer - 0.02f * FrameDelta);
    const float s = SinDeg(90.f * showPer);
    const float h1 = ImgHeight(panel[0]);
    const float h2 = ImgHeight(panel[1]);
    PanelY[0] = -h1 + h1 * s;
    PanelY[1] = 768 + h2 - h2 * s;
    PanelX[0] = PanelX[1] = 512;
    UpdateLayerXYByData(0, 0, PanelY[0]);
}

// Computed from showPer directly, so it is right even before _updateShow runs this frame.
float TMainGame::GetPanelUpVY() const {
    const float h1 = ImgHeight(panel[0]);
    return -h1 + h1 * SinDeg(90.f * showPer);
}

// An offset below the panel's resting place, not an absolute y: h2 when hidden, 0 when fully
// shown.
float TMainGame::GetPanelDownVY() const {
    const float h2 = ImgHeight(panel[1]);
    return h2 - h2 * SinDeg(90.f * showPer);
}

void TMainGame::_updateState() {
    switch (GameState) {
        case GS_Begin: _update_STATE_Begin(); break;
        case GS_Playing: _update_STATE_Normal(); break;
        case GS_Won: _update_STATE_Win(); break;
        case GS_Summary: _update_STATE_Summary(); break;
        case GS_Lost: _update_STATE_Lose(); break;
        default: break;
    }
}

void TMainGame::_update_STATE_Begin() {
    GameMode = GM_Normal;
    // Play begins once every intro flight has landed; dFrameA 1 brings the board frame in.
    if (FlyingTiles.empty()) {
        SetState(GS_Playing);
        if (m3Game) m3Game->dFrameA = 1;
    }
}

void TMainGame::_update_STATE_Normal() {
    switch (GameMode) {
        case GM_Normal: _update_MODE_Normal(); break;
        case GM_AxeAiming: _update_MODE_Axe(); break;
        case GM_AxeInUse: _update_MODE_AxeInUse(); break;
        case GM_LampInUse: _update_MODE_LampInUse(); break;
        case GM_RifleInUse: _update_MODE_RifleInUse(); break;
        case GM_TNTInUse: _update_MODE_TNTInUse(); break;
        default: SetGameMode(GM_Normal); break;
    }
    _updateTime();
}

void TMainGame::_updateTime() {
    if (level) level->updateTime();
}

void TMainGame::_update_STATE_Win() {
    _updateM3Game();
    // Waits the 1500 ms set by WIN, sends the tiles off, then waits 2000 ms more before the
    // summary.
    if (plat::Millisecs() > waitTime) {
        SendAllTilesToWIN(0);
        waitTime = plat::Millisecs() + 2000;
        SetState(GS_Summary);
    }
}

void TMainGame::_update_STATE_Summary() {
    if (plat::Millisecs() < waitTime) return;
    // Without a summary screen the level still moves on to the next one.
    if (M3Summary)
        M3Summary->mainloop(this, level);
    else
        plat::DebugLog("match-3: no summary screen; the level counts as won without it");
    LeaveAt(QuestGetNextLevel);
}

void TMainGame::_update_STATE_Lose() {
    if (plat::Millisecs() < waitTime) return;
    // After the 3000 ms set by LOSE, the map is told of the loss and fading out begins, which also
    // blocks controls.
    if (MapScreen) MapScreen->JustLoseLevel = 1;
    dFade = 1;
}

void TMainGame::_updateM3Game() {
    if (!m3Game) return;
    m3Game->update();
    m3Game->CONTROL();
    // A finished hint waits the full pause before the next one.
    if (ActHint && ActHint->update()) ResetHint();
}

void TMainGame::_update_MODE_Normal() {
    if (ProgressionTips.CheckTips) ProgressionTips.CheckTips(*this);
    _updateM3Game();
    if (GameState != GS_Playing || GameMode != GM_Normal) return;   // lost on a board without chains
    _updatePowerUpsPick();
    if (GameMode != GM_Normal) return;
    _updateHint();
    if (!m3Game || !level) return;
    // Win and loss are judged once the board has settled after a chain (or
    // after a tool, which may have let it settle during its own mode).
    const bool settled = m3Game->M3EVENT_NothingHappeningStarts ||
                         (judgeWhenQuiet && !m3Game->M3EVENT_SomethingIshappening && m3Game->chainList.empty());
    if (settled) {
        judgeWhenQuiet = 0;
        if (m3Game->isWinCondition_TilesClear())
            WIN();
        else if (level->Moves <= 0 && ProfileLevel() != kFreeMovesLevel)
            LOSE();
    }
}

// ------------------------------------------------------------------ hints

void TMainGame::_updateHint() {
    // A showing hint is moved on by the board step, once a frame.
    if (plat::Millisecs() < nextHintTime || ActHint) return;
    StartHint();
}

// Every reset pushes the next automatic hint 12 seconds ahead.
void TMainGame::ResetHint() {
    if (ActHint) ActHint->Clear();
    ActHint.reset();
    nextHintTime = plat::Millisecs() + 12000;
}

void TMainGame::HideHint() {
    if (ActHint) ActHint->Hide();
}

void TMainGame::StartHint() {
    if (m3Game) ActHint = m3Game->FindHint(0);
}

// A forced hint shows at once; while it exists _updateHint starts no other, and when it ends
// ResetHint gives the usual pause.
void TMainGame::ForceHint(std::vector<std::shared_ptr<TM3Tile>> cells) {
    nextHintTime = 0;
    ActHint = NewHintPack(std::move(cells));
}

void TMainGame::SetGameMode(int32_t m) {
    // Only on a return to normal from another mode: tile tool states are reset, the hint restarts
    // its wait and the board is marked for judging.
    if (m == GM_Normal && GameMode != GM_Normal) {
        if (level)
            for (const auto& t : level->AllTiles())
                if (t) t->Special_ResetTomahawk();
        ResetHint();
        judgeWhenQuiet = 1;
    }
    GameMode = m;
}

// ------------------------------------------------------------------ moves, win, loss

void TMainGame::MadeMove() {
    // InGameMoves counts every move, even on the tutorial level, where the level's counters stay
    // untouched.
    ++InGameMoves;
    if (ProfileLevel() == kFreeMovesLevel || !level) return;
    level->MovesMade++;
    level->Moves--;
    // Moves drops by one per move, so the warning sounds once, when exactly five remain.
    if (level->Moves == 5) PlaySound("ToMuchClicks");
}

void TMainGame::WIN() {
    if (m3Game) m3Game->dFrameA = 0;
    SetState(GS_Won);
    if (GlobalSnd) GlobalSnd->playMyMusic("Win-Fight");
    waitTime = plat::Millisecs() + 1500;
    AddWinCaption();
    HideHint();
}

void TMainGame::LOSE() {
    SetState(GS_Lost);
    if (m3Game) m3Game->dFrameA = 0;
    PlaySound("Lose");
    waitTime = plat::Millisecs() + 3000;
    SendAllTilesDown();
    AddLoseCaption();
    ResetHint();
    wynik = ScreenMap;
}

void TMainGame::SendAllTilesToWIN(int32_t extra) {
    if (!level || level->rows <= 0 || level->cols <= 0) return;
    // Integer step: on 8x8 it is 1500/64 = 23, so delays run from 1500 down to 51 ms. Cells are
    // walked from the last one back, so the first cells leave first; skipped cells take no step,
    // and boards over 1500 cells get step 0.
    const int32_t step = 1500 / (level->rows * level->cols);
    int32_t t = 1500;
    for (int32_t r = level->rows - 1; r >= 0; --r)
        for (int32_t c = level->cols - 1; c >= 0; --c) {
            TM3TilePtr cell = level->GetTileByPosition(r, c);
            if (!cell || !cell->isTileValid()) continue;
            cell->CountDrawPosition();
            FlyTileWinLevel(cell, cell->ActDrawX, cell->actDrawY - 768, extra + t, 1000);
            t -= step;
        }
}

void TMainGame::SendAllTilesDown() {
    if (!level) return;
    for (int32_t r = level->rows - 1; r >= 0; --r)
        for (int32_t c = 0; c < level->cols; ++c) {
            TM3TilePtr cell = level->GetTileByPosition(r, c);
            if (!cell || !cell->isTileActive() || !cell->td[0]) continue;
            cell->CountDrawPosition();
            // Each active tile falls with its own random start delay from RandInt(0, 1000) and
            // takes 2000 ms.
            FlyTileLoseLevel(cell, cell->ActDrawX, cell->actDrawY, plat::RandInt(0, 1000), 2000);
        }
}

int32_t TMainGame::CountScore() const { return ActProfile ? ActProfile->Score : 0; }

// ------------------------------------------------------------------ leaving

void TMainGame::GO_Menu() {
    PauseLevel(*this, "match-3");
}

void TMainGame::Control_Keyboard() {
    // Input is ignored while fading out.
    if (fade == 1 && dFade == 1) return;
    if (plat::KeyHit(plat::KEY_ESCAPE)) GO_Menu();
}

void TMainGame::Control_GUI() {
    if (fade == 1 && dFade == 1) return;
    if (isButtonClicked("MENU")) GO_Menu();
}

void TMainGame::Control_Cheats() {
    if (!CheatsEnabled || (fade == 1 && dFade == 1)) return;
    using namespace plat;
    if (KeyHit(KEY_P) && m3Game) m3Game->ResetLightUpTime(0);
    if (KeyHit(KEY_W) && GameState == GS_Playing) WIN();
    if (KeyHit(KEY_L) && GameState == GS_Playing) LOSE();
    for (int i = 0; i < 4; ++i)
        if (KeyHit(KEY_1 + i) && ActProfile) ActProfile->AddPowerUp(i);
    if (KeyHit(KEY_G) && ActProfile) {
        ActProfile->Update_LevelData_Won(0, level);
        LeaveAt(QuestGetNextLevel);
    }
    if (KeyHit(KEY_B) && level) level->Moves = 5;
    if (KeyHit(KEY_SPACE)) {
        // ResetHint pushes the time 12 seconds ahead, so it is zeroed again before the hint is
        // started directly.
        nextHintTime = 0;
        ResetHint();
        nextHintTime = 0;
        StartHint();
    }
    if (GameState != GS_Playing || GameMode != GM_Normal || !m3Game) return;
    TM3TilePtr over = m3Game->oTile;
    // F1..F6 turn the chip under the cursor into the kinds with ids 19 to 24, when those kinds
    // exist.
    for (int i = 0; i < 6; ++i)
        if (KeyHit(KEY_F1 + i) && over && over->chip)
            if (auto kind = m3Game->GetChipDataById(19 + i)) over->chip->ChangeTo(kind);
    if (KeyHit(KEY_DELETE) && over && over->chip) over->chip->Destroy(0, 0);
    if (KeyHit(KEY_PAGEDOWN) && level) level->Moves--;
}

// ------------------------------------------------------------------ drawing

void TMainGame::_drawBack() {
    SetDrawDefaults();
    auto stripes = [this] {
        SetDrawDefaults();
        _drawStripes(1);
    };
    // Without a background only the stripes are drawn; otherwise they go to DrawWithStill together
    // with the kept still picture.
    if (!background) {
        stripes();
        return;
    }
    background->update();
    background->DrawWithStill(stillBack, stripes);
    SetDrawDefaults();
}

void TMainGame::_drawGame() {
    SetDrawDefaults();
    if (m3Game && level) {
        m3Game->draw();
        if (ActHint) m3Game->_drawHint(ActHint);
    }
}

void TMainGame::_drawGameEffects() {
    SetDrawDefaults();
    DrawBoardEffects();
}

void TMainGame::_drawGUI() {
    SetDrawDefaults();
    for (int i = 0; i < 2; ++i)
        if (panel[i]) DrawImg(panel[i], 512, PanelY[i]);
    // The small panel is hidden on the tutorial level, like its moves counter.
    if (ProfileLevel() != kFreeMovesLevel && panelik) DrawImg(panelik, 98, PanelY[0] + 31);
}

void TMainGame::SetMovesColor() {
    // From six moves up the number is plain white. Below that, mca swings between 0 and 1 at 0.025
    // per FrameDelta unit, its target flipping each time it is reached, so the text pulses from
    // white (255,255,255) to red (255,0,0).
    if (!level || level->Moves >= 6) {
        plat::SetColor(255, 255, 255);
        return;
    }
    if (mca < dMca)
        mca = std::min(dMca, mca + 0.025f * FrameDelta);
    else if (mca > dMca)
        mca = std::max(dMca, mca - 0.025f * FrameDelta);
    if (mca == dMca) dMca = dMca == 1 ? 0.f : 1.f;
    const int m = int(255 * mca);
    plat::SetColor(255, m, m);
}

void TMainGame::_drawMovesAndScores() {
    SetDrawDefaults();
    if (MovesFont) plat::SetFont(MovesFont);
    const float y = PanelY[0] + 48;
    if (ProfileLevel() == kFreeMovesLevel) {
        SetELState("Moves", 0, 0);
    } else {
        SetELState("Moves", 1, 1);
        const std::string moves = std::to_string(level ? level->Moves : 0);
        SetMovesColor();
        // Centred on x 198 and truncated to whole pixels.
        plat::DrawText(moves, std::trunc(198 - plat::TextWidth(moves) / 2.f), y);
    }
    const std::string money = std::to_string(CountScore());
    _drawMyText(money, std::trunc(826 - plat::TextWidth(money) / 2.f), y, 255, 255, 255);
    SetDrawDefaults();
}

void TMainGame::draw() {
    // Drawn back to front: background, board, effects, panels and texts, particles and flying
    // tiles, tips and captions, and the fade last over everything.
    _drawBack();
    _drawGame();
    _drawGameEffects();
    _drawGUI();
    _drawMovesAndScores();
    _drawPowerUps();
    _drawElementsLayer(0, 0);
    SetDrawDefaults();
    DrawEffectObjs();
    DrawParticles(Package);
    SetDrawDefaults();
    DrawFlyingTiles();
    DrawImageFantoms();
    if (ProgressionTips.DrawTip) ProgressionTips.DrawTip(*this);
    UpdateDrawCaptions();
    _drawModeIcon();
    _drawFade();
}
