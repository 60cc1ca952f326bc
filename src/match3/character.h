// Characters standing on match-3 cells and their kinds. A level file may
// place them; the player character walks the level's route one cell per
// step (sending the piece of every cell it enters off the board), the others
// stand still. Each kind holds the step time and its animations, every one
// drawn in four directions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/img.h"
#include "match3/types.h"

class TM3CharAnim {
public:
    int32_t id = 0;
    std::array<std::vector<int32_t>, 4> frame;   // [direction][frame] -> index in gfx
    std::string name;                            // lower case
    int32_t frames = 0;
};
using TM3CharAnimPtr = std::shared_ptr<TM3CharAnim>;

class TM3CharacterData {
public:
    std::weak_ptr<TM3Game> myM3Game;
    int32_t id = 0;
    int32_t moveTime = 0;                 // one step, milliseconds
    std::vector<TImgPtr> gfx;             // every frame of every animation, in loading order
    std::vector<TM3CharAnimPtr> charAnims;
    TM3CharAnimPtr standardAnim;

    virtual ~TM3CharacterData() = default;
    virtual void LoadGFX();
    virtual void FreeGFX();
};
using TM3CharacterDataPtr = std::shared_ptr<TM3CharacterData>;

// Facing and stepping directions.
enum M3Direction : int32_t { DIR_Up = 0, DIR_Left = 1, DIR_Down = 2, DIR_Right = 3, DIR_Standing = 4 };

class TM3Character : public std::enable_shared_from_this<TM3Character> {
public:
    int32_t id = 0;
    std::weak_ptr<TM3Game> myM3Game;
    std::weak_ptr<TM3Level> myM3Level;
    TM3CharacterDataPtr cd;
    TM3CharAnimPtr actAnim;
    float actAnimPer = 0;
    int32_t actAnimFrame = 0, actFrame = 0;
    int32_t actDir = 0;
    int32_t state = DIR_Standing;
    int32_t moveTime = 0;   // clock time at which the current step ends
    float movePer = 0;
    std::array<int32_t, 4> cechy{};   // attack, moves per turn, (unused), mana factor
    int32_t hp = 0, maxHp = 1;
    int32_t mana = 0, maxMana = 1;
    int32_t ActMoves = 0;
    int32_t r = 0, c = 0;
    std::weak_ptr<TM3Tile> myTile;
    float actDrawX = 0, actDrawY = 0;
    float scale = 1, alpha = 1;
    float adx = 0, ady = 0;   // offset from the cell centre while stepping
    int32_t isPlayer = 0;
    int32_t isMoving = 0;

    virtual ~TM3Character() = default;

    // ------------------------------------------------ getting
    // The kind's idle animation, facing along the route.
    virtual void GetStandardAnim();
    // The picture of the current animation, direction and frame; null when
    // there is none (no kind, no animation, or a table out of range).
    virtual TImgPtr GetActFrame() const;
    virtual float GetHpPer() const { return maxHp != 0 ? float(hp) / float(maxHp) : 0.f; }
    virtual float GetManaPer() const { return maxMana != 0 ? float(mana) / float(maxMana) : 0.f; }

    // ------------------------------------------------ counting
    virtual float CountMyScale() const { return scale; }
    virtual float CountMyAlpha() const { return alpha; }
    // Centre of the cell relative to the board origin, plus the step offset.
    virtual float CountAtLevelPosX() const;
    virtual float CountAtLevelPosY() const;
    virtual void CountDrawPosition();
    // A player with a following route cell faces it; everyone else keeps
    // the direction of the level record.
    virtual void CountDirection();
    virtual void CountMovePer();
    virtual void CountAnimFrameByPer(float per);

    // ------------------------------------------------ stats
    // maxMana from the fourth stat, then the moves per turn.
    virtual void CountStats();
    virtual int32_t CountAtackPower() const { return cechy[0]; }
    virtual int32_t CountHealAddPower() const { return 1; }
    virtual int32_t CountGoldAddPower() const { return 1; }
    virtual int32_t CountMagicAddPower() const { return 1; }
    virtual int32_t CountMoveAddPower() const { return 1; }
    virtual void ResetMoves() { ActMoves = cechy[1]; }

    // ------------------------------------------------ draw
    virtual void draw();

    // ------------------------------------------------ update
    virtual void _updateAnim();
    // A standing player steps on when the following route cell lets it.
    virtual void _updateMove();
    virtual void _update_STATE_Up();
    virtual void _update_STATE_Down();
    virtual void _update_STATE_Left();
    virtual void _update_STATE_Right();
    virtual void _updateState();
    // Once per board update. A character without kind does nothing.
    virtual void update();

    // ------------------------------------------------ settings
    virtual void SetMaxHP(int32_t n) { maxHp = n; }
    virtual void SetHp(int32_t n) { hp = n; }
    virtual void SetC(const std::vector<int32_t>& values);
    // The first animation of that name (any case); unknown names change nothing.
    virtual void SetAnim(const std::string& name);
    virtual void SetData(int32_t newHp, int32_t newMaxHp, const std::vector<int32_t>& values);

    // ------------------------------------------------ commands
    // Starts a step into the following route cell (without a route: the
    // neighbour in direction dir). The character owns the new cell at once.
    virtual void Move(int32_t dir);
    virtual void Hit(int32_t n);
    virtual void Heal(int32_t n);
    virtual void RiseMana(int32_t n);

private:
    // One frame of a step in direction dir (0..3).
    void advanceStep(int32_t dir);
};
