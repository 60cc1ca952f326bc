// The gunfight screen (screen id 10): the fight's scenery with bandits
// popping up behind it, two revolvers at the bottom corners that answer
// every click, a top panel with the shots fired and the money. A hit pays
// 100 at once, a shot received costs 5 (never below 0); after the last
// appearance the fight is won, the gunfight summary runs and the story
// moves on.
//
// States: 3 waiting for the fade-in (then the opening dialog), 0 the opening
// banner (and tips), 1 the fight, 2 won.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "effects/particles.h"
#include "effects/pistol.h"
#include "platform/platform.h"
#include "shooting/gnome_level.h"
#include "ui/img.h"
#include "ui/screen.h"

// A revolver of the gunfight: the title's revolver that the screen drives
// every frame, spun in on request.
class TGnomePistol : public TPistol {
public:
    // The four steps every frame; there is no start time to wait for.
    void update() override;
    // Only draws (the screen updates the pistols on their own).
    void Draw() override;
    // Only sets the spin-in target (the start time is not read).
    void Rotate(int delay) override;
    // Spins in, with its sound.
    virtual void ShowUp();
};
using TGnomePistolPtr = std::shared_ptr<TGnomePistol>;

// A revolver n (0 left, 1 right) resting at (x, y).
TGnomePistolPtr CreateGnomePistol(int n, float x, float y);

// What the fight needs from screens above it; app fills these in at start-up.
// Unset: the pause screen is not available (the fight goes on) and no dialog
// is shown.
struct TGnomeGameHooks {
    // Runs the pause screen over the fight: 1 main menu, 4 map, 105 restart,
    // anything else goes on with the fight.
    std::function<int32_t(TEkran& fight)> RunPause;
    // Plays the story dialog of (level id, "BEGIN" or "END") over the fight,
    // if one matches.
    std::function<void(TEkran& fight, int32_t levelId, const std::string& when)> TryShowDialog;
};
extern TGnomeGameHooks GnomeGameHooks;

enum GnomeGameState : int32_t {
    GGS_Begin = 0,
    GGS_Fight = 1,
    GGS_Won = 2,
    GGS_Dialog = 3,
};

class TGnomeGame : public TEkran {
public:
    std::array<TGnomePistolPtr, 2> pistol;
    TGnomeLevelPtr Level;
    TParticlePackagePtr package;
    int32_t State = GGS_Dialog;
    std::array<TImgPtr, 2> panel;
    std::array<float, 2> PanelY{}, PanelX{};
    float showPer = 0, dShowPer = 0;
    plat::Font ShotsFont;
    int32_t WonScore = 0;
    int32_t cicleTime = 0;   // clock of the next 100-ms tick
    int32_t WaitTime = 0;    // clock of the next state change
    // The bandit under the pointer this frame, if any.
    TGnomePtr target;
    // Why the last fight handed over could not be built ("" when it was).
    std::string LevelProblem;

    // Unhooks the fight from this screen.
    ~TGnomeGame() override;
    virtual void Setup();
    void setup() override { Setup(); }
    virtual void _drawGUI();
    void draw() override;
    void update() override;
    virtual void _drawBack();
    virtual void _drawPistols();
    virtual void _drawShotsAndScores();
    virtual void _updateTime();
    virtual void _updateGnomes();
    virtual void _updatePistolsFire();
    virtual void _updateState_Dialog();
    virtual void _updateState_Begin();
    virtual void _updateState_Normal();
    virtual void _updateState_Win();
    virtual void _updateState();
    virtual void _updateShow();
    virtual void _updatePistols();
    virtual void _prepareSelf();
    // Records the fight as the place to resume and saves the profile (not
    // part of entering a fight: an interrupted fight is not kept).
    virtual void _prepareProfile();
    virtual void _preparePistols();
    virtual void prepare();
    // The next screen id. A fight that could not be built says why and goes
    // back to the map with nothing changed.
    virtual int32_t mainloop();
    virtual void FireTo(const TGnomePtr& gnome);
    virtual void GnomeHit();
    // A bandit's shot: 5 money off, never below 0.
    virtual void GnomeFired();
    virtual void ResetShow();
    // Takes the fight to play (null: none could be built).
    virtual void SetLevel(const TGnomeLevelPtr& level);
    virtual void SetState(int32_t s) { State = s; }
    virtual float GetPanelUpVY() const;
    virtual float GetPanelDownVY() const { return 0; }
    virtual void GoMenu();
    virtual int32_t CountScore() const;
    virtual void WIN();

    // One frame after update and draw: flip, then keys, buttons and cheats.
    virtual void _controlStep();
};
using TGnomeGamePtr = std::shared_ptr<TGnomeGame>;
extern TGnomeGamePtr GnomeGame;
