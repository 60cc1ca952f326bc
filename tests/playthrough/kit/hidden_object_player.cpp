// The hidden-object player: looks at the names still open on the bottom
// plank, finds one of their objects in the scene and clicks an opaque pixel
// of it, a few frames apart like a quick human. Once a scene it may take the
// hint when the button is charged, and then goes for the object the hint
// points at. A click that did not find its object marks that spot as bad and
// the next try aims elsewhere on the picture.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "play/hiddenobject/ho_screen.h"
#include "players.h"
#include "ui/img.h"

namespace playthrough {

namespace {

// Parts of the screen a click on the scene must stay off: the top plank with
// its menu button, the names plank and the hint button.
bool OffLimits(float x, float y) {
    if (y < 96 || y > 672) return true;
    if (x >= float(HintButtonX) - 4 && y >= float(HintButtonY) - 4) return true;
    return false;
}

class THiddenObjectPlayer : public TScreenPlayer {
public:
    void begin() override {
        level_.reset();
        clicks_ = 0;
        hintUsed_ = false;
        hintAfter_ = -1;
        pending_.reset();
        hinted_.reset();
        misses_.clear();
    }

    int moves() const override { return clicks_; }

    void act(TActions& hands, std::mt19937& rng) override {
        if (!HOGame || TEkran::InputScreen != HOGame.get()) return;
        THOGame& g = *HOGame;
        if (!g.level) return;
        if (g.level != level_) {
            // A new scene (or the same level started again): start afresh.
            begin();
            level_ = g.level;
            hintAfter_ = std::uniform_int_distribution<int>(2, 8)(rng);
        }
        // Planks still sliding, a tip up or the random-click lock: wait.
        if (g.state != HO_Play || g.showPer < 1 || g.ClicksLocked()) return;

        // The last click has landed by now: did it find its object?
        if (pending_) {
            if (!pending_->found) misses_[pending_.get()].push_back(pendingAt_);
            pending_.reset();
        }

        const std::vector<THOPtr> open = OpenObjects(g);
        if (open.empty()) return;   // the last name is being struck through

        if (!hintUsed_ && g.HintLoaded() && int(g.level->objectsFound.size()) >= hintAfter_) {
            hintUsed_ = true;
            const float bx = float(HintButtonX) + ImgWidth(g.buttonHint) / 2;
            const float by = float(HintButtonY) + ImgHeight(g.buttonHint) / 2;
            hands.click(bx, by);
            // The flyer leaves the button; watch where it goes.
            hands.wait(std::uniform_int_distribution<int>(20, 40)(rng));
            hands.then([this] {
                if (HOGame && HOGame->hintFlyer) hinted_ = HOGame->hintFlyer->obj;
            });
            return;
        }

        THOPtr target;
        if (hinted_ && !hinted_->found && std::find(open.begin(), open.end(), hinted_) != open.end()) target = hinted_;
        if (!target) {
            // Whatever catches the eye first, among the ones that can still be clicked.
            std::vector<THOPtr> order = open;
            std::shuffle(order.begin(), order.end(), rng);
            for (const auto& o : order) {
                TPoint p;
                if (PickPoint(g, o, rng, p)) {
                    target = o;
                    break;
                }
            }
        }
        TPoint p;
        if (!target || !PickPoint(g, target, rng, p)) {
            // Nothing clickable in sight: look again a little later.
            hands.wait(30);
            return;
        }
        hands.click(p.x, p.y);
        ++clicks_;
        pending_ = target;
        pendingAt_ = p;
        // The find pops, then the eye moves on.
        hands.wait(std::uniform_int_distribution<int>(3, 9)(rng));
    }

private:
    // Unfound objects of the names not yet struck through.
    static std::vector<THOPtr> OpenObjects(const THOGame& g) {
        std::vector<THOPtr> out;
        for (const auto& item : g.items) {
            if (item->state != 0) continue;
            for (const auto& o : item->objects)
                if (o && !o->found && g.isToFind(o)) out.push_back(o);
        }
        return out;
    }

    // An opaque pixel of the object where a click finds it (no other object
    // still to find lies over it there), away from the planks and buttons and
    // from spots that missed before; near the middle of the picture, as a
    // person aims.
    bool PickPoint(const THOGame& g, const THOPtr& o, std::mt19937& rng, TPoint& out) const {
        struct Cand {
            float x, y, d;
        };
        std::vector<Cand> cands;
        const auto missed = misses_.find(o.get());
        const int halfW = std::max(1, o->w / 2), halfH = std::max(1, o->h / 2);
        for (int dy = -halfH; dy <= halfH; dy += 2)
            for (int dx = -halfW; dx <= halfW; dx += 2) {
                const float x = float(o->x + dx), y = float(o->y + dy);
                if (OffLimits(x, y)) continue;
                bool nearMiss = false;
                if (missed != misses_.end())
                    for (const auto& m : missed->second)
                        nearMiss = nearMiss || (std::fabs(m.x - x) <= 4 && std::fabs(m.y - y) <= 4);
                if (nearMiss || !o->IsUnder(x, y) || g.ObjectUnder(x, y) != o) continue;
                cands.push_back({x, y, float(dx * dx + dy * dy)});
            }
        if (cands.empty()) return false;
        std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.d < b.d; });
        // Somewhere among the most central quarter of the good spots.
        const size_t pool = std::max<size_t>(1, cands.size() / 4);
        const auto& c = cands[std::uniform_int_distribution<size_t>(0, pool - 1)(rng)];
        out = {c.x, c.y};
        return true;
    }

    THiddenObjectLevelPtr level_;
    int clicks_ = 0;
    bool hintUsed_ = false;
    int hintAfter_ = -1;   // objects found before the hint is worth a look
    THOPtr pending_;       // clicked, not yet checked
    TPoint pendingAt_;
    THOPtr hinted_;
    std::map<const THO*, std::vector<TPoint>> misses_;
};

}  // namespace

std::unique_ptr<TScreenPlayer> MakeHiddenObjectPlayer() { return std::make_unique<THiddenObjectPlayer>(); }

}  // namespace playthrough
