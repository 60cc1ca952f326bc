// Backdrops behind the match-3 board (and the newspapers): a back picture,
// drifting sky clouds and a foreground picture that zoom gently into place
// when a level starts. Six kinds - three towns, the prairie, a moving train
// and a forest with a waterfall and a smoking chimney. Each kind is made once
// and kept, so switching levels reuses its loaded pictures.
//
// Also the fly-in pictures (TPanelObj) that decorate the map.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"
#include "ui/layer_cache.h"

class TCloud;
class TBackWater;
class TBackSmoke;
using TCloudPtr = std::shared_ptr<TCloud>;
using TBackWaterPtr = std::shared_ptr<TBackWater>;
using TBackSmokePtr = std::shared_ptr<TBackSmoke>;

class TBackground {
public:
    int32_t id = 0;
    plat::Image back;        // handle at its centre (the train's: see TBackgroundTrain)
    plat::Image firstPlan;   // handle at its centre
    float planS = 1, backS = 1;
    float BeginBackS = 1, BeginFirstS = 1;      // resting scales
    float BeginStartBackS = 1.1f;               // back scale when the entry zoom starts
    float BeginStartFirstS = 1.25f;             // foreground scale when it starts
    int32_t BeginTime = 0;                      // clock at which the zoom ends
    int32_t BeginLifeTime = 0;                  // ms
    float per = 0;                              // entry progress 0..1

    virtual ~TBackground() = default;
    // Loads the shared clouds and waterfall drop (once, in the loading sequence).
    static void InitUniversal();
    // Picks up a kind's own animation again after a pause (the train's run).
    virtual void ContinueAnim() {}
    // Loads the back and foreground pictures (paths under DataRoot).
    virtual void SetupBasics(const std::string& backPath, const std::string& firstPlanPath);
    // A fresh set of the 20 sky clouds / the title screen's 36 sand clouds.
    virtual void SetupClouds();
    virtual void SetupSandClouds();
    // Drawing, back to front; Draw() paints back, sky clouds and foreground
    // at their current zoom (the clouds drift on as they are drawn).
    virtual void _DrawBack();
    virtual void _DrawClouds();
    virtual void _DrawSandClouds();
    virtual void _DrawFirstPlan();
    virtual void Draw();
    // Draw() followed by `over` (what the screen lays on top and keeps still,
    // like its stripes), the same picture; but once the backdrop rests, the
    // rows below everything moving are one copy of a picture composed once
    // in `still`, instead of the back and foreground painted anew.
    void DrawWithStill(TLayerCache& still, const std::function<void()>& over);
    // The lowest row (logical, before the origin) that anything moving
    // reaches; negative while all of it may move (the zoom, a kind with more
    // going on than sky clouds).
    virtual float MovingBottom() const { return -1; }
    // The back and foreground as they stand, nothing moving.
    virtual void DrawStill();
    // The entry progress `per` from the clock (1 once the zoom is over).
    virtual void CountBeginTime();
    // The back and foreground scales eased from their start toward rest.
    virtual void _updateBasics();
    // One frame: the entry zoom and each kind's own movement.
    virtual void update();
    // Restarts the entry zoom, to last `ms` milliseconds.
    virtual void Begin(int32_t ms);
};
using TBackgroundPtr = std::shared_ptr<TBackground>;

// The towns and the prairie: a back and a foreground picture under a
// drifting sky, nothing of their own.
class TBackgroundPlain : public TBackground {
public:
    // name: the pictures are gfx/backgrounds/<name>-0.jpg (back) and -1.png.
    explicit TBackgroundPlain(std::string name) : name_(std::move(name)) {}
    virtual void Setup();
    // Below the sky clouds nothing moves once the zoom is over.
    float MovingBottom() const override;

private:
    std::string name_;
};

// The landscape scrolls past the carriage window; the carriage jolts.
class TBackgroundTrain : public TBackground {
public:
    float offsetX = 0;                     // scroll position of the landscape
    float driveSpeed = 1, dDriveSpeed = 1; // speed factor 0..1 and its target
    float SX = 0, SY = 0;                  // shake offsets (SX stays 0)

    virtual void Setup();
    void ContinueAnim() override;
    void _DrawBack() override;
    void Draw() override;
    void update() override;
    void Begin(int32_t ms) override;
    virtual void ShakeX();
    virtual void ShakeY();
    virtual void _updateSpeed();
    virtual void Stop();
};

class TBackgroundForest : public TBackground {
public:
    int32_t smokeTime = 0;   // clock for the next smoke puff
    int32_t waterTime = 0;   // clock for the next batch of water drops

    virtual void SetupSmoke();
    virtual void SetupWater();
    virtual void Setup();
    virtual void _DrawSmoke();
    virtual void _drawWater();
    virtual void _updateSmoke();
    virtual void _updateWater();
    void Draw() override;
    void _updateBasics() override;
    void update() override;
};

// How every cloud of the game moves: it drifts right and turns, and past
// MaxX it jumps back to MinX, both out of sight in a wide window.
class TDriftingCloud {
public:
    float x = 0, y = 0;
    float ax = 0;        // horizontal speed per frame
    float a = 1;         // alpha
    float s = 1;         // scale
    int32_t n = 0;       // index into the owner's cloud pictures
    float rSpeed = 0;    // degrees per frame
    float rot = 0;       // kept in 0..360
    int32_t MaxX = 0, MinX = 0;   // past MaxX it wraps to MinX

    // Sets it going with picture n (width: that picture's, 0 without one),
    // at a random place of its range and a random faint alpha.
    void Start(int32_t n, float ax, float y, float s, float rSpeed, float width);
    // One frame of drifting and turning.
    void move();
};

// One sky cloud of the backdrops (or a sand cloud of the title screen's).
class TCloud : public TDriftingCloud {
public:
    virtual ~TCloud() = default;
    // Draws, then moves on.
    virtual void draw();
    static TCloudPtr CreateNew(int32_t n, float ax, float y, float s, float rSpeed);
};

// One drop of the forest's waterfall.
class TBackWater {
public:
    float x = 0, y = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float mx = 0, my = 0;   // control point: the start, so the drop accelerates
    float a = 0, s = 1;
    float per = 0, pSpeed = 0;
    int32_t r = 255, g = 255, b = 255;

    virtual ~TBackWater() = default;
    // Moves on and draws; a finished drop leaves ForestWaterDrops (drawn once more).
    virtual void Draw();
    virtual void Destroy();
    static void SetupDims();
    static TBackWaterPtr CreateNew();
};

// One puff of chimney smoke.
class TBackSmoke {
public:
    int32_t n = 0;
    float x = 0, y = 0;
    float ax = 0;           // kept; the puff does not drift sideways
    float ay = 0;           // vertical speed per frame
    float a = 0, s = 0.1f;
    int32_t r = 255, g = 255, b = 255;
    int32_t time = 0;       // clock at which it starts to fade out
    float rot = 0, rSpeed = 0;
    float sSpeed = 0;       // growth per frame

    virtual ~TBackSmoke() = default;
    virtual void draw();
    virtual void update();
    virtual void Destroy();
    static TBackSmokePtr CreateBackSmoke(float x, float y, int32_t life);
};

// ---------------------------------------------------------------- program-wide

extern std::vector<plat::Image> BackdropCloudImages;   // cloud-1..4, centred
extern plat::Image WaterImage;                         // centred
extern std::vector<TCloudPtr> SkyClouds;
extern std::vector<TCloudPtr> SandClouds;
extern std::vector<TBackSmokePtr> ForestSmokePuffs;
extern std::vector<TBackWaterPtr> ForestWaterDrops;
struct TWaterSpout { float sx, sy, ex, ey; };
extern std::array<TWaterSpout, 10> WaterSpouts;

// Get-or-create: one object per kind while anything holds it. The kind asked
// for last stays made; a kind nobody holds any more is made again when asked.
std::shared_ptr<TBackgroundPlain> GetTown1Background();
std::shared_ptr<TBackgroundPlain> GetPraireBackground();
std::shared_ptr<TBackgroundPlain> GetTown2Background();
std::shared_ptr<TBackgroundTrain> GetTrainBackground();
std::shared_ptr<TBackgroundPlain> GetTown3Background();
std::shared_ptr<TBackgroundForest> GetForestBackground();
// The backdrop of a level id: 1-7 town, 8-16 prairie, 17-27 second town,
// 28-36 train, 37-47 third town, 48-53 forest, anything else the first town.
TBackgroundPtr GetBackgroundForLevel(int32_t levelId);
// Forgets every made backdrop and the shared lists (tests start fresh).
void ResetBackgrounds();

// ---------------------------------------------------------------- fly-in pictures

class TPanelObj {
public:
    TImgPtr img;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float mx = 0, my = 0;
    float x = 0, y = 0;
    float per = 0, dper = 0;
    float StartRot = 0, EndRot = 0, Rot = 0;
    int32_t DelayerStart = 0;   // ms before it flies in
    int32_t DelayerEnd = 0;     // ms before hiding (hiding is not used)
    float ShowSpeed = 0.025f;
    float HideSpeed = 0.025f;
    int32_t state = 0;
    int32_t waitTime = 0;       // clock from which it moves and is drawn

    virtual ~TPanelObj() = default;
    virtual void Draw();
    virtual void update();
    // 1 once it has flown all the way in.
    virtual int32_t Showed() const;
    virtual void Show();
    virtual void Hide();
};
using TPanelObjPtr = std::shared_ptr<TPanelObj>;

// `path` as LoadImg takes it (DataRoot + picture path).
TPanelObjPtr CreatePanelObj(const std::string& path, float hx, float hy, float x1, float y1,
                            float x2, float y2, float mx, float my, float startRot, float endRot,
                            int32_t startDelay, int32_t endDelay);
void DrawPanelObjs(const std::vector<TPanelObjPtr>& list);
// True when every object of the list has flown in.
bool PanelObjsShowed(const std::vector<TPanelObjPtr>& list);
void ShowPanelObjs(const std::vector<TPanelObjPtr>& list);
