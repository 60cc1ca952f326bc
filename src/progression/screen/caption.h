// Captions: short picture animations laid over the game screens - the start
// banner, the two-word win banner with its spinning pistols, the failure
// banner, praise words for power-up pieces, the gunfight's banners and the
// money signs. Each caption's look is a function of its life progress (from
// the millisecond clock), split into stages; the game screens update and
// draw the program-wide list once per frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/img.h"

class TCaption;
using TCaptionPtr = std::shared_ptr<TCaption>;

class TCaption {
public:
    int32_t StartTime = 0;   // clock from which it is active
    int32_t LifeTime = 0;    // ms
    int32_t BeginTime = 0;   // clock at which it became active
    int32_t n = 0;           // index into CaptionImages
    float x = 0, y = 0;
    float rot = 0;
    float scalex = 1, scaley = 1;
    float alpha = 1;
    float per = 0;

    virtual ~TCaption() = default;
    virtual void draw();
    virtual void update() {}
    // 0 while waiting for StartTime; otherwise starts it once, counts its
    // progress (removing it from Captions once it has run out) and gives 1.
    virtual int32_t CheckAvailable();
    virtual void CountPer();
    // Leaves Captions.
    virtual void Destroy();
    virtual void Start() {}

protected:
    // 1 when from <= p <= to, with q the progress inside the window;
    // otherwise 0 and q is 0 below the window, 1 above it.
    static int32_t StageWindow(float p, float from, float to, float& q);

private:
    bool began_ = false;   // the clock may read 0 at the very start
};

// A caption whose life runs through three stages, each a window of its
// progress; Pe holds the progress inside each window (0 before it, 1 after).
// What differs between the staged captions is only their plan: where the
// windows lie and the look each stage gives at progress q inside it.
class TStagedCaption : public TCaption {
public:
    using Stage = void (*)(TStagedCaption& c, float q);
    struct Plan {
        std::array<float, 4> edges;   // the four edges of the three windows, ascending
        std::array<Stage, 3> stages;
    };

    std::array<float, 3> Pe{};

    // Runs the first stage whose window holds the progress.
    void update() override;
    virtual int32_t CheckPer(int32_t i, float p, float from, float to);

protected:
    explicit TStagedCaption(const Plan& plan) : plan_(plan) {}

private:
    Plan plan_;
};

// Slides in from the left, drifts, slides out to the right.
class TBeginCaption : public TStagedCaption {
public:
    TBeginCaption();
};

class TWinCaption : public TStagedCaption {
public:
    std::array<float, 2> pistolRot{}, pistolAlpha{}, pistolx{}, pistolY{};
    float DistScaleX = 1, DistScaleY = 1, PistolScale = 1;
    float DownAlpha = 0, UpY = 0, downY = 0;

    TWinCaption();
    void draw() override;
    // The pistols spin in before the words' stages begin.
    void update() override;
    void Destroy() override {}   // stays until the list is emptied
    virtual void _drawPistols();
    virtual void _Update_Pistol(int32_t i, float q);
};

// Pops up while sinking, drifts up, shrinks away.
class TBeginGunFightCaption : public TStagedCaption {
public:
    TBeginGunFightCaption();
};

// The gunfight's win banner moves exactly like its opening banner.
class TWinGunFightCaption : public TBeginGunFightCaption {};

// Money won: pops up spinning, floats, fades upwards.
class TCashCaption : public TStagedCaption {
public:
    TCashCaption();
};

class TLoseCaption : public TCaption {
public:
    void update() override;
    void Destroy() override {}   // stays until the list is emptied
};

class TExtraCaption : public TCaption {
public:
    void update() override;
    // Places the centre at (x, y), moved so the whole picture is on the
    // 1024 x 768 screen.
    virtual void SetPosition(int32_t px, int32_t py);
};

// Money lost: pops up, tumbles faster and faster downwards.
class TCashDownCaption : public TStagedCaption {
public:
    float rSpeed = 0;   // degrees per frame

    TCashDownCaption();
};

// ---------------------------------------------------------------- program-wide

extern std::vector<TCaptionPtr> Captions;
extern std::vector<TImgPtr> CaptionImages;       // 11 pictures, centred
extern std::vector<TImgPtr> WinCaptionPistols;   // 2 pictures
// The caption pictures in index order (paths under DataRoot).
extern const char* const CaptionImagePaths[11];

// Queues the caption pictures and the two pistols on the loading queue.
void LoadCaptionImages();
// Updates and draws every caption of `list` (Captions when null) in order.
// A caption may leave Captions during the pass without disturbing it.
void UpdateDrawCaptions(std::vector<TCaptionPtr>* list = nullptr);
void ClearCaptions();
void AddBeginCaption();
void AddWinCaption();
void AddLoseCaption();
void AddBeginGunFightCaption();
void AddWinGunFightCaption();
void AddCashCaption(float x, float y);
void AddCashDownCaption(float x, float y);
// A praise word at (x, y), unless another caption is closer than 256 pixels.
void AddExtraCaption(float x, float y);
