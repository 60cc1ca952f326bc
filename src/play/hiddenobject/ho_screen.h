// The hidden-object screen: the scene fills the screen, two planks slide in
// at the top and the bottom, the bottom one lists the names of the objects to
// find, and a hint button in its corner recharges over a minute. Clicking a
// listed object picks it: it pops, flies to its name and the name is struck
// through. Five clicks on nothing, each within five seconds of the last, lock
// clicking for five seconds behind a warning. When every name is struck
// through the level is won; there is no time limit and no money.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hiddenobject/hint_flyer.h"
#include "hiddenobject/ho_level.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/screen.h"

class TParticlePackage;

// A point of the scene (the coals that spark in scene 1).
struct THODim {
    float x = 0, y = 0;
};

// Play states of the screen.
enum HOGameState : int32_t {
    HO_Begin = 0,     // fading in
    HO_Play = 1,
    HO_Win = 2,       // waiting for the last flyer, then the planks slide out
    HO_Summary = 3,   // records the win and starts the fade-out
    HO_Finish = 4,    // fading out
};

// Where the hint button stands: x fixed, y with the bottom plank.
inline constexpr int32_t HintButtonX = 847;
extern int32_t HintButtonY;
inline constexpr int32_t ItemCellWidth = 110;
inline constexpr int32_t ItemCellHeight = 40;
// The item fonts, largest first; a name takes the first one it fits in.
inline constexpr int32_t kItemFontCount = 6;
extern std::array<plat::Font, kItemFontCount> ItemFonts;
extern TImgPtr StrikeImage;
// Tip shown when the player clicks around at random.
inline constexpr int32_t kWrongClicksTip = 23;

// One name in the list of objects to find.
class THOPanel : public std::enable_shared_from_this<THOPanel> {
public:
    int32_t x = 0, y = 0;              // column x 110, row x 40
    std::vector<THOPtr> objects;       // the listed object first, then its alternatives
    int32_t state = 0;                 // 0 waiting, 1 being struck through, 2 found
    int32_t fontN = 0;
    std::string name;
    float statePer = 0;                // strike-through progress
    float CurX = 200, CurY = 698;      // origin of the list, set on every draw

    virtual ~THOPanel() = default;
    static std::shared_ptr<THOPanel> CreateItemPanel(const std::vector<THOPtr>& objs, int32_t column, int32_t row,
                                                     int32_t startState);
    virtual void __DrawText(const std::string& text, float tx, float ty, int r, int g, int b);
    virtual void __DrawStrike();
    virtual void _DrawWait();
    virtual void _DrawCollecting();
    virtual void _DrawFound();
    virtual void draw(float downY);
    virtual void update();
    // Top-left of the text, centred on the item's place.
    virtual float GetMyX();
    virtual float GetMyY();
    // How many of the item's objects are still to find.
    virtual int32_t GetObjectsToCollectNumber() const;
    // The name, with the number left in brackets while two or more are.
    virtual std::string GetText() const;
    virtual void StartCollecting();
    // The object flies here; the name is struck through once none is left.
    virtual void Pick(const THOPtr& object);
};
using THOPanelPtr = std::shared_ptr<THOPanel>;

// A found object on its way from the scene to its name.
class THOFly {
public:
    THOPtr ho;
    std::shared_ptr<THOPanel> hop;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    float per = 0, p = 0;
    float perSpeed = 0.02f;
    int32_t state = 0;                 // 0 pop, 1 flight
    float x = 0, y = 0, scale = 1, rot = 0, alpha = 1, lAlpha = 0;
    bool done = false;                 // arrived; its list drops it

    virtual ~THOFly() = default;
    virtual void draw();
    virtual void _update_PICK();
    virtual void _update_FLY();
    virtual void update();
};
using THOFlyPtr = std::shared_ptr<THOFly>;
extern std::vector<THOFlyPtr> HOFlyers;

// What this screen asks of the story: its dialogs when play begins ("BEGIN")
// and when the level is won ("END"). The story module fills it in; unset, no
// dialog is shown.
struct THOStoryHooks {
    std::function<void(TEkran& screen, int32_t levelId, const std::string& moment)> TryShowDialog;
};
extern THOStoryHooks HOStoryHooks;

class THOGame : public TEkran {
public:
    TImgPtr panelUp, panelDown, buttonHint;
    THintFlyerPtr hintFlyer;
    int32_t state = HO_Begin;
    int32_t overButton = 0;
    float showPer = 0, dShowPer = 0;
    THiddenObjectLevelPtr level;
    std::vector<THOPanelPtr> items;
    std::shared_ptr<TParticlePackage> Package;
    int32_t TheLevelNumber = 0;
    int32_t lastBadClickTime = 0;
    int32_t hx = 0, hy = 0;            // designer offset of the scene's handle (cheats)
    float DownX = 512, DownY = 896;
    int32_t CoalTime = 0, CoalInterwal = 200, CoalCounter = 5;
    std::vector<THODim> coalDim;
    int32_t SmokeTime = 0, SmokeInterwal = 1000;
    int32_t LampTime = 0, LampInterwal = 1000;
    int32_t CandleTime = 0, CandleInterwal = 100;
    THOPtr overObj;
    int32_t badClicksInARow = 0;
    float ha = 0, dha = 0;
    int32_t hintpartTIme = 0;
    int32_t secondTime = 0;
    // Clicks on the scene count again from this clock time (after random clicking).
    int32_t lockedUntil = 0;
    // The lock's warning when no tip shows it.
    std::string wrongClicksText;
    plat::Font messageFont;

    ~THOGame() override = default;

    void setup() override;
    void draw() override;
    void update() override;

    static std::vector<THODim> LoadDimsArray(const std::string& file);
    virtual void _Setup_CoalDims();
    virtual float GetTimePer() const;
    virtual float GetPanelUpAdd() const;
    virtual void _drawBack();
    virtual void _drawObjects();
    virtual void _drawPanels();
    virtual void _drawItemsToCollect();
    virtual void _drawButtons();
    virtual void _drawEnviroment();
    virtual void _drawLights();
    virtual void _drawHintFlyer();
    virtual void _drawWrongClicksLock();
    // Is the object one the player is looking for: listed and not found, or
    // an alternative, not found, of a listed one?
    virtual int32_t isToFind(const THOPtr& object) const;
    virtual void _ENVIROMENT_Level1();
    virtual void _ENVIROMENT_Level2();
    virtual void _ENVIROMENT_Level4();
    virtual void _ENVIROMENT_Level5();
    virtual void _ENVIROMENT_Level7();
    virtual void _ENVIROMENT_Level8();
    virtual void _updateObjects();
    virtual void _updateButtons();
    virtual void _updateWinCheck();
    virtual void _updateTime();
    virtual void _updateState_BEGIN();
    virtual void _updateState_PLAY();
    virtual void _updateState_WIN();
    virtual void _updateState_SUMMARY();
    virtual void _updateState_FINISH() {}
    virtual void _updateState();
    virtual void _updateShowPer();
    virtual void _updateItemPanels();
    virtual void _updateFlyers();
    virtual void PickObj(const THOPtr& object);
    virtual void _prepareSelf();
    virtual void prepare();
    virtual int32_t mainLoop();
    // Builds the list of names for the level (before the screen runs).
    virtual void setLevel(const THiddenObjectLevelPtr& lvl);
    virtual void FreeLevel() {}
    virtual void goMenu();
    virtual void goHint();
    virtual void GoWrongClicks();
    virtual void ReloadHint();
    virtual int32_t HintLoaded() const;
    virtual void Win();

    // The object to find under the logical point (the last one in scene order).
    THOPtr ObjectUnder(float px, float py) const;
    // An object still to find for the hint: any unfound object of an open list item.
    THOPtr HintTarget() const;
    // Clicks on the scene are ignored: a tip is up, or the random-click lock runs.
    bool ClicksLocked() const;
    // Whatever stops the level from being played; "" when it can be.
    std::string LevelTrouble() const;

    // One frame of controls after update and draw.
    virtual void _controlStep();
    virtual void Control_Cheats();
};

extern std::shared_ptr<THOGame> HOGame;
