// The match-3 board game: the kind catalogues and settings, the level being
// played, and the chain the player drags. This file holds the catalogues,
// the chain input and the possible-chain search; the per-frame board update
// (falls, refills, busy/quiet) builds on the same object.
//
// The board never includes a screen. What it needs from the screen that
// plays it (hint reset, move count, loss) and from the player's profile
// (money, level id, upgrades) it asks through the std::function members
// below, which the match-3 screen sets up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/kinds.h"
#include "match3/types.h"

class TParticlePackage;

// Input modes; only chain mode is ever played.
enum M3MatchType : int32_t { MATCH_Swap = 0, MATCH_Chain = 1, MATCH_Group = 2 };

// Chains this long leave a dynamite piece, this long a bomb (from level 4 on).
constexpr int32_t kDynamiteChainLength = 8;
constexpr int32_t kBombChainLength = 12;

class TM3Game : public std::enable_shared_from_this<TM3Game> {
public:
    std::vector<TM3ChipDataPtr> chipsList;
    std::vector<TM3TileDataPtr> tilesList;
    std::vector<std::shared_ptr<TM3Drop>> dropsList;
    std::vector<std::shared_ptr<TM3CharacterData>> charsList;
    std::vector<TM3ObstaclePtr> obstaclesList;
    TM3LevelPtr level;
    TM3ChipPtr pickedChip;
    TM3TilePtr pickedTile;
    THintPackPtr MoveAvailable;
    TM3TilePtr lastOverTile, overTile, oTile, pTile;
    std::vector<TM3ChipPtr> chainList;
    std::shared_ptr<TM3Character> lockedChar;
    int32_t LightUpTime = 0;
    float tileW = 0, tileH = 0;
    float centerLevelX = 512, centerLevelY = 384;
    float MinMoveX = 0, MinMoveY = 0, speedScroll = 0.02f, speedChip = 0;
    float speedFallChip = 0, speedFallAcc = 0, speedLandAcc = 0;
    float ChipShadowAlpha = 0, ChipShadowAdX = 0, ChipShadowAdY = 0;
    int32_t isSideFallAvailable = 0, isSlowFallAvailable = 0;
    int32_t MatchType = MATCH_Chain;
    int32_t oneFrameTime = 1000, actFrameTime = 0;
    int32_t M3EVENT_ChangedOverTile = 0;
    int32_t M3EVENT_SomethingIshappening = 0;
    int32_t M3EVENT_NothingHappeningStarts = 0;
    int32_t M3EVENT_ObstacleRemove = 0;
    std::shared_ptr<TM3Character> M3EVENT_EnemyEncounter;
    int32_t M3EVENT_SwapPerformed = 0;
    float FrameA = 0, dFrameA = 0;
    int32_t lastCDrawX = 0, lastCDrawY = 0;
    int32_t TilesCleared = 0;
    int32_t TilesWithFire = 0;
    float TilesFireSum = 0, TilesFireMid = 0;
    int32_t EXIST_BoardPowerUp = 0;
    int32_t hx = 0, hy = 0, holded = 0;
    TM3ChipPtr lastOChip, chainCHip;
    int32_t LastNothingTime = 0;
    // Where the board's particles go: the match-3 screen's package (null: the default one).
    std::shared_ptr<TParticlePackage> Package;

    // Requests to the match-3 screen.
    std::function<void()> ScreenResetHint;
    std::function<void()> ScreenMadeMove;
    std::function<void()> ScreenLose;
    std::function<void(float x, float y)> ScreenPowerUpCaption;
    // Whether the screen is in its playing state (unset: always playing).
    std::function<bool()> ScreenIsPlaying;
    // The screen's arrow picture, drawn between chained pieces and in hints.
    TImgPtr ChainArrow;
    // Requests to the current profile.
    std::function<int32_t()> ProfileLevelId;
    std::function<void(int32_t money)> ProfileAddScore;
    std::function<int32_t(int32_t line)> ProfilePowerUpLevel;

    virtual ~TM3Game() = default;

    // ---------------------------------------------------------- kinds
    virtual void Init_TilesYoungerAndOlder();
    virtual void Init_ObstaclesHigherAndLower();
    virtual void FreeLevel();
    virtual void _FreeTiles();
    virtual void _FreeChips();
    virtual void _FreeObstacles();
    virtual void _FreeCharacters();
    virtual void FreeAll();
    virtual void LoadM3Settings(const std::string& path);
    virtual void LoadM3Tiles(const std::string& path, int32_t queued, int32_t deferred);
    virtual void LoadM3Chips(const std::string& path, int32_t queued, int32_t deferred);
    virtual void LoadM3Obstacles(const std::string& path, int32_t queued, int32_t deferred);
    // The four kinds files of DataRoot + "data/match-3/" in their order.
    void LoadAllM3Kinds();
    // The character catalogue: a list file naming one kind file per kind;
    // queued and deferred go to every picture load.
    virtual void LoadM3Characters(const std::string& path, int32_t queued, int32_t deferred);
    // The distinct kinds of the level's characters, in order of first use.
    virtual std::vector<std::shared_ptr<TM3CharacterData>> GetAllUsedCharactersFromLevel() const;
    virtual void _LoadNeededCharacters();
    // Every character of the level picks its animation (idle when it has none).
    virtual void Init_Characters();

    // A new piece of that kind, or null when no kind has the id.
    virtual TM3ChipPtr CreateChipById(int32_t id);
    // The distinct cells the current chain would destroy, in chain order.
    virtual std::vector<TM3TilePtr> CreatePotentialDestroyedTiles() const;
    virtual std::vector<TM3TilePtr> GetAllTilesList() const;
    virtual std::vector<TM3TilePtr> GetAllTilesWithChipsList() const;
    virtual std::vector<TM3ChipPtr> GetAllFreeChips() const;
    // Uniform over the level's available kinds (null entries skipped); 0 when none.
    virtual int32_t GetRandomChipId() const;
    virtual TM3TileDataPtr GetTileDataById(int32_t id) const;
    virtual TM3ChipDataPtr GetChipDataById(int32_t id) const;
    virtual TM3ObstaclePtr GetObstacleById(int32_t id) const;
    virtual std::shared_ptr<TM3CharacterData> GetCharDataById(int32_t id) const;
    virtual TM3ChipPtr GetChipFromTile(const TM3TilePtr& t) const;
    virtual TM3TilePtr GetTileByVector(const TM3TilePtr& t, int32_t dr, int32_t dc) const;
    // The cell's column top to bottom; its row left to right / right to left.
    virtual std::vector<TM3TilePtr> GetVerticalTilesLine(const TM3TilePtr& t) const;
    virtual std::vector<TM3TilePtr> GetHorizontalTilesLine(const TM3TilePtr& t) const;
    virtual std::vector<TM3TilePtr> GetHorizontalTilesLineBackwards(const TM3TilePtr& t) const;
    virtual int32_t CountAllChips() const;

    // ---------------------------------------------------------- chain rules
    virtual bool isPositionProper(int32_t r, int32_t c) const;
    virtual bool isChipBeforeLastInChain(const TM3ChipPtr& chip) const;
    // Same kind, or either is a power-up piece (those match everything).
    virtual bool isChipMatch(const TM3ChipPtr& a, const TM3ChipPtr& b) const;
    // Empty list, or the piece's cell touches the last piece's cell (8 ways).
    virtual bool isChipMatchCloseEnoughFromLastInList(const TM3ChipPtr& chip,
                                                      const std::vector<TM3ChipPtr>& list) const;
    virtual bool isChipAvailableAtTile(const TM3TilePtr& t) const;
    virtual bool isChipAvailableForHint(const TM3TilePtr& t) const;
    virtual bool isTileWithCharacter(int32_t r, int32_t c) const;
    bool isChipInChain(const TM3Chip* chip) const;

    virtual void _CONTROL_CHAIN_Holded();
    virtual void _CONTROL_CHAIN_NotHolded();
    virtual void _CONTROL_CHAIN_Released();
    virtual void _CONTROL_CHAIN_CLEAR();
    // The per-frame chain input (pressing, dragging, stepping back, release).
    virtual void _CONTROL_CHAIN();
    virtual void CONTROL();

    // Destruction, score and power-up piece of a released chain of 3 or more.
    virtual void MatchChipsList(const std::vector<TM3ChipPtr>& list);
    // kind 1: dynamite of the strength of upgrade line 4; kind 2: bomb (line 5).
    virtual void ChangeToPowerUp(const TM3ChipPtr& chip, int32_t kind);

    // ---------------------------------------------------------- search
    // A hint over a possible chain (limit 0: as long as the search goes), or null.
    virtual THintPackPtr FindHint(int32_t limit);
    virtual THintPackPtr FindAnyMove();
    // The cells of FindHint, without building a hint pack.
    std::vector<TM3TilePtr> FindHintPath(int32_t limit);
    virtual void Resethint();
    // Cuts the chain (a piece of it started to fall); dragging state stays.
    virtual void ResetChain();
    virtual void ResetLightUpTime(int32_t delay);

    // ---------------------------------------------------------- per frame
    // Inside the grid, empty, no character, not locked, a base layer and no
    // obstacles: a cell a moving piece could pass through.
    virtual bool isTileFreeToMove(int32_t r, int32_t c) const;
    // Inside the grid, empty, no character, not locked, a base layer.
    virtual bool isTileFreeForFall(int32_t r, int32_t c) const;
    // Outside the grid, without tile data, or locked.
    virtual bool isTileUnavailable(int32_t r, int32_t c) const;
    // The cell's piece is at rest and the cell below can take it.
    virtual bool isChipAvailableToFall(const TM3TilePtr& t) const;
    // A piece could still come straight down column c into row r + 1.
    virtual bool isChipInColumnFalling(int32_t r, int32_t c) const;
    // The column above and below the cell is still on the move.
    virtual bool isChipBlockedBySide(const TM3TilePtr& t) const;
    virtual bool isChipAvailableToFallLeft(const TM3TilePtr& t) const;
    virtual bool isChipAvailableToFallRight(const TM3TilePtr& t) const;
    virtual void FallChip(const TM3TilePtr& t);
    virtual void FallChipLeft(const TM3TilePtr& t);
    virtual void FalLChipRight(const TM3TilePtr& t);
    // 1 when a side fall started (side falls on, random side first), else 0.
    virtual int32_t FallSideChip(const TM3TilePtr& t);
    virtual void _updateTileFall(const TM3TilePtr& t);
    virtual void _updateTiles();
    virtual void _updateChips();
    virtual void _updateObstacles() {}
    virtual void _updatePairs() {}
    // Every character of the level updates, in list order.
    virtual void _updateCharacters();
    virtual void _updateLocked();
    virtual void _updateLightUpTime();
    // Moves the pieces leaving the board (drops and blasts); drawing them
    // calls it, and a board played without a screen calls it each update.
    void _updateDrops();
    // One frame of the board: cells, pieces, falls, refills, busy/quiet and
    // the loss of a quiet board without any chain.
    virtual void update();
    virtual int32_t isWinCondition_TilesClear() const { return TilesCleared; }
    // A blast has yet to take a piece off its cell.
    bool isWaitingForExplode() const;
    // The board is quiet long enough and no chain can be found (nor a
    // power-up piece pressed).
    virtual bool isLoseCondition_NoMoves();

    // ---------------------------------------------------------- drawing
    // The board frame: outer pieces of every cell, then the inner corners,
    // at the frame alpha (which eases towards its target).
    virtual void _drawFrame();
    // Base layers and hover, the light sweep, and the cells the chain would destroy.
    virtual void _drawTiles();
    // Pieces of active cells that are not in the chain, row by row.
    virtual void _drawChips();
    virtual void _drawObstacles();
    // The chain's pieces shaking, with an arrow from each to the next.
    virtual void _drawChain();
    // Pieces leaving the board: each is moved, then drawn.
    virtual void _drawDrops();
    virtual void _drawCharacters();
    virtual void _drawHint(const THintPackPtr& pack);
    virtual void draw();

    // ---------------------------------------------------------- settings
    virtual void SetTileSizes(float w, float h) { tileW = w; tileH = h; }
    virtual void SetSideFallAvailable(int32_t v) { isSideFallAvailable = v; }
    virtual void SetSlowFallAvailable(int32_t v) { isSlowFallAvailable = v; }
    virtual void SetSpeedChip(float v) { speedChip = v; }
    virtual void SetSpeedFallAcc(float v) { speedFallAcc = v; }
    virtual void SetSpeedLandAcc(float v) { speedLandAcc = v; }
    virtual void SetSpeedFallChip(float v) { speedFallChip = v; }
    virtual void SetMatchType(int32_t t);
    virtual void SetSpeedScroll(float v) { speedScroll = v; }
    // Takes the level to play and builds its frame.
    virtual void SetLevel(const TM3LevelPtr& lvl);
    virtual void SetChipShadow(float a, float dx, float dy);
    virtual void SetMinMoves(float x, float y) { MinMoveX = x; MinMoveY = y; }
    // The board follows the character from now on.
    virtual void CenterLockAtCharacter(const std::shared_ptr<TM3Character>& ch);

    // ---------------------------------------------------------- events
    virtual void ResetEvents();
    virtual void EVENT_ChangedOverTile() { M3EVENT_ChangedOverTile = 1; }
    virtual void EVENT_SomethingIsHappening() { M3EVENT_SomethingIshappening = 1; }
    virtual void EVENT_NothingHappeningStarts();
    virtual void EVENT_ObstacleRemove(int32_t typ) { M3EVENT_ObstacleRemove = typ; }
    virtual void EVENT_EnemyEncounter(const std::shared_ptr<TM3Character>& ch) {
        M3EVENT_EnemyEncounter = ch;
    }
    virtual void EVENT_SwapPerformed() { M3EVENT_SwapPerformed = 1; }

    int32_t CurrentLevelId() const { return ProfileLevelId ? ProfileLevelId() : 0; }
};
using TM3GamePtr = std::shared_ptr<TM3Game>;

// The board game of the match-3 screen: its set-up creates the game and
// points this at it; match-3 levels are loaded onto it.
extern TM3GamePtr M3Game;
