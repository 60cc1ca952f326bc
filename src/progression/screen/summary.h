// After a won match-3 level or gunfight, a modal panel drops in over the
// frozen game screen with the level's figures. The match-3 one counts the
// end-of-level bonus into the money while coins and tiles hop off the
// counters and a hero slides in; both close with "OK".
//
// The hopping icons (TSummaryObj) have a program-wide list of their own; the
// shop uses them for its gold too. Their pictures are loaded by
// TM3Summary::Setup, so that must run before the shop is used.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "progression/level.h"
#include "progression/screen/caption.h"
#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

class TM3Level;
class TSummaryObj;
using TSummaryObjPtr = std::shared_ptr<TSummaryObj>;

class TSummaryObj : public std::enable_shared_from_this<TSummaryObj> {
public:
    int32_t n = 0;             // index into SummaryIcons
    float x = 0, y = 0;
    float s = 1, a = 1, r = 0;
    float per = 0, p = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float mx = 0, my = 0;      // control point of the hop
    int32_t timex = 0;         // clock before which it neither moves nor shows; 0: at once
    int32_t started = 0;

    virtual ~TSummaryObj() = default;
    virtual void draw();
    virtual void update();
    // Leaves SummaryObjects.
    virtual void Destroy();

    static void ClearAll();
    // update then draw for each icon; one leaving the list does not disturb the pass.
    static void DrawAll();
    static TSummaryObjPtr Add(int32_t n, float x, float y, int32_t delay);
};

// Null until the first ClearAll.
extern std::shared_ptr<std::vector<TSummaryObjPtr>> SummaryObjects;
// coin, tile, gold; centred handles.
extern std::array<TImgPtr, 3> SummaryIcons;

// What both summaries share: a panel that drops in with a bounce over the
// frozen game screen behind a veil, and an OK (or Escape/Enter) once it rests.
class TSummaryPanel : public TModalScreen {
public:
    TImgPtr panel;
    float NormalX = 512, NormalY = 384;
    float CurrX = 512, CurrY = 384;
    // The game screen drawn frozen behind the panel.
    TEkran* caller = nullptr;

    // The frozen game screen; the veil over it.
    virtual void _drawBack();
    virtual void _drawBackFade();

protected:
    // Eases the drop on and moves the panel and its buttons with it.
    void UpdatePanelDrop();
    // The panel picture at its place, at the summary's opacity.
    void DrawPanelPicture();
    // Frames until the summary is gone; `ok` runs at the first OK once the
    // panel rests and is fully shown.
    void RunUntilGone(const std::function<void()>& ok);
};

class TM3Summary : public TSummaryPanel {
public:
    std::array<TImgPtr, 2> heroImg;
    std::vector<TCaptionPtr> myCaptions;
    float tAlpha = 0, dtAlpha = 0;
    float ShowMoves = 0, ShowTiles = 0, ShowTotal = 0;
    int32_t RealTotal = 0;
    plat::Font TotalFont, NormalFont;
    int32_t MovesDimX = 590, MovesDimY = 260;
    int32_t TilesDimX = 590, TilesDimY = 330;
    int32_t ShowTime = 0;
    int32_t CountingStart = 0;
    int32_t heroN = -1;

    std::shared_ptr<TM3Level> level;   // the won level

    virtual void Setup();
    void setup() override { Setup(); }
    void draw() override;
    void update() override;
    virtual void _DrawInfoText(const std::string& text, float x, float y, int r, int g, int b);
    virtual void _drawPanel();
    virtual void _drawData();
    virtual void _drawEffects();
    void _updateShow() override;
    virtual void _updateTAlpha();
    virtual void _updateShowEffect();
    virtual void Generate();
    virtual void _prepareSelf();
    virtual void _prepareCaptions();
    virtual void _prepareCoins();
    virtual void _prepareScore();
    virtual void prepare();
    // Runs over `game` (drawn frozen) for the won level `won`; returns 0.
    virtual int32_t mainloop(TEkran* game, const std::shared_ptr<TM3Level>& won);
    virtual void goOk();
};

// What the gunfight summary shows of a won fight.
struct TGunFightResult {
    TLevelPtr level;           // recorded in the level log
    int32_t Shots = 0;         // shots the player fired
    int32_t GnomesShowed = 0;
    int32_t GnomesMissed = 0;
    int32_t Score = 0;
};

class TGMSummary : public TSummaryPanel {
public:
    plat::Font infoFont, infoBigFont;
    int32_t ShowShots = 0, ShowBanditsShow = 0, showBanditsMissed = 0, ShowScores = 0;

    TGunFightResult fight;

    virtual void Setup();
    void setup() override { Setup(); }
    void draw() override;
    void update() override;
    virtual void _drawPanel();
    virtual void _drawWyniki();
    void _updateShow() override;
    virtual void prepare();
    virtual int32_t mainloop(TEkran* game, const TGunFightResult& result);
};

extern std::shared_ptr<TM3Summary> M3Summary;
extern std::shared_ptr<TGMSummary> GMSummary;
