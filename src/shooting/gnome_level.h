// The rules of a gunfight: a scene of stacked picture layers, some of them
// bandits (TGnome) who come out from behind the others one at a time, stay
// out a while, fire once if nobody shoots them first and go back into cover.
// The level schedules the appearances on a clock of 100-ms ticks and counts
// what happened. What a hit or a shot received is worth, and what the end of
// the fight does, belong to the screen; it listens through TGnomeFightHooks.
//
// Level file (a hierarchical data file):
//   level::settings::gnomeSpeed      min, max pause between appearances (ticks)
//   level::settings::gnomesLeft      appearances in the fight
//   level::settings::gnomesAtStart, gnomesShowed, gnomesHit, gnomesMissed,
//                    cicle, shots, Score   counters to start from (normally 0)
//   level::layers::i                 number of layers
//   level::layers::layerN::typ       0 scenery, 1 bandit, anything else: no layer
//   level::layers::layerN::img       picture, relative to DataRoot
//   level::layers::layerN::handle    handle x, y
//   level::layers::layerN::Pos       drawing position x, y
//   level::layers::layerN::state     bandits: starting state (normally 0)
//   level::layers::layerN::dir       bandits: how they come out (TGnome::dir)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/level_base.h"
#include "ui/img.h"

class TGnome;
class TGnomeLevel;

// A scenery layer: one picture at a fixed place.
class TGnomeLayer {
public:
    TImgPtr img;
    int32_t handleX = 0, HandleY = 0;
    int32_t posX = 0, posY = 0;
    std::string url;   // relative to DataRoot

    virtual ~TGnomeLayer() = default;
    virtual void draw();
    virtual void update() {}
    virtual int32_t isOver() { return 0; }
};
using TGnomeLayerPtr = std::shared_ptr<TGnomeLayer>;

// How a bandit comes out.
enum GnomeDir : int32_t {
    GnomeDirUp = 0,      // rises from behind a line (bottom edge stays at posY)
    GnomeDirLeft = 1,    // slides out to the left (right edge stays)
    GnomeDirRight = 2,   // slides out to the right (left edge stays)
    // any other value: appears whole
};

enum GnomeState : int32_t {
    GnomeHidden = 0,
    GnomeComingOut = 1,
    GnomeOut = 2,
    GnomeGoingBack = 3,
    GnomeHit = 4,
};

class TGnome : public TGnomeLayer {
public:
    int32_t dir = GnomeDirUp;
    int32_t state = GnomeHidden;
    float per = 0;           // progress of the current state, 0..1
    float perSpeed = 0;      // progress per frame at 60 fps
    int32_t pomTime = 0;     // clock when it last came out
    int32_t DidFired = 0;    // has fired during this appearance
    TGnomeLevel* level = nullptr;   // the fight it belongs to (owns it)

    void draw() override;
    void update() override;
    // Only while fully out: is the pointer on an opaque pixel of the picture?
    // Cover in front does not matter.
    int32_t isOver() override;
    virtual void _DrawState_ShowUp(float s);
    virtual void _DrawState_ShowLeft(float s);
    virtual void _DrawState_ShowRight(float s);
    virtual void _DrawState_Show(float s);
    virtual void _DrawState_Wait();
    virtual void _DrawState_Hide();
    virtual void _DrawState_Hit();
    virtual void CheckFire();
    virtual void Fire();
    virtual void GoShow();
    virtual void GoWait();
    virtual void GoHide();
    virtual void GoNothing();
    virtual void GoHit();
    virtual void CountSpeedByTime() {}

    // Centre of the picture as drawn fully out (integer halves).
    int32_t CentreX() const;
    int32_t CentreY() const;
};
using TGnomePtr = std::shared_ptr<TGnome>;

// What the fight tells the screen that plays it. Unset hooks do nothing.
struct TGnomeFightHooks {
    std::function<void(TGnome&)> Hit;     // a bandit was hit (score it)
    std::function<void(TGnome&)> Fired;   // a bandit's shot landed on the player
    std::function<void()> Won;            // no appearance is left
};

class TGnomeLevel : public TLevel {
public:
    // Layers in file order (later ones cover earlier ones); an entry may be null.
    std::vector<TGnomeLayerPtr> layer;
    int32_t GnomesAtStart = 0;
    int32_t GnomesShowed = 0;
    int32_t GnomesLeft = 0;
    int32_t GnomeCicleMin = 0, GnomeCicleMax = 0;   // ticks of 100 ms
    int32_t GnomesHit = 0;
    int32_t GnomesMissed = 0;
    int32_t Shots = 0;
    int32_t Cicle = 0;
    int32_t Score = 0;
    int32_t NextShow = 0;
    TGnomeFightHooks hooks;

    // Schedules the first appearance.
    virtual void Init();
    virtual void ResetNext();
    // The scheduled appearance: the fight is won when none is left, else a
    // hidden bandit chosen at random comes out.
    virtual void ShowNext();
    virtual void GnomeShowed();

    // The bandits, in layer order.
    std::vector<TGnomePtr> Gnomes() const;
    // Fills the layers, settings and counters of a file's text. False (and
    // `problem` says why) when the text does not describe a playable fight;
    // pictures are not loaded here.
    bool ReadFromText(const std::string& text, std::string& problem);
    // Loads every layer's picture; false (and `problem` names the first
    // missing or unreadable one) when any of them cannot be shown.
    bool LoadPictures(std::string& problem);
};
using TGnomeLevelPtr = std::shared_ptr<TGnomeLevel>;

// A fight from its file with all its pictures; null when the file or any
// picture is missing or broken, with `problem` saying what is wrong.
TGnomeLevelPtr LoadGnomeLevel(const std::string& path, std::string* problem = nullptr);

// Most layers a fight may have; a bigger count in a file is a broken file.
inline constexpr int32_t kMaxGnomeLayers = 64;
