// The shop brain: walks a shopping list in order of need (one of each tool,
// the extra moves, a second of each tool, the stronger power-up pieces and
// tools, then a full stock), buys the first thing it can pay while keeping a
// little money back, and leaves by the exit button when nothing more is worth it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/globals.h"
#include "players.h"
#include "progression/profile.h"
#include "progression/screen/shop_screen.h"
#include "tip_clicks.h"
#include "ui/elements.h"
#include "ui/img.h"

namespace playthrough {

namespace {

// Money kept back: a gunfight's shots received take money too.
constexpr int32_t kReserve = 500;
// Under the shop's title: a click there does nothing else.
constexpr TPoint kQuietSpot{512, 40};
// Clicks that bought nothing before the brain gives up buying on this visit.
constexpr int kMaxMisses = 3;
constexpr int32_t kShopFromLevel = 3;

// One line of the shopping list: a tool up to a stock, or an upgrade line's next rung.
struct Wish {
    bool tool = true;
    int32_t index = 0;   // tool 0..3, or upgrade line 0..6
    int32_t stock = 0;   // for a tool: buy while the stock is below this
};

const std::vector<Wish>& ShoppingList() {
    static const std::vector<Wish> list = {
        {true, 0, 1}, {true, 1, 1}, {true, 2, 1}, {true, 3, 1},
        {false, 6, 0},   // extra moves on every board
        {true, 0, 2}, {true, 1, 2}, {true, 2, 2}, {true, 3, 2},
        {false, 4, 0}, {false, 5, 0},   // stronger dynamite and bombs
        {false, 0, 0}, {false, 3, 0}, {false, 2, 0}, {false, 1, 0},
        {true, 0, 5}, {true, 1, 5}, {true, 2, 5}, {true, 3, 5},
    };
    return list;
}

// The offered rung of an upgrade line, if the shop has one.
TShopButtonPtr OfferedRung(const TShopScreen& shop, const TProfile& p, int32_t line) {
    for (const auto& b : shop.shopItems)
        if (b && b->powerupid == line && b->level == p.PowerUpLevel[std::size_t(line)] && b->active) return b;
    return nullptr;
}

struct Purchase {
    Wish wish;
    TShopButtonPtr rung;   // for an upgrade
};

// The first wish the money pays for, keeping the reserve.
std::optional<Purchase> NextPurchase(const TShopScreen& shop, const TProfile& p) {
    for (const auto& w : ShoppingList()) {
        if (w.tool) {
            const auto i = std::size_t(w.index);
            const int32_t price = shop.BuyPrice[i];
            if (price <= 0 || p.PowerUps[i] >= w.stock || p.PowerUps[i] >= TShopScreen::kMaxStock) continue;
            if (p.Score - price >= kReserve) return Purchase{w, nullptr};
        } else {
            const auto rung = OfferedRung(shop, p, w.index);
            if (rung && rung->cena > 0 && p.Score - rung->cena >= kReserve) return Purchase{w, rung};
        }
    }
    return std::nullopt;
}

class ShopPlayer : public TScreenPlayer {
public:
    void begin() override {
        bought_ = 0;
        misses_ = 0;
        leaving_ = 0;
        moneyBeforeClick_ = -1;
    }
    int moves() const override { return bought_; }

    void act(TActions& hands, std::mt19937& /*rng*/) override {
        if (!ShopScreen || !ActProfile) return;
        TShopScreen& s = *ShopScreen;
        if (ActProfile->ActTip) {
            ClickThroughTip(hands, *ActProfile->ActTip, kQuietSpot);
            return;
        }
        if (leaving_ > 0) {
            // Once the panels slide away the shop is the map's again; if the
            // click was missed, it is tried again after a while.
            if (s.dShowPer == 0 || ++leaving_ < 90) return;
            leaving_ = 0;
        }
        if (s.showPer != 1 || s.dShowPer != 1) return;   // still sliding in
        if (moneyBeforeClick_ >= 0) {
            if (ActProfile->Score < moneyBeforeClick_)
                ++bought_;
            else
                ++misses_;
            moneyBeforeClick_ = -1;
        }
        if (misses_ < kMaxMisses) {
            if (const auto buy = NextPurchase(s, *ActProfile)) {
                if (buy->wish.tool) {
                    const auto i = std::size_t(buy->wish.index);
                    const auto& d = s.pwrDim[i];
                    hands.click(float(d.x) + ImgWidth(s.powers[i]) / 2, float(s.y + d.y) + ImgHeight(s.powers[i]) / 2);
                } else {
                    const auto& r = *buy->rung;
                    // A rung spinning in is waited for, as a player reads it first.
                    if (r.ShowPer < 1) return;
                    hands.click(float(r.x) + ImgWidth(r.img) / 2, float(s.y + r.y) + ImgHeight(r.img) / 2);
                }
                moneyBeforeClick_ = ActProfile->Score;
                hands.wait(4);
                return;
            }
        }
        auto exit = std::dynamic_pointer_cast<TSEButton>(s.GetElementByName("exit"));
        if (!exit) return;
        hands.click(float(exit->cx + exit->bx) + float(exit->bw) / 2, float(exit->cy + exit->by) + float(exit->bh) / 2);
        leaving_ = 1;
    }

private:
    int bought_ = 0;
    int misses_ = 0;
    int leaving_ = 0;
    int32_t moneyBeforeClick_ = -1;
};

}  // namespace

std::unique_ptr<TScreenPlayer> MakeShopPlayer() { return std::make_unique<ShopPlayer>(); }

bool ShopWorthVisiting() {
    // The map offers the shop from the third level of the story on.
    return ShopScreen && ActProfile && ActProfile->levelId >= kShopFromLevel &&
           NextPurchase(*ShopScreen, *ActProfile).has_value();
}

}  // namespace playthrough
