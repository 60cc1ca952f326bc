// Short-lived pictures over the board: the shards of a broken chest, the
// links of a broken chain, and the sixteen pieces of a tile layer that wore
// down to its younger kind. Cells start them through the M3Effects hooks;
// the match-3 screen draws them every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"
#include "match3/types.h"

class TGameBoardEffect : public std::enable_shared_from_this<TGameBoardEffect> {
public:
    float x = 0, y = 0;
    float FlipScaleX = 1;   // -1 draws the picture mirrored
    float rot = 0;
    float scale = 1;
    float alpha = 1;
    int32_t n = 0;          // picture in BoardEffectImages
    float per = 0;
    int32_t startTime = 0;  // drawn still until this clock time
    int32_t lifeTime = 0;   // clock time at which it started to move
    int32_t MaxLifeTime = 0;

    virtual ~TGameBoardEffect() = default;
    virtual void DrawNormal();
    // One frame: start, progress, movement, drawing; leaves the list the
    // frame after its progress reached 1.
    virtual void Draw();
    virtual void update() {}
    virtual void CountPer();
    virtual void Start();
    virtual void Destroy();
    // Sub-progress of per within [from, to] into BoardEffectCheckPer[index].
    virtual void CheckPer(int32_t index, float from, float to);
    // Appends to BoardEffects; an effect without a lifetime is refused.
    static void Add(const std::shared_ptr<TGameBoardEffect>& e);
    // Picture n at (x, y), still for `delay` ms, then moving for `life` ms.
    void Place(int32_t pictureN, float px, float py, int32_t delay, int32_t life);

private:
    bool started_ = false;
};
using TGameBoardEffectPtr = std::shared_ptr<TGameBoardEffect>;

class TChestEffect : public TGameBoardEffect {
public:
    float adx = 0, ady = 0;   // pixels per frame
    float rotSpeed = 8;       // degrees per frame

    void update() override;
    // dir -1 flies left, 1 right, 0 either way a little.
    static std::shared_ptr<TChestEffect> CreateNew(int32_t n, float x, float y, int32_t delay, int32_t life,
                                                   int32_t dir);
};

// A piece thrown off the board: it flies under gravity, spinning.
class TThrownEffect : public TGameBoardEffect {
public:
    float ax = 0, ay = 0;
    float rotSpeed = 0;

protected:
    // One frame of flight, fading out late in its life (from, span: the
    // fade line's anchor and length in life progress).
    void Fly(float fadeFrom, float fadeSpan);
};

class TChainEffect : public TThrownEffect {
public:
    void update() override;
    // Thrown at angle degrees with 4 or 5 pixels per frame.
    static std::shared_ptr<TChainEffect> CreateNew(int32_t n, float x, float y, int32_t delay, int32_t life,
                                                   float angle, float flip);
};

class TCrashedTilePart : public TThrownEffect {
public:
    plat::Image myImg;
    float DrawX = 0, DrawY = 0, DrawW = 0, DrawH = 0;   // source rectangle in myImg

    void DrawNormal() override;
    void update() override;
};

extern std::vector<TGameBoardEffectPtr> BoardEffects;
extern std::array<TImgPtr, 10> BoardEffectImages;
extern std::array<float, 10> BoardEffectCheckPer;

// The seven effect pictures, queued (part of the loading sequence).
void LoadBoardEffectImages();
// x, y: the cell centre on the screen.
void CrashChestEffect(float x, float y);
void CrashChainEffect(float x, float y);
void CrashChainEffectMirrored(float x, float y);
void CrashTileEffect(const std::shared_ptr<TM3TileData>& kind, float x, float y);
// Every effect draws (and moves); effects may leave the list meanwhile.
void DrawBoardEffects();
void ClearBoardEffects();
// Points the cells' effect hooks at the presets above.
void ConnectBoardEffects();
