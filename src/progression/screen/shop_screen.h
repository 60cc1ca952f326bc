// The general store, a modal panel over the map (from level 3): the four
// board tools sold one at a time into the stock (at most 5 of each) and the
// seven upgrade lines, each showing only its next rung from "data/shop.txt".
// Purchases change the current profile at once; gold icons hop off the money
// and the bought item, which fades out while the next rung spins in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/particles.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

class TShopScreen;

struct TDim {
    int32_t x = 0, y = 0;
};

class TShopButton {
public:
    int32_t id = 0;
    int32_t x = 0, y = 0;         // cell, relative to the top panel
    TImgPtr img;                  // centred
    std::string name;
    std::string opis;             // description shown under the picture
    int32_t cena = 0;
    int32_t level = 0;            // upgrade level of its line at which it is offered
    int32_t over = 0;
    float oa = 0, doa = 0;
    int32_t active = 1;
    int32_t powerupid = 0;        // upgrade line 0..6
    float alpha = 1;
    int32_t hiding = 0;
    float Scale = 0, DrawAlpha = 0, Rot = 0;
    int32_t CountStartTime = 0;
    float ShowPer = 0, dShowPer = 0;
    int32_t partTime = 0;

    TShopScreen* shop = nullptr;  // fonts, panel position, screen alpha

    virtual ~TShopButton() = default;
    virtual void CountDraw();
    virtual void _drawBasic();
    virtual void _drawOver();
    virtual void _drawPrice();
    virtual void _drawDescription();
    virtual void draw();
    virtual int32_t isOver();
    virtual void updateHide();
    virtual void update();
    virtual void Generate();
    virtual void EndShow();
};
using TShopButtonPtr = std::shared_ptr<TShopButton>;

class TShopScreen : public TModalScreen {
public:
    static constexpr int32_t kMaxStock = 5;
    static constexpr int32_t kUpgradeLines = 7;

    TParticlePackagePtr package;
    std::array<TImgPtr, 4> powers;
    std::array<TDim, 4> pwrDim{{{283, 674}, {399, 656}, {523, 654}, {637, 679}}};
    std::array<TDim, 4> pwrNDim{{{87, 53}, {88, 71}, {84, 73}, {80, 48}}};
    std::array<TDim, 4> pwrPDim{{{55, -28}, {55, -11}, {50, -8}, {53, -33}}};
    std::array<int32_t, 4> BuyPrice{};
    int32_t overBuy = -1;
    TImgPtr panel;
    TImgPtr paneldown;
    int32_t x = 15, y = 0;
    std::array<float, 4> boa{}, dboa{};
    std::vector<TShopButtonPtr> shopItems;
    std::vector<TShopButtonPtr> hidingList;
    std::vector<TShopButtonPtr> viewShopItems;
    plat::Font PriceFont, DescrFont, NumberFOnt, cashFont;
    float panelDownY = 768;

    TEkran* caller = nullptr;   // the map, drawn under the panels

    void setup() override;
    void draw() override;
    void update() override;
    virtual void SetupShopElements();
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void _drawButtons();
    virtual void _drawSinglePowerUp(int32_t i);
    virtual void _drawPowerUps();
    virtual void _drawEffects();
    void _updateShow() override;
    virtual void _updateBuy();
    virtual void _updateButtons();
    virtual void _prepareSelf();
    virtual void _prepareButtons();
    virtual void prepare();
    // Runs over `map` until the panels have slid out; returns 0.
    virtual int32_t mainloop(TEkran* map);
    virtual void UpgradePowerUp(const TShopButtonPtr& item);
    virtual void Buy(int32_t index);
    // Can power-up i be bought now (money and stock)?
    bool CanBuy(int32_t i) const;
    // Is `item` buyable now (active and affordable)?
    bool CanUpgrade(const TShopButton& item) const;
};

extern std::shared_ptr<TShopScreen> ShopScreen;
