// One piece on the match-3 board and its state machine: lying still,
// falling straight or sideways, landing with a bounce, cross-fading into
// another kind, and being destroyed (plain, power-up blast, or burning).
#pragma once

#include <cstdint>
#include <memory>

#include "match3/kinds.h"
#include "match3/types.h"

class TParticlePackage;

enum M3ChipState : int32_t {
    STATE_Nothing = 0,
    STATE_Fall = 1,
    STATE_Fall_Left = 2,
    STATE_Fall_Right = 3,
    STATE_WaitForDestroy = 4,
    STATE_Destroy = 5,
    STATE_Land = 6,
    STATE_Change_to = 8,
};

enum M3DestroyType : int32_t {
    DESTROY_Basic = 0,
    DESTROY_CrossFire = 1,
    DESTROY_Burn = 5,
};

class TM3Chip : public std::enable_shared_from_this<TM3Chip> {
public:
    std::weak_ptr<TM3Game> myM3Game;
    std::weak_ptr<TM3Level> myM3Level;
    std::weak_ptr<TM3Tile> myTile;
    TM3ChipDataPtr cd;
    std::shared_ptr<TM3Chip> _pair;   // swap mode only; none in chain mode
    TM3AnimDataPtr actAnim;
    int32_t actAnimTime = 0, animFrame = 0, actFrame = 0, actAnimLoop = 0;
    int32_t state = STATE_Nothing;
    float statePer = 0, dStatePer = 0, statePerSpeed = 0;
    float rot = 0, scale = 1, dScale = 1, alpha = 1, dAlpha = 1, lightAlpha = 0;
    float ChangePer = 0;
    TM3ChipDataPtr ChangeChipData;
    float actDrawX = 0, actDrawY = 0;
    float adx = 0, ady = 0;
    float landVY = 0;
    float oAdx = 0, oAdy = 0, dOadx = 0, dOady = 0;
    int32_t waitTime = 0, partTime = 0;
    int32_t destroyType = DESTROY_Basic;
    int32_t crossTime = 0, CrossInterwal = 500;
    float actFallSpeed = 0;
    int32_t Finder = 0;
    float AddShakeX = 0, AddShakeY = 0;
    float CShakeX = 0, dCShakeX = 0, CShakeY = 0, dCShakeY = 0;
    int32_t MyPower = 0;
    float pickedPer = 0.5f, dPickedPer = 0.5f;

    virtual ~TM3Chip() = default;

    std::shared_ptr<TM3Tile> Tile() const { return myTile.lock(); }
    std::shared_ptr<TM3Game> Game() const { return myM3Game.lock(); }
    std::shared_ptr<TM3Level> Level() const { return myM3Level.lock(); }

    // Drops every link (cell, board, level, kind) so nothing keeps it alive.
    virtual void Free();
    // 1..3 dynamite, 11..13 bomb (power in the last digit), 0 for ordinary pieces.
    virtual int32_t GetMyPowerUpType() const;
    virtual float CountMyRot() const { return rot; }
    virtual float CountMyScale() const { return scale; }
    virtual float CountMyAlpha() const { return alpha; }
    virtual float CountMyLightAlpha() const { return lightAlpha; }
    // Screen position: board origin + cell + fall offset + shake.
    virtual void CountDrawPosition();
    // Shake offsets of strength a; in a chain the strength is capped at 8 px.
    virtual float CountChainShakeX(float a) const;
    virtual float CountChainShakeY(float a) const;
    virtual float CountShakeX(float a) const;
    virtual float CountShakeY(float a) const;

    // Drawing: draw() picks the look for the state; the others are its parts.
    virtual void _DrawDestroy_Burn();
    virtual void drawSpecialDestroy();
    virtual void drawInChain(float a);
    virtual void drawInGroup() {}
    virtual void drawChanging();
    virtual void draw();

    // State questions; "free" means lying still and not paired for a swap.
    virtual bool isChipInChain() const;
    virtual bool isFree() const { return state == STATE_Nothing && !_pair; }
    virtual bool isDestroyed() const { return state == STATE_WaitForDestroy || state == STATE_Destroy; }
    virtual bool isDestroyedOnly() const { return state == STATE_Destroy; }
    virtual bool isBeeingDestroyedSpecial() const;
    virtual bool isFalling() const { return state >= STATE_Fall && state <= STATE_Fall_Right; }
    virtual bool isMoving() const { return isFalling(); }
    virtual bool isDoingNothing() const { return state == STATE_Nothing; }
    virtual bool isPowerUp() const { return cd && cd->isPowerUp(); }

    // Per-state updates, run by update().
    virtual void Destroy_update_Basic();
    virtual void Destroy_Update_CrossFire();
    virtual void Destroy_Update_Burn();
    virtual void _update_STATE_Destroy();
    virtual void _update_STATE_WaitForDestroy();
    virtual bool _update_STATE_Fall();
    virtual bool _update_STATE_Fall_Left();
    virtual bool _update_STATE_Fall_Right();
    // One frame of falling diagonally, `dir` -1 to the left, 1 to the right;
    // true once it has landed in its cell.
    bool _fallSideways(float dir);
    virtual void _update_STATE_Land();
    virtual void _update_STATE_Change_to();
    virtual bool _updateState();
    virtual void _updateStatePer();
    virtual void _updatePicked();
    virtual void _updateAlpha();
    virtual void _updateScale();
    virtual void _updateAnim();
    virtual void _updateOverAdd();
    // One frame; true in the frame in which a fall step reaches its cell.
    virtual bool update();

    virtual void SetChipData(const TM3ChipDataPtr& kind) { cd = kind; }
    virtual void SetState(int32_t s) { state = s; }
    virtual void RunPowerUp_Dynamite(int32_t power);
    virtual void RunPowerUp_Bomb(int32_t power);
    // Sets off a dynamite (kinds 19..21) or bomb (22..24) piece's blast.
    virtual void RunPowerUp();
    // Starts the kind's animation `id` (0: none), looping when loop is 1.
    virtual void PlayAnim(int32_t id, int32_t loop);
    // Ends a fall in a bounce on the cell it reached.
    virtual void StopFall();
    // Starts a fall into the cell below / below-right / below-left.
    virtual void Fall();
    virtual void FallRight();
    virtual void FallLeft();
    // Trembles by a pixels (a selected chain); StopShake puts it back.
    virtual void Shake(float a);
    virtual void StopShake();
    // Cross-fades into another kind.
    virtual void ChangeTo(const TM3ChipDataPtr& kind);
    // Takes the piece off its cell and frees it.
    virtual void DestroyNow();
    // Schedules destruction in `delay` ms; power-up pieces always go off as crossfire.
    virtual void Destroy(int32_t delay, int32_t type);
    // Starts the destruction's progress (about 30 frames).
    virtual void DestroyStart_MainGame();

private:
    // The board game's particle package (the screen's), or null for the default one.
    std::shared_ptr<TParticlePackage> Package() const;
    void startFallInto(const std::shared_ptr<TM3Tile>& target, int32_t newState, float startAdx);
    void updateShakeAxis(float& cur, float& target);
};
