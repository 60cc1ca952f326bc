// The title screen: a desert backdrop and foreground that zoom out to rest,
// a band of drifting sand, three heroes sliding in, the logo bouncing in
// between two revolvers that spin in from nothing, and Play / Options / Exit.
// Hovering a button tilts the revolvers, clicking fires them. A greeting with
// the player's name slides in at the top; clicking it opens the player list.
//
// The backdrop is shared: the loading screen draws it while the game loads,
// and the player list and the continue prompt draw the menu behind them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "effects/background.h"
#include "effects/particles.h"
#include "effects/pistol.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/layer_cache.h"
#include "ui/screen.h"

// The sand-cloud pictures cloud-1..4.
extern std::vector<TImgPtr> CloudImages;

// One drifting sand cloud.
// n indexes CloudImages.
class TLoadingCloud : public TDriftingCloud {
public:
    virtual ~TLoadingCloud() = default;
    // Draws, then moves on: clouds move only while they are drawn.
    virtual void draw();
    // Draws where it stands, in colour (r, g, b); paint plus move is draw.
    void paint(int r, int g, int b) const;
    // Radius of the circle the turning cloud stays inside (0 without a picture).
    float reach() const;
    static std::shared_ptr<TLoadingCloud> CreateNew(int n, float ax, float y, float s, float rSpeed);
};
using TLoadingCloudPtr = std::shared_ptr<TLoadingCloud>;

// A character sliding in along a curve after a delay.
class TTitleHero {
public:
    TImgPtr img;
    int startTime = 0;        // delay in ms
    int x1 = 0, y1 = 0;       // start
    int x2 = 0, y2 = 0;       // end
    float mx = 0, my = 0;     // control point
    float speed = 0;          // progress per frame
    int waitTime = 0;         // clock at which it starts moving
    float per = 0, dPer = 0;
    float x = 0, y = 0;

    virtual ~TTitleHero() = default;
    virtual void update();
    virtual void draw();
    virtual void reset();
};
using TTitleHeroPtr = std::shared_ptr<TTitleHero>;

class TLogo {
public:
    std::array<TPistolPtr, 2> pistols;
    TImgPtr img;
    int NormalX = 319, NormalY = 210;   // resting point
    int startTime = 0;                  // clock at which the logo appears
    int started = 0;
    float per = 0;                      // drop-in progress
    float x = 0, y = 0;

    virtual ~TLogo() = default;
    virtual void Setup(const TParticlePackagePtr& package);
    virtual void _drawPistols();
    virtual void _drawLogo();
    virtual void draw();
    virtual void update();
    virtual void Start();
    virtual void Reset();
};
using TLogoPtr = std::shared_ptr<TLogo>;

class TMainMenu : public TEkran {
public:
    TImgPtr back;          // handle at its centre
    TImgPtr firstPlan;     // handle at its centre
    plat::Image grayImage; // never set: the grey picture is not part of this menu
    TImgPtr profileBack;   // highlight behind the greeting
    TLogoPtr logo = std::make_shared<TLogo>();
    std::vector<TTitleHeroPtr> heros;   // in drawing order
    plat::Font font;       // the greeting
    TParticlePackagePtr package;
    std::string txtAreYouSure;
    std::string txtPlayer;   // the name of the start profile
    std::array<std::string, 2> txtHello;
    std::string txtProfileString;
    int FirstStart = 1;
    std::vector<TLoadingCloudPtr> sandClouds;
    float ProfilePer = 0;
    float ProfileOver = 0;
    float dProfileOver = 0;
    // Sky and first plan, still once the entry zoom is over.
    TLayerCache backLayer;
    // The sand band at low resolution: what the clouds add, and how much of
    // what lies under them they let through.
    plat::Canvas sandAdd, sandThrough;

    void setup() override;
    void draw() override;
    void update() override;

    // Backdrop and sand only, so the loading screen can draw them early.
    virtual void SetupForLoadingScreen();
    virtual float GetProfileX();
    virtual float GetProfileY();
    virtual float GetProfileW();
    virtual float GetProfileH();
    virtual void _drawBack();
    virtual void _drawProfile();
    virtual void _drawFirstPlan();
    // The first plan's picture alone, without the sand over it.
    virtual void _drawFirstPlanPicture();
    // _drawBack and _drawFirstPlan, the still part through the layer cache.
    virtual void _drawBackdrop();
    virtual void _drawSand();
    virtual void _drawHeroes();
    virtual void _drawGrayImage();
    virtual void _drawLogo();
    virtual void _updateEntry();
    virtual void _updateProfile();
    virtual void _prepareSelf();
    virtual void _prepareProfile();
    virtual void prepare();
    // Runs until a new or continued story is chosen: 101 or 104.
    virtual int mainLoop();
    virtual void _ControlGUI_Pistols();
    virtual void ControlGUI();
    // 3 over PLAY, 2 over OPTIONS, 1 over EXIT, else 0.
    virtual int OverButtonN();
    virtual void ClearPistols();
    virtual void goPlayers();
    virtual void goPlay();
    virtual void goNewGame();
    virtual void goContinue();
    virtual void goOptions();
    virtual void goExit();

    // The greeting for the current player.
    void BuildProfileString();

private:
    void ControlCheats();
};
using TMainMenuPtr = std::shared_ptr<TMainMenu>;
extern TMainMenuPtr MainMenu;
