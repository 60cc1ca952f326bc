// The match-3 screen: a level played from the cells flying in, through play
// with chains and tools, to the win (cells fly out, summary) or the loss
// (cells fall off, back to the map). It owns the board game and the level in
// play, draws the two panels with the move counter and the money, the tool
// buttons, the board, hints, effects and captions, and returns the next
// screen id to the screen loop.
//
// The tool operations (buttons, tomahawk, lamp, rifle, TNT and their modes)
// are in match3_screen_tools.cpp; everything else in match3_screen.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/types.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/layer_cache.h"
#include "ui/screen.h"

class TBackground;
class TParticlePackage;
class TPowerUp;
class TLevelData;

// Screen states.
enum M3GameState : int32_t {
    GS_Begin = 0,
    GS_Playing = 1,
    GS_Won = 2,
    GS_Lost = 3,
    GS_Summary = 6,
};

// Tool modes while playing.
enum M3GameMode : int32_t {
    GM_Normal = 0,
    GM_AxeAiming = 1,
    GM_AxeInUse = 10,
    GM_LampInUse = 11,
    GM_RifleInUse = 12,
    GM_TNTInUse = 13,
};

class TMainGame : public TEkran {
public:
    std::array<TImgPtr, 2> panel;
    TImgPtr arrow;
    plat::Font MovesFont;
    plat::Font CounterFont;   // the tool buttons' stock numbers
    TImgPtr panelik;
    TImgPtr AxeIcon, lampIcon, RifleIcon, tntIcon;
    std::shared_ptr<TM3Game> m3Game;
    std::shared_ptr<TM3Level> level;
    std::shared_ptr<TLevelData> LevelData;
    int32_t GameState = GS_Begin;
    int32_t GameMode = GM_Normal;
    int32_t InGameMoves = 0;
    std::shared_ptr<THintPack> ActHint;
    std::shared_ptr<TBackground> background;
    TLayerCache stillBack;   // the backdrop's resting rows, composed once
    int32_t nextHintTime = 0;
    std::shared_ptr<TParticlePackage> Package;
    float showPer = 0, dShowPer = 0;
    std::array<float, 2> PanelY{}, PanelX{};
    int32_t waitTime = 0;
    std::array<TImgPtr, 3> BulletHole;
    std::shared_ptr<TPowerUp> EditHoldPwr;
    int32_t tntTime = 0;
    float mca = 0, dMca = 1;
    // A tool acted: win and loss are judged once the board is still again,
    // even if it settled while the tool's mode lasted.
    int32_t judgeWhenQuiet = 0;

    TMainGame() = default;
    // Unhooks the board game from this screen.
    ~TMainGame() override;

    // ------------------------------------------------ TEkran
    virtual void Setup();
    void setup() override { Setup(); }
    virtual void _drawGUI();
    void draw() override;
    void update() override;

    // ------------------------------------------------ set-up and drawing
    virtual void _setupGame();
    virtual void _setupGUI();
    virtual void _drawBack();
    virtual void _drawGame();
    virtual void _drawGameEffects();
    virtual void _drawPowerUps();
    virtual void _drawMovesAndScores();
    virtual void _drawModeIcon();

    // ------------------------------------------------ tools (match3_screen_tools.cpp)
    // Every piece stops shaking, then the pickable pieces of the row shake.
    virtual void ShakeHorizontalLine(int32_t row);
    virtual void ShakeHorizontalAndVerticalLine(int32_t row, int32_t col);

    // ------------------------------------------------ update
    virtual void _updateTime();
    virtual void _updateM3Game();
    // The board without chain input (while a tool is aimed or acting).
    virtual void _updateM3Game_ForPickAndOver();
    virtual void _updateM3Game_ForEffects();
    virtual void _updatePowerUps_EDIT();
    virtual void _updatePowerUps();
    virtual void _updatePowerUpsPick();
    virtual void _updateHint();
    virtual void _update_MODE_Normal();
    virtual void _update_MODE_Axe();
    virtual void _update_MODE_AxeInUse();
    virtual void _update_MODE_LampInUse();
    virtual void _update_MODE_RifleInUse();
    virtual void _update_MODE_TNTInUse();
    virtual void _update_STATE_Begin();
    virtual void _update_STATE_Normal();
    virtual void _update_STATE_Win();
    virtual void _update_STATE_Summary();
    virtual void _update_STATE_Lose();
    virtual void _updateState();
    virtual void _updateShow();

    // ------------------------------------------------ a visit
    virtual void BEGIN_1();
    virtual void _prepareBegin();
    virtual void _prepareMusic();
    virtual void _prepareSelf();
    virtual void _prepareClear();
    virtual void _preparePowerUps();
    virtual void _prepareBackground();
    virtual void prepare();
    virtual int32_t mainLoop();
    virtual void Control_Keyboard();
    virtual void Control_GUI();
    virtual void Control_Cheats();
    virtual void SendAllTilesToWIN(int32_t extra);

    // ------------------------------------------------ tools (match3_screen_tools.cpp)
    virtual bool isAxeInUse() const;
    virtual bool isLampInUse() const;
    virtual bool isRifleInUse() const;
    virtual bool isTNTInUse() const;
    virtual void UseTomahawk(const std::shared_ptr<TM3Tile>& cell);
    virtual void UsePowerUp_Axe();
    virtual void UsePowerUp_Lamp();
    virtual void UsePowerUp_Rifle();
    virtual void UsePowerUp_TNT();
    virtual void UsePowerUp(int32_t id);

    // ------------------------------------------------ leaving, win and loss
    virtual void GO_Menu();
    virtual void WIN();
    virtual void LOSE();
    virtual void SendAllTilesDown();
    virtual int32_t CountScore() const;
    virtual float GetPanelUpVY() const;
    virtual float GetPanelDownVY() const;
    virtual void SetMovesColor();
    virtual void SetLevel(const std::shared_ptr<TM3Level>& lvl, const std::shared_ptr<TLevelData>& data);
    virtual void SetState(int32_t s) { GameState = s; }
    // Back to normal mode also resets the hint.
    virtual void SetGameMode(int32_t m);
    virtual void MadeMove();
    // The profile is about to free the level: the screen and its board let go of it.
    virtual void FreeLevel();
    virtual void ForceHint(std::vector<std::shared_ptr<TM3Tile>> cells);
    virtual void StartHint();
    virtual void ResetHint();
    virtual void HideHint();

    // One frame of the loop after update and draw: flip, then controls.
    virtual void _controlStep();
};

extern std::shared_ptr<TMainGame> MainGame;
