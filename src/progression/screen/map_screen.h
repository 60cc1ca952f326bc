// The map the player stands on between levels: a desk backdrop, the story
// map and three keepsakes flying in, then one marker per level popping up
// (won, current with a pulsing glow, ahead). Play always starts the
// profile's current level; Shop (from level 3) opens the store over the map.
// With cheats, E turns on a designer mode to drag, add, delete and save the
// markers ("data/maplevels.txt").
#pragma once

#include "ui/layer_cache.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/background.h"
#include "ui/img.h"
#include "ui/screen.h"

class TMapLevel {
public:
    int32_t x = 0, y = 0;
    int32_t id = 0;
    int32_t isPassed = 0;
    int32_t isPlayedOnce = 0, isUnlocked = 0;
    float la = 0, dla = 1;        // glow pulse of the current marker and its target
    int32_t waitTime = 0;         // clock before which it neither shows nor pulses
    float scale = 0, alpha = 0, per = 0;

    virtual ~TMapLevel() = default;
    virtual void Reset(int32_t delay);
    // Invisible until the next Reset.
    virtual void Hide();
    virtual int32_t isOver();
    virtual void update();
    virtual void _Draw_Current();
    virtual void _Draw_Played();
    virtual void _Draw_Locked();
    virtual void UpdateMySHow();
    virtual void draw();
    // 1 current, 2 won, 0 ahead.
    virtual int32_t GetMyImageN();
};
using TMapLevelPtr = std::shared_ptr<TMapLevel>;

// ahead, current, won.
extern std::array<TImgPtr, 3> MapPointImages;

class TMapScreen : public TEkran {
public:
    std::vector<TPanelObjPtr> panelObjects;
    TImgPtr back;
    TImgPtr map;
    std::vector<TMapLevelPtr> mapLevels;
    int32_t JustLoseLevel = 0;
    int32_t MapEdit = 0;
    TMapLevelPtr EditOver;
    TMapLevelPtr EditHold;
    int32_t ShowStart = 0;
    // Everything under the buttons once the map has settled.
    TLayerCache stillLayer;

    virtual void Setup();
    void setup() override { Setup(); }
    void draw() override;
    void update() override;
    virtual void _SetupGFX();
    virtual void _SetupPanelObjects();
    virtual void _SetupMapLevels();
    virtual void SaveMapLevels();
    virtual void HideMapLevels();
    virtual void _drawBack();
    virtual void _drawMap();
    virtual void _drawLevels();
    // What the settled map shows, for its still layer; empty while anything
    // but the current marker's pulse moves.
    std::string _stillKey();
    virtual void _updateMapLevels();
    virtual void _updateEditMode();
    virtual void _updateLevelsShow();
    virtual void _prepareSelf();
    virtual void _prepareLevels();
    virtual void prepare();
    virtual int32_t mainLoop();
    virtual void GoPlay();
    virtual void GoShop();
    virtual void GoExit();
    // One frame of controls after update and draw (the main loop's step).
    virtual void _controlStep();
};

extern std::shared_ptr<TMapScreen> MapScreen;
