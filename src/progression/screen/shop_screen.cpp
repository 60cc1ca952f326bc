/*
 * Runs the shop opened over another screen. Setup loads the panels, fonts, the buyable tools'
 * pictures and the upgrade items from the shop file and the localized texts. prepare offers, for
 * each upgrade line, the item whose level equals the profile's current level on that line, and
 * schedules the items' staggered show. Each frame, update slides the panels, handles clicks on
 * upgrade items (UpgradePowerUp) and on the four tools (Buy). draw paints the caller underneath,
 * then the panels, items, tools and effects. A bought upgrade rebuilds the offer and moves into
 * hidingList, where it fades out, throwing sparks, until it removes itself; mainloop runs until
 * the panels have slid away.
 */
#include "progression/screen/shop_screen.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "progression/profile.h"
#include "progression/screen/summary.h"
#include "progression/screen/tip_hooks.h"
#include "ui/text.h"

std::shared_ptr<TShopScreen> ShopScreen;

const TStateReset kStateReset{StateLayer::Screens, [] {
    ShopScreen.reset();
}};

namespace {

// Centres the text on cx using the current font's width.
void DrawCentredText(const std::string& t, float cx, float y) {
    plat::DrawText(t, cx - plat::TextWidth(t) / 2, y);
}

}  // namespace

// ---------------------------------------------------------------- upgrade items

int32_t TShopButton::isOver() {
    // An item answers the mouse only when the panel is fully shown (showPer exactly 1) and
    // CanUpgrade accepts it. Its box lies at its x and at its y below the top panel.
    if (!shop || !Mouse || !img) return 0;
    if (shop->showPer != 1) return 0;
    if (!shop->CanUpgrade(*this)) return 0;
    return Mouse->inRect(float(x), float(y + shop->y), ImgWidth(img), ImgHeight(img));
}

void TShopButton::update() {
    over = isOver();
    // The hover glow oa moves 0.05 per frame unit toward 1 while hovered and toward 0 otherwise.
    doa = float(over);
    ApproachValue(oa, doa, 0.05f * FrameDelta);
}

void TShopButton::updateHide() {
    // Once fully faded, the item removes itself from the shop's hiding list. _drawButtons walks a
    // copy of that list, so the erase does not disturb its pass.
    if (alpha == 0) {
        if (shop) {
            auto& list = shop->hidingList;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == this) {
                    list.erase(it);
                    return;
                }
        }
        return;
    }
    // The fade takes 50 frames at FrameDelta 1 and throws sparks all the while.
    alpha = std::max(0.f, alpha - 0.02f * FrameDelta);
    Generate();
}

void TShopButton::Generate() {
    const int32_t now = plat::Millisecs();
    // At most one spark every 10 ms, at a random point inside the picture less a 32-pixel margin.
    // A picture under 64 pixels in a direction gives a range of 0, so every spark sits 32 pixels
    // in.
    if (now < partTime || !shop) return;
    partTime = now + 10;
    const int32_t w = std::max(0, int32_t(ImgWidth(img)) - 64);
    const int32_t h = std::max(0, int32_t(ImgHeight(img)) - 64);
    TSummaryObj::Add(2, float(x + 32 + plat::RandInt(0, w)), float(shop->y + y + 32 + plat::RandInt(0, h)), 0);
}

void TShopButton::EndShow() {
    // Jumps to the end of the show animation, fully visible and upright.
    CountStartTime = 0;
    Rot = 0;
    DrawAlpha = 1;
    Scale = 1;
    ShowPer = dShowPer = 1;
}

void TShopButton::CountDraw() {
    // Before CountStartTime nothing shows. ShowPer moves 0.025 per frame unit toward dShowPer. In
    // the first half the picture grows and turns from -90 to 0 degrees, with the glow, price and
    // description hidden; in the second half DrawAlpha fades those in. At ShowPer 0.25, f is 0.5,
    // so scale is about 0.707 and Rot about -26.4. When dShowPer goes to 0, the animation runs
    // backwards.
    if (plat::Millisecs() < CountStartTime) {
        Rot = DrawAlpha = Scale = 0;
        return;
    }
    ApproachValue(ShowPer, dShowPer, 0.025f * FrameDelta);
    if (ShowPer <= 0.5f) {
        const float f = ShowPer / 0.5f;
        DrawAlpha = 0;
        Scale = SinDeg(90 * f);
        Rot = -90 + 90 * SinDeg(90 * f);
    } else {
        DrawAlpha = (ShowPer - 0.5f) / 0.5f;
        Scale = 1;
        Rot = 0;
    }
}

void TShopButton::_drawBasic() {
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(Scale, Scale);
    plat::SetRotation(Rot);
    plat::SetAlpha(shop->alpha * alpha);
    DrawImg(img, float(x + 66), float(shop->y + y + 70));
    plat::SetRotation(0);
    plat::SetScale(1, 1);
}

void TShopButton::_drawOver() {
    if (DrawAlpha == 0 || oa == 0) return;
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetAlpha(0.5f * shop->alpha * oa * alpha * DrawAlpha);
    DrawImg(img, float(x + 66), float(shop->y + y + 70));
    plat::SetBlend(plat::ALPHABLEND);
}

void TShopButton::_drawPrice() {
    // Items costing 0 show no price. The price is white when the profile can pay it and red
    // otherwise.
    if (DrawAlpha == 0 || cena == 0) return;
    plat::SetAlpha(shop->alpha * DrawAlpha);
    plat::SetFont(shop->PriceFont);
    const bool canPay = ActProfile && ActProfile->CanPay(cena);
    if (canPay)
        plat::SetColor(255, 255, 255);
    else
        plat::SetColor(255, 0, 0);
    DrawCentredText(std::to_string(cena) + "$", float(x) + ImgWidth(img) / 2, float(shop->y + y + 96));
    plat::SetColor(255, 255, 255);
}

void TShopButton::_drawDescription() {
    if (DrawAlpha == 0) return;
    plat::SetAlpha(shop->alpha * DrawAlpha * alpha);
    plat::SetColor(69, 45, 35);
    DrawTextArea(opis, x - 45, shop->y + y + 140, 210, "CENTER", 0, shop->DescrFont, 0);
    plat::SetColor(255, 255, 255);
}

void TShopButton::draw() {
    if (!shop) return;
    CountDraw();
    _drawBasic();
    _drawOver();
    _drawPrice();
    _drawDescription();
    SetDrawDefaults();
}

// ---------------------------------------------------------------- setup

void TShopScreen::setup() {
    panel = LoadImgHandled(DataRoot + "gfx/gui/shopScreen/back.png", 0, 0);
    paneldown = LoadImgHandled(DataRoot + "gfx/gui/shopScreen/back-down.png", 313, 0);
    LoadScreenElements("gfx/gui/shopScreen/ShopScreen-Elements.dat", 0, 0);
    SetupShopElements();
    const std::string font = DataRoot + "gfx/fonts/font.ttf";
    PriceFont = GetFont(font, 18);
    DescrFont = GetFont(font, 18);
    NumberFOnt = GetFont(font, 24);
    cashFont = GetFont(font, 32);
    for (size_t i = 0; i < powers.size(); i++)
        powers[i] = LoadImg(DataRoot + "gfx/gui/shopScreen/buy-" + std::to_string(i) + ".png");
    package = CreateParticlePackage(500);
}

void TShopScreen::SetupShopElements() {
    // Clearing first means a missing shop file leaves an empty offer with all tool prices at 0.
    shopItems.clear();
    BuyPrice.fill(0);
    const std::string path = DataRoot + "data/shop.txt";
    auto file = LoadRCMFile(path);
    if (!file) {
        plat::DebugLog("shop: no shop file " + path);
        return;
    }
    auto texts = LoadTxtFile(ReplaceLang(DataRoot + "txt/#LANG#/shopItems.txt"));
    if (!texts) plat::DebugLog("shop: no item texts");
    for (size_t i = 0; i < BuyPrice.size(); i++) {
        // Tool prices are read from "shop::BuyPrice0" upward. A price of 0 or less is only logged
        // and is kept.
        BuyPrice[i] = TruncToInt(file->getFloat("shop::BuyPrice" + std::to_string(i), 0, 0));
        if (BuyPrice[i] <= 0) plat::DebugLog("shop: tool " + std::to_string(i) + " has no price");
    }
    // The item count is clamped to 0..1000; items sit under "shop::item1::", "shop::item2::" and
    // so on.
    const int32_t count = std::clamp(TruncToInt(file->getFloat("shop::i", 0, 0)), 0, 1000);
    for (int32_t n = 1; n <= count; n++) {
        const std::string k = "shop::item" + std::to_string(n) + "::";
        auto b = std::make_shared<TShopButton>();
        b->shop = this;
        b->id = TruncToInt(file->getFloat(k + "id", 0, 0));
        b->cena = TruncToInt(file->getFloat(k + "price", 0, 0));
        b->level = TruncToInt(file->getFloat(k + "level", 0, 0));
        b->x = TruncToInt(file->getFloat(k + "position", 0, 0));
        b->y = TruncToInt(file->getFloat(k + "position", 1, 0));
        // Without the text file, names and descriptions stay empty.
        if (texts) {
            b->name = GetTxtLine(texts, TruncToInt(file->getFloat(k + "name", 0, 0)));
            b->opis = GetTxtLine(texts, TruncToInt(file->getFloat(k + "description", 0, 0)));
        }
        const std::string imgName = file->getString(k + "img", 0);
        // The picture name is a plain file name inside the shop folder.
        if (imgName.empty() || imgName.find("..") != std::string::npos || imgName.find('/') != std::string::npos ||
            imgName.find('\\') != std::string::npos) {
            plat::DebugLog("shop: item " + std::to_string(n) + " has a bad picture name '" + imgName + "'");
            b->img = LoadImg(DataRoot + "gfx/gui/shopScreen/missing-item.png");
        } else {
            b->img = LoadImg(DataRoot + "gfx/gui/shopScreen/" + imgName);
        }
        // The picture is centred so that the scaling and turning in _drawBasic pivot on its
        // middle.
        MidHandleImg(b->img);
        b->powerupid = TruncToInt(file->getFloat(k + "PowerUpId", 0, 0));
        if (b->powerupid < 0 || b->powerupid >= kUpgradeLines)
            plat::DebugLog("shop: item " + std::to_string(n) + " names no upgrade line");
        b->active = TruncToInt(file->getFloat(k + "active", 0, 0));
        b->alpha = 1;
        shopItems.push_back(b);
    }
}

// ---------------------------------------------------------------- rules

bool TShopScreen::CanBuy(int32_t i) const {
    // A tool can be bought only at index 0 to 3, when the profile can pay its price and holds
    // fewer than kMaxStock of it.
    if (!ActProfile || i < 0 || i >= 4) return false;
    return ActProfile->CanPay(BuyPrice[size_t(i)]) && ActProfile->PowerUps[size_t(i)] < kMaxStock;
}

bool TShopScreen::CanUpgrade(const TShopButton& item) const {
    return ActProfile && item.active && ActProfile->CanPay(item.cena);
}

void TShopScreen::Buy(int32_t i) {
    // Each purchase adds one to the stock, pays the price and throws 25 pairs of sparks, one at
    // the cash counter and one at the tool's price.
    if (!CanBuy(i)) return;
    ActProfile->PowerUps[size_t(i)]++;
    ActProfile->Score -= BuyPrice[size_t(i)];
    if (GlobalSnd) GlobalSnd->Buy();
    const auto& d = pwrDim[size_t(i)];
    const auto& pd = pwrPDim[size_t(i)];
    for (int k = 0; k < 25; k++) {
        TSummaryObj::Add(2, 865, float(y + 25), plat::RandInt(0, 1000));
        TSummaryObj::Add(2, float(d.x + pd.x), float(d.y + pd.y + 48), plat::RandInt(0, 1000));
    }
}

void TShopScreen::UpgradePowerUp(const TShopButtonPtr& item) {
    if (!item || !CanUpgrade(*item)) return;
    // UpgradePowerUp refuses the item, like the check above, when its line is out of range, and
    // the profile is unchanged.
    if (item->powerupid < 0 || item->powerupid >= kUpgradeLines) return;
    ActProfile->PowerUpLevel[size_t(item->powerupid)]++;
    ActProfile->Score -= item->cena;
    if (GlobalSnd) {
        GlobalSnd->Buy();
        GlobalSnd->Upgrade();
    }
    // Raising the level rebuilds the offer. The same line's next item, if any, shows anew, while
    // the items of other lines skip straight to shown, so only the changed line animates. The
    // bought item no longer matches its line's level, so from now on it is drawn only from the
    // hiding list.
    _prepareButtons();
    for (auto& b : viewShopItems)
        if (b->powerupid != item->powerupid) b->EndShow();
    hidingList.push_back(item);
    item->hiding = 1;
}

// ---------------------------------------------------------------- opening

void TShopScreen::_prepareSelf() {
    // Clears the particles, fading items and sparks left from an earlier visit, and the tool
    // hover.
    StartShowing();
    ClearParticles(package);
    hidingList.clear();
    TSummaryObj::ClearAll();
    overBuy = -1;
    boa.fill(0);
    dboa.fill(0);
}

void TShopScreen::_prepareButtons() {
    viewShopItems.clear();
    if (!ActProfile) return;
    const int32_t now = plat::Millisecs();
    int32_t k = 0;
    // k counts the offered items, so they show 600 ms after now and then 100 ms apart: the third
    // starts at +800 ms.
    for (auto& b : shopItems)
        for (int32_t line = 0; line < kUpgradeLines; line++)
            if (b->powerupid == line && b->level == ActProfile->PowerUpLevel[size_t(line)]) {
                b->alpha = 1;
                b->hiding = 0;
                b->ShowPer = 0;
                b->dShowPer = 1;
                b->oa = b->doa = 0;
                b->CountStartTime = now + 600 + 100 * k;
                viewShopItems.push_back(b);
                k++;
            }
}

void TShopScreen::prepare() {
    _prepareSelf();
    _prepareButtons();
    // Runs one show step at once so the panel positions are set before the first draw.
    _updateShow();
    _prepareEntrance();
    if (GlobalSnd) GlobalSnd->ShowUp();
}

// ---------------------------------------------------------------- frame

void TShopScreen::_updateShow() {
    // showPer moves 0.02 per frame unit. Its first half slides the top panel from -h1 down to y 7;
    // its second half lifts the bottom panel from 768 to 768 - h2. At showPer 0.25, a is 0.5 and y
    // is -h1 + (h1 + 7) * 0.707. When closing, the bottom panel goes first, then the top.
    ApproachValue(showPer, dShowPer, 0.02f * FrameDelta);
    const float a = std::min(showPer / 0.5f, 1.f);
    const float b = std::max((showPer - 0.5f) / 0.5f, 0.f);
    const float h1 = ImgHeight(panel), h2 = ImgHeight(paneldown);
    x = 15;
    y = int32_t(-h1 + (h1 + 7) * SinDeg(90 * a));
    panelDownY = 768 - h2 * SinDeg(90 * b);
}

void TShopScreen::_updateBuy() {
    for (size_t i = 0; i < 4; i++) ApproachValue(boa[i], dboa[i], 0.05f * FrameDelta);
    overBuy = -1;
    // Tools answer only on a fully shown panel and only when buyable; if boxes overlap, the
    // highest index wins.
    if (showPer == 1 && Mouse) {
        for (int32_t i = 0; i < 4; i++) {
            const auto& d = pwrDim[size_t(i)];
            const auto& img = powers[size_t(i)];
            if (Mouse->inRect(float(d.x), float(y + d.y), ImgWidth(img), ImgHeight(img)) && CanBuy(i)) overBuy = i;
        }
    }
    for (int32_t i = 0; i < 4; i++) dboa[size_t(i)] = i == overBuy ? 1.f : 0.f;
    if (overBuy >= 0 && Mouse && Mouse->leftPressed) Buy(overBuy);
}

void TShopScreen::_updateButtons() {
    // A copy: a purchase rebuilds the offer.
    const std::vector<TShopButtonPtr> view = viewShopItems;
    for (auto& b : view) b->update();
    if (!Mouse || !Mouse->leftPressed) return;
    // Only the first hovered item is upgraded per click.
    for (auto& b : view)
        if (b->over) {
            UpgradePowerUp(b);
            break;
        }
}

void TShopScreen::update() {
    frameUpdate();
    if (ProgressionTips.CheckTips) ProgressionTips.CheckTips(*this);
    // The show step runs before the buttons, so isOver sees this frame's showPer.
    _updateShow();
    _updateButtons();
    _updateBuy();
    _updateAlpha();
    _updateGui();
}

void TShopScreen::_drawBack() {
    // The screen that opened the shop is drawn beneath it each frame.
    if (caller) caller->draw();
}

void TShopScreen::_drawPanel() {
    SetDrawDefaults();
    plat::SetAlpha(alpha);
    DrawImg(panel, float(x), float(y));
    DrawImg(paneldown, 512, panelDownY);
    plat::SetFont(cashFont);
    plat::SetColor(255, 255, 255);
    // The cash counter is centred at x 865 on the top panel and shows 0 without a profile.
    DrawCentredText(std::to_string(ActProfile ? ActProfile->Score : 0) + "$", 865, float(y + 5));
    SetDrawDefaults();
}

void TShopScreen::_drawButtons() {
    for (auto& b : viewShopItems) b->draw();
    // Fading items are updated and drawn from a copy, since updateHide can erase them from
    // hidingList.
    const std::vector<TShopButtonPtr> hiding = hidingList;
    for (auto& b : hiding) {
        b->updateHide();
        b->draw();
    }
}

void TShopScreen::_drawSinglePowerUp(int32_t i) {
    const size_t k = size_t(i);
    // The tools move with the bottom panel, offset by its distance from 537.
    const float d = panelDownY - 537;
    const auto& p = pwrDim[k];
    SetDrawDefaults();
    plat::SetAlpha(alpha);
    DrawImg(powers[k], float(p.x), float(p.y) + d);
    if (boa[k] != 0) {
        plat::SetBlend(plat::LIGHTBLEND);
        plat::SetAlpha(boa[k] * 0.5f * alpha);
        DrawImg(powers[k], float(p.x), float(p.y) + d);
        plat::SetBlend(plat::ALPHABLEND);
    }
    plat::SetAlpha(alpha);
    plat::SetFont(NumberFOnt);
    plat::SetColor(255, 255, 255);
    const int32_t stock = ActProfile ? ActProfile->PowerUps[k] : 0;
    plat::DrawText(std::to_string(stock), float(p.x + pwrNDim[k].x), float(p.y) + d + float(pwrNDim[k].y));
    plat::SetFont(PriceFont);
    // The tool price is brown when affordable and red otherwise.
    if (ActProfile && ActProfile->CanPay(BuyPrice[k]))
        plat::SetColor(69, 45, 35);
    else
        plat::SetColor(205, 45, 35);
    DrawCentredText(std::to_string(BuyPrice[k]) + "$", float(p.x + pwrPDim[k].x), float(p.y) + d + float(pwrPDim[k].y));
    SetDrawDefaults();
}

void TShopScreen::_drawPowerUps() {
    for (int32_t i = 0; i < 4; i++) _drawSinglePowerUp(i);
}

void TShopScreen::_drawEffects() {
    TSummaryObj::DrawAll();
    DrawParticles(package);
    SetDrawDefaults();
}

void TShopScreen::draw() {
    _drawBack();
    _drawPanel();
    _drawButtons();
    _drawPowerUps();
    // Element layer 0 moves with the top panel, layer 1 with the bottom panel's offset from 534.
    _drawElementsLayer(0, float(y));
    _drawElementsLayer(1, panelDownY - 534);
    _drawEffects();
    if (ProgressionTips.DrawTip) ProgressionTips.DrawTip(*this);
    SetDrawDefaults();
}

int32_t TShopScreen::mainloop(TEkran* map) {
    // caller is kept only for the modal run, for _drawBack, and is cleared afterwards.
    caller = map;
    prepare();
    runModal(
        [this] {
            // Escape and Enter leave the shop as its exit button does.
            const bool key = ReadAnswerKey() != NoAnswerKey && dShowPer == 1;
            // The key counts only while the panel's target is still shown (dShowPer 1), so
            // repeated presses do not replay the hiding sound. Leaving sends the panel and every
            // offered item back through their shows, and the modal loop ends once isSlidAway
            // reports true.
            if (isButtonClicked("exit") || key) {
                dShowPer = 0;
                if (GlobalSnd) GlobalSnd->HideDown();
                for (auto& b : viewShopItems) b->dShowPer = 0;
            }
            if (isButtonClicked("help") && ProgressionTips.ForceTip) ProgressionTips.ForceTip(kShopTip, *this);
            // With cheats, C adds 5000 to the profile's money.
            if (CheatsEnabled && plat::KeyHit(plat::KEY_C) && ActProfile) ActProfile->Score += 5000;
        },
        [this] { return isSlidAway(); });
    caller = nullptr;
    // The result is always 0.
    return 0;
}
