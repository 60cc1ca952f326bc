// The four match-3 tools the player buys in the shop: their buttons on the
// match-3 screen (TPowerUp, laid out by "data/powerups.txt"), the animated
// effects that carry each tool onto the board (tomahawk, lamp, rifle, TNT),
// and the fading bullet holes the rifle leaves behind (TImageFantom).
//
// Tool n (1..4) uses the profile's stock index n - 1. The upgrade lines that
// make a tool stronger are 0 (tomahawk), 1 (lamp), 2 (rifle) and 3 (TNT).
//
// The screen owns the program-wide lists below: it updates and draws the
// buttons, draws the effects and the fading copies once per frame (drawing
// also advances them) and empties both lists when a visit starts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"

class TM3Game;
class TM3Tile;
class TM3Chip;
class TParticlePackage;
class TProfile;

// Tool ids as the button table and the screen name them.
enum PowerUpId : int32_t {
    PWR_Tomahawk = 1,
    PWR_Lamp = 2,
    PWR_Rifle = 3,
    PWR_TNT = 4,
};

// The current profile's stock of tool `id` (0 without a profile or for an unknown id).
int32_t ToolStock(int32_t id);
// The current profile's level on upgrade line `line` (0 without a profile).
int32_t ToolUpgradeLevel(int32_t line);

// ------------------------------------------------------------------ buttons

class TPowerUp {
public:
    std::array<TImgPtr, 3> img;        // normal, locked, over
    std::array<std::string, 3> url;    // the three paths as read (written back by the editor)
    int32_t id = 0;
    int32_t backX = 0, backY = 0;      // top-left of the background
    int32_t x = 0, y = 0;              // top-left of the tool picture
    float a = 0, da = 0;               // availability fade and target
    float o = 0, dO = 0;               // mouse-over fade and target
    int32_t Counter = 1;
    // Set by the screen while this tool's picture is out on the board (the
    // tomahawk aimed or cutting, the lamp flying): no picture, no click.
    bool inUse = false;
    // Panel offset of the last Draw; the mouse test uses the same place.
    float lastDY = 0;

    virtual ~TPowerUp() = default;

    virtual void _DrawBack(float dy);
    virtual void _DrawImg(float dy);
    virtual void _DrawCounter(float dy);
    virtual void Draw(float dy);
    // Moves the availability and over fades towards their targets.
    virtual void _updateAlpha();
    // The click test: the mouse is over a fully available button whose tool is not out.
    virtual bool _updateOver() const;
    // Availability target from the profile's stock.
    virtual void _updateActive();
    virtual void update();
    // The mouse lies on the background (at the panel offset of the last Draw).
    virtual bool isOver() const;
    // The mouse lies on the tool picture.
    virtual bool isImageOver() const;
    virtual bool isActive() const { return da != 0; }
    virtual void Activate() { da = 1; }
    virtual void Deactivate() { da = 0; }
    // The button reads everything it needs each frame; nothing to take.
    virtual void SetData(const std::shared_ptr<TProfile>& /*profile*/) {}
    virtual void MoveImage(int32_t dx, int32_t dy);
    virtual void MoveBack(int32_t dx, int32_t dy);
};
using TPowerUpPtr = std::shared_ptr<TPowerUp>;

// The buttons in file order: the first is the tomahawk's home, the second the lamp's.
extern std::vector<TPowerUpPtr> PowerUpButtons;
// Shared backgrounds: available and not available.
extern TImgPtr PowerUpBack, PowerUpBackGrey;
// The font of the stock numbers (the screen's second copy of its font).
extern plat::Font PowerUpCounterFont;

// Reads the button table (DataRoot + "data/powerups.txt" in the loading
// step), loads the pictures from DataRoot and the two backgrounds. Replaces
// the list; a missing or broken file leaves no buttons (debug line).
void LoadPowerUps(const std::string& path);
// The edit-mode writer: the button table as it is now, written atomically.
bool SavePowerUps(const std::string& path);

// ------------------------------------------------------------------ tool effects

// What the tool effects reach on the screen that plays them.
struct TToolScene {
    std::shared_ptr<TM3Game> game;
    std::shared_ptr<TParticlePackage> package;   // null: the default package
    TImgPtr axeIcon, lampIcon, rifleIcon, tntIcon;
    std::array<TImgPtr, 3> bulletHoles;
    // Keeps the screen in the tool's mode at least until that clock time.
    std::function<void(int32_t untilTime)> holdModeUntil;
};

class TEffectObj : public std::enable_shared_from_this<TEffectObj> {
public:
    float per = 0, p = 0;
    float rot = 0, alpha = 1, scale = 1;
    float x = 0, y = 0;
    int32_t state = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float mx = 0, my = 0;
    TToolScene scene;

    virtual ~TEffectObj() = default;
    // Advances the effect one frame, then draws it.
    virtual void draw() = 0;
    // Quadratic Bezier from (x1, y1) through (mx, my) to (x2, y2) at p.
    virtual void _update_Position();
    // Leaves the program-wide list.
    virtual void Destroy();
    bool isDestroyed() const { return destroyed; }

protected:
    bool destroyed = false;
};
using TEffectObjPtr = std::shared_ptr<TEffectObj>;

class TTomahawk : public TEffectObj {
public:
    std::shared_ptr<TM3Tile> StartTile, EndTile;
    std::vector<std::shared_ptr<TM3Tile>> tiles;
    int32_t dir = 0;                 // 0 along a row, 1 down a column
    float startX = 0, startY = 0;    // where the cut began
    float MyRot = -15, RemRot = 0;

    void draw() override;
    void update();
    // From the mouse towards just outside the first cell.
    void Start(float fromX, float fromY);
    void _update_FlyIn();
    void _update_Cut();
    void _update_FlyHome();
    // Cuts every cell of the list the axe has passed.
    void _cutPassedTiles();
};

class TLamp : public TEffectObj {
public:
    std::shared_ptr<TM3Tile> tile;

    void draw() override;
    void update();
    // Sets the square around the cell on fire.
    void Blow();
};

class TRifle : public TEffectObj {
public:
    float RifleX = 0, RifleY = 0;
    float dRotSgn = 0, dRot = 50;
    float FlipScale = 1;
    int32_t waitTime = 0;            // clock time at which the rifle appears
    float StartRot = 0;
    std::shared_ptr<TM3Chip> myChip;
    std::shared_ptr<TM3Tile> tile;   // the piece's cell when it was picked
    bool fired = false;

    void draw() override;
    void update();
    void Shoot();
    // The muzzle for the current position and rotation.
    float MuzzleX() const;
    float MuzzleY() const;
};

class TTNT : public TEffectObj {
public:
    int32_t power = 0;

    void draw() override;
    void update();
    void Blow();
};

extern std::vector<TEffectObjPtr> EffectObjs;

std::shared_ptr<TTomahawk> CreateTomahawk(const TToolScene& scene,
                                          const std::vector<std::shared_ptr<TM3Tile>>& tiles,
                                          float fromX, float fromY);
std::shared_ptr<TLamp> CreateLamp(const TToolScene& scene, const std::shared_ptr<TM3Tile>& tile);
// A rifle shooting `chip` once `delay` ms have passed.
std::shared_ptr<TRifle> CreateRifle(const TToolScene& scene, const std::shared_ptr<TM3Chip>& chip,
                                    int32_t delay);
std::shared_ptr<TTNT> CreateTNT(const TToolScene& scene, int32_t power);
// Fires `shots` rifles at pieces drawn from `candidates` (at most one each).
void ShootRifles(const TToolScene& scene, std::vector<std::shared_ptr<TM3Chip>> candidates,
                 int32_t shots);

// Advances and draws every effect (effects may leave the list meanwhile).
void DrawEffectObjs();
int32_t CountLamps();
void ClearEffectObjs();

// ------------------------------------------------------------------ fading copies

class TImageFantom : public std::enable_shared_from_this<TImageFantom> {
public:
    int32_t lifeTime = 0;   // clock time when fading starts
    int32_t x = 0, y = 0;
    TImgPtr img;
    float alpha = 1, scale = 1;

    virtual ~TImageFantom() = default;
    virtual void draw();
    virtual void Destroy();
};
using TImageFantomPtr = std::shared_ptr<TImageFantom>;

extern std::vector<TImageFantomPtr> ImageFantoms;

// A copy of `img` at (x, y) that starts fading after `delay` ms.
TImageFantomPtr CreateImageFantom(const TImgPtr& img, float x, float y, int32_t delay, float scale);
void DrawImageFantoms();
void ClearImageFantoms();
