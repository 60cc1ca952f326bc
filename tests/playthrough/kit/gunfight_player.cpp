// The gunfight player: when a bandit starts to come out from cover the
// pointer glides over him; once he stands fully out, after a short human
// reaction time, it shoots. A shot that did not drop him marks the spot and
// the next one aims elsewhere on his picture. The revolvers never need
// reloading, so every click is a shot; it never fires at nobody on purpose.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/platform.h"
#include "play/shooting/gnome_game.h"
#include "players.h"
#include "shooting/gnome_level.h"
#include "ui/img.h"

namespace playthrough {

namespace {

// The pixel test a shot goes through, for a bandit standing fully out: is
// the logical point on an opaque pixel of his picture? The drawing state is
// put back as it was.
bool OnBandit(const TGnome& b, float px, float py) {
    if (!b.img) return false;
    float sx = 1, sy = 1, ox = 0, oy = 0;
    plat::GetScale(sx, sy);
    plat::GetOrigin(ox, oy);
    const float rot = plat::GetRotation();
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetOrigin(0, 0);
    bool hit = false;
    if (b.img->image) {
        hit = plat::ProbeImage(b.img->image, float(b.posX), float(b.posY), 0, px, py);
    } else if (b.img->tex && b.img->tex->img) {
        // A part of an atlas: the part's pixels lie at (img->x, img->y) in it.
        const plat::Image& src = b.img->tex->img;
        const float left = float(b.posX) - b.img->hx, top = float(b.posY) - b.img->hy;
        if (px >= left && py >= top && px < left + b.img->w && py < top + b.img->h)
            hit = plat::ProbeImage(src, left - b.img->x + plat::ImageHandleX(src),
                                   top - b.img->y + plat::ImageHandleY(src), 0, px, py);
    }
    plat::SetScale(sx, sy);
    plat::SetRotation(rot);
    plat::SetOrigin(ox, oy);
    return hit;
}

class TGunfightPlayer : public TScreenPlayer {
public:
    void begin() override {
        level_.reset();
        shots_ = 0;
        misses_.clear();
        aims_.clear();
        react_.clear();
        pending_.reset();
    }

    int moves() const override { return shots_; }

    void act(TActions& hands, std::mt19937& rng) override {
        if (!GnomeGame || TEkran::InputScreen != GnomeGame.get()) return;
        TGnomeGame& g = *GnomeGame;
        if (!g.Level) return;
        if (g.Level != level_) {
            begin();
            level_ = g.Level;
        }
        // The banner, the fade and the win: nothing to shoot at.
        if (g.State != GGS_Fight || g.fade != 0) return;

        if (pending_) {
            // The shot has landed by now; if he still stands, that spot missed.
            if (pending_->state == GnomeOut) misses_[pending_.get()].push_back(pendingAt_);
            aims_.erase(pending_.get());
            pending_.reset();
        }

        // Fully out bandits first, the one who has stood longest (he fires
        // first); otherwise the one rising furthest, to get the pointer there.
        TGnomePtr out, rising;
        for (const auto& b : g.Level->Gnomes()) {
            if (b->state == GnomeOut && (!out || b->per > out->per)) out = b;
            if (b->state == GnomeComingOut && (!rising || b->per > rising->per)) rising = b;
            if (b->state != GnomeOut && b->state != GnomeComingOut) react_.erase(b.get());
        }
        const TGnomePtr b = out ? out : rising;
        if (!b) return;

        TPoint aim;
        if (!AimAt(*b, rng, aim)) return;
        const TPoint at = PointerAt();
        const bool onAim = std::fabs(at.x - aim.x) < 1.5f && std::fabs(at.y - aim.y) < 1.5f;
        if (!onAim) {
            // A quick glide over a few frames, as a hand moves a mouse.
            const int steps = std::uniform_int_distribution<int>(2, 4)(rng);
            for (int k = 1; k <= steps; ++k) {
                const float t = float(k) / float(steps);
                hands.moveTo(at.x + (aim.x - at.x) * t, at.y + (aim.y - at.y) * t);
            }
            return;
        }
        if (b->state != GnomeOut) return;   // on him; wait till he stands
        // Reaction time: a share of his time out (0.01 a frame at 60 fps,
        // he fires at 0.85), drawn once per appearance.
        auto r = react_.find(b.get());
        if (r == react_.end()) r = react_.emplace(b.get(), std::uniform_real_distribution<float>(0.04f, 0.3f)(rng)).first;
        if (b->per < r->second) return;
        hands.press();
        hands.release();
        ++shots_;
        pending_ = b;
        pendingAt_ = aim;
        hands.wait(std::uniform_int_distribution<int>(2, 5)(rng));
    }

private:
    // Where to aim at this bandit for this appearance: an opaque pixel of
    // his picture near its middle, off the top panel, not a spot that missed.
    bool AimAt(const TGnome& b, std::mt19937& rng, TPoint& out) {
        if (auto a = aims_.find(&b); a != aims_.end()) {
            out = a->second;
            return true;
        }
        const int w = int(ImgWidth(b.img)), h = int(ImgHeight(b.img));
        if (w <= 0 || h <= 0) return false;
        const float left = float(b.posX - b.handleX), top = float(b.posY - b.HandleY);
        const float cx = left + float(w) / 2, cy = top + float(h) / 2;
        struct Cand {
            float x, y, d;
        };
        std::vector<Cand> cands;
        const auto missed = misses_.find(&b);
        for (int y = 1; y < h; y += 3)
            for (int x = 1; x < w; x += 3) {
                const float px = left + float(x), py = top + float(y);
                if (py < 110 || py > 760 || px < 2 || px > 1022) continue;
                bool nearMiss = false;
                if (missed != misses_.end())
                    for (const auto& m : missed->second)
                        nearMiss = nearMiss || (std::fabs(m.x - px) <= 4 && std::fabs(m.y - py) <= 4);
                if (nearMiss || !OnBandit(b, px, py)) continue;
                cands.push_back({px, py, (px - cx) * (px - cx) + (py - cy) * (py - cy)});
            }
        if (cands.empty()) return false;
        std::sort(cands.begin(), cands.end(), [](const Cand& p, const Cand& q) { return p.d < q.d; });
        const size_t pool = std::max<size_t>(1, cands.size() / 5);
        const auto& c = cands[std::uniform_int_distribution<size_t>(0, pool - 1)(rng)];
        out = {c.x, c.y};
        aims_[&b] = out;
        return true;
    }

    TGnomeLevelPtr level_;
    int shots_ = 0;
    TGnomePtr pending_;   // shot at, not yet checked
    TPoint pendingAt_;
    std::map<const TGnome*, std::vector<TPoint>> misses_;
    std::map<const TGnome*, TPoint> aims_;
    std::map<const TGnome*, float> react_;
};

}  // namespace

std::unique_ptr<TScreenPlayer> MakeGunfightPlayer() { return std::make_unique<TGunfightPlayer>(); }

}  // namespace playthrough
