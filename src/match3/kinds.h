// The four kind catalogues of the match-3 board (tile layers, pieces,
// obstacles; characters live in character.h) and the pictures every board
// shares: the twelve frame pieces and the light sweep glow.
//
// Kinds are loaded once by the board game from data/match-3/*.txt and shared
// by every cell that shows them. Links between kinds (a tile's younger kind,
// an obstacle's lower one) and to the owning game are weak: the game's lists
// own the kinds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/img.h"
#include "match3/types.h"

// Chip ids that the long chains leave behind (dynamite 19..21, bombs 22..24).
constexpr int32_t kFirstPowerUpChipId = 19;
constexpr int32_t kLastPowerUpChipId = 24;
inline bool IsPowerUpChipId(int32_t id) {
    return id >= kFirstPowerUpChipId && id <= kLastPowerUpChipId;
}

// What the tile-layer and obstacle kinds have in common: the id the data
// names the kind by, the board that owns it and one picture drawn at the
// kind's draw scale. Pieces (many frames, shadows) have their own.
class TM3PictureKind {
public:
    int32_t id = 0;
    TImgPtr gfx;
    float dsx = 1, dsy = 1;
    std::weak_ptr<TM3Game> myM3Game;
    std::string gfxPath;   // full path, for LoadGFX

    virtual ~TM3PictureKind() = default;
    // Loads gfxPath again with its handle at the centre (nothing for no path).
    virtual void LoadGFX();
    // Lets the picture go; LoadGFX brings it back.
    virtual void FreeGFX();

protected:
    // Draws at (x, y) with the caller's scale times the kind's draw scale.
    void DrawPicture(float x, float y) const;
};

// One kind of tile layer. The id says how many clearings the layer needs
// (id 1 is clean ground); matching on it turns it into its younger kind.
class TM3TileData : public TM3PictureKind, public std::enable_shared_from_this<TM3TileData> {
public:
    int32_t olderId = 0, youngerId = 0;
    std::weak_ptr<TM3TileData> older, younger;

    // Keeps the handle the picture had (the centre when it had none).
    void LoadGFX() override;
    virtual void Draw(float x, float y) { DrawPicture(x, y); }
    std::shared_ptr<TM3TileData> Younger() const { return younger.lock(); }
};
using TM3TileDataPtr = std::shared_ptr<TM3TileData>;

class TM3AnimData {
public:
    int32_t id = 0;
    std::vector<int32_t> frame;       // image indexes, 0-based
    std::vector<int32_t> frameTime;   // milliseconds per frame
};
using TM3AnimDataPtr = std::shared_ptr<TM3AnimData>;

// One kind of piece: a still picture, an animation, or bare (no picture).
class TM3ChipData : public std::enable_shared_from_this<TM3ChipData> {
public:
    int32_t id = 0;
    std::vector<TImgPtr> gfx;         // one per frame
    std::vector<TImgPtr> gfxShadow;   // may be empty: the shadow is then drawn in software
    std::vector<TM3AnimDataPtr> anims;
    int32_t standardAnim = 1;
    float dsx = 1, dsy = 1;
    std::weak_ptr<TM3Game> myM3Game;
    int32_t resIndex = 0, resValue = 0;
    int32_t r = 0, g = 0, b = 0;
    std::vector<std::string> gfxPaths, shadowPaths;   // full paths, for LoadGFX

    virtual ~TM3ChipData() = default;
    virtual bool isPowerUp() const { return IsPowerUpChipId(id); }
    virtual void LoadGFX();
    virtual void FreeGFX();
    virtual bool SoftwareShadow() const { return gfxShadow.empty(); }
    virtual void DrawShadow(float x, float y, int32_t frame);
    virtual void DrawGFX(float x, float y, int32_t frame, int32_t resetColour);
    virtual void DrawOnly(float x, float y, int32_t frame);
    virtual void Draw(float x, float y, int32_t frame);
    // The frame's picture, or null outside the list.
    virtual TImgPtr GetGFX(int32_t frame) const;
    TM3AnimDataPtr GetAnim(int32_t animId) const;

private:
    float savedShadowAlpha_ = 1;   // alpha before the last software shadow
};
using TM3ChipDataPtr = std::shared_ptr<TM3ChipData>;

// Obstacle types the rules tell apart.
enum M3ObstacleType : int32_t {
    OBSTACLE_Chain = 1,   // piece stays put but may still join a chain
    OBSTACLE_Chest = 2,   // blocks everything; cracked by matches next to it
};

class TM3Obstacle : public TM3PictureKind, public std::enable_shared_from_this<TM3Obstacle> {
public:
    int32_t Typ = 0;
    int32_t isNonMatch = 0;
    int32_t HigherId = 0, LowerId = 0;
    std::weak_ptr<TM3Obstacle> HigherObstacle, LowerObstacle;

    virtual void draw(float x, float y) { DrawPicture(x, y); }
};
using TM3ObstaclePtr = std::shared_ptr<TM3Obstacle>;

// The board frame: sides N, W (right edge), S, E (left edge); outer corners
// NW, NE, SE, SW; inner corners In_NW, In_NE, In_SE, In_SW. Loaded once by
// the match-3 screen's set-up with fixed handles.
extern std::array<TImgPtr, 4> FrameSides;
extern std::array<TImgPtr, 4> FrameOuterCorners;
extern std::array<TImgPtr, 4> FrameInnerCorners;
void LoadM3FrameImages();
// The glow of the light sweep (the screen loads "gfx/gui/mainGame/light.png").
extern TImgPtr TileLightImage;

// "[BDIR]" replaced by DataRoot; nothing else is added to the path.
std::string M3KindPicturePath(const std::string& pathFromFile);
