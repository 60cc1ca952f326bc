// Particle pools, emission timing on the virtual clock, follow-ups and the
// presets' particle counts.
#include <cmath>
#include <filesystem>
#include <functional>

#include "core/globals.h"
#include "effects/particles.h"
#include "test_support.h"

namespace hl = plat::headless;

namespace {

class ParticlesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::SeedRnd(7);
        hl::AdvanceClock(10000);   // well away from 0
        ParticleImages.clear();
    }
    void TearDown() override {
        // Drops the shared default package so no test inherits its particles, and the test that
        // expects the package to be created on demand starts without one.
        DefaultParticlePackage.reset();
        ParticleImages.clear();
        HeadlessTest::TearDown();
    }
    // A plain additive particle from (0, 0) to (100, 0).
    static TParticlePtr Line(const TParticlePackagePtr& pkg, int delay, int life, int routeSin = 0) {
        TPathParticle d;
        // With a2 = 0 the alpha falls linearly to zero over the lifetime, so the tests read 0.5 at
        // half life and 0 at the end; x goes from 0 to 100 in step with progress.
        d.path(0, 0, 100, 0, 50, 0);
        d.a2 = 0;
        // The delay only moves the start: startTime = now + delay and endTime = startTime +
        // lifeTime, e.g. 100 and 500 give t0 + 100 and t0 + 600.
        d.delay = delay, d.lifeTime = life;
        // A nonzero isRouteSin eases the route by the sine of progress times 90 degrees: at a
        // quarter of the life the particle is at 100 * sin(22.5°) ≈ 38.3, not 25.
        d.isRouteSin = routeSin;
        // Returns nullptr when the package has no free slot for the particle's blend; callers such
        // as the pool test depend on that.
        return EmitParticle(d, pkg);
    }
};

TEST_F(ParticlesTest, DelayedParticleWaitsThenRunsItsWholeLifetime) {
    // Four slots per blend; one particle is enough here.
    auto pkg = CreateParticlePackage(4);
    int t0 = plat::Millisecs();
    auto p = Line(pkg, 100, 500);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->startTime, t0 + 100);
    EXPECT_EQ(p->endTime, t0 + 600);

    // One millisecond before its start the particle already owns its slot (isOnUse 1) but stays
    // hidden.
    hl::AdvanceClock(99);
    pkg->draw();
    EXPECT_EQ(p->visible, 0);
    EXPECT_EQ(p->isOnUse, 1);

    // Now 250 ms into a 500 ms life: per = 250 / 500 = 0.5, alpha = 1 - 0.5 and x = 100 * 0.5 =
    // 50.
    hl::AdvanceClock(1 + 250);   // half of its life
    pkg->draw();
    EXPECT_EQ(p->visible, 1);
    EXPECT_FLOAT_EQ(p->per, 0.5f);
    EXPECT_FLOAT_EQ(p->alpha, 0.5f);
    EXPECT_NEAR(p->x, 50, 1e-3);

    hl::AdvanceClock(249);
    pkg->draw();
    EXPECT_EQ(p->isOnUse, 1);   // one ms short of its end
    // At exactly endTime progress reaches 1, and the slot is released in that same draw.
    hl::AdvanceClock(1);
    pkg->draw();
    EXPECT_EQ(p->isOnUse, 0);   // progress reached 1: the slot is free again
    EXPECT_EQ(pkg->liveCount(), 0);
}

TEST_F(ParticlesTest, ParticleThatExpiredUnseenShowsItsEndStateOnceThenEnds) {
    auto pkg = CreateParticlePackage(2);
    auto p = Line(pkg, 0, 300);
    // After 5000 ms unseen, progress is clamped to 1 instead of 5000 / 300, so this draw shows the
    // end state (x 100, alpha 0) and frees the slot in the same pass.
    hl::AdvanceClock(5000);   // the package was not drawn meanwhile
    pkg->draw();
    EXPECT_EQ(p->visible, 1);
    EXPECT_FLOAT_EQ(p->per, 1.f);
    EXPECT_FLOAT_EQ(p->alpha, 0.f);
    EXPECT_FLOAT_EQ(p->x, 100.f);
    EXPECT_EQ(p->isOnUse, 0);
}

TEST_F(ParticlesTest, EasedRouteCoversTheFirstHalfFaster) {
    auto pkg = CreateParticlePackage(2);
    auto plain = Line(pkg, 0, 1000, 0);
    auto eased = Line(pkg, 0, 1000, 1);
    // A quarter of a 1000 ms life: the plain route gives 25, the eased one sin(22.5°) * 100 ≈
    // 38.3, more than 10 ahead.
    hl::AdvanceClock(250);
    pkg->draw();
    EXPECT_NEAR(plain->x, 25, 1e-3);
    EXPECT_NEAR(eased->x, 100 * std::sin(22.5 * M_PI / 180), 1e-2);
    EXPECT_GT(eased->x, 25 + 10);
}

TEST_F(ParticlesTest, CubicAndOrbitPositions) {
    auto pkg = CreateParticlePackage(2);
    TPathParticle cubic;
    // At t = 0.5 the four cubic weights are 1/8, 3/8, 3/8 and 1/8, and for these control values
    // they give x 150 and y 225.
    cubic.curve(0, 0, 300, 0, 0, 300, 300, 300);
    cubic.blend = plat::ALPHABLEND;
    cubic.lifeTime = 1000;
    auto c = EmitParticle(cubic, pkg);
    TOrbitParticle orbit;
    // The start size and start x angle read as zero here, so at half-way the width is 25 (half of
    // w2 = 50), the x angle is 90 (half of 180) and the height is 10 (half of h2 = 20).
    orbit.ox = orbit.oy = 100;
    orbit.w2 = 50, orbit.h2 = 20;
    orbit.posRotX2 = 180, orbit.posRotY1 = orbit.posRotY2 = 90;
    orbit.lifeTime = 1000;
    auto o = EmitOrbitParticle(orbit, pkg);
    hl::AdvanceClock(500);
    pkg->draw();
    EXPECT_NEAR(c->x, 150, 1e-3);   // x1(1-t)^3 + 3 mx1 t(1-t)^2 + 3 mx2 (1-t)t^2 + x2 t^3
    EXPECT_NEAR(c->y, 225, 1e-3);
    EXPECT_NEAR(o->width, 25, 1e-3);
    EXPECT_NEAR(o->x, 100 + 25 * std::cos(M_PI / 2), 1e-3);   // angle 90 for x at half-way
    EXPECT_NEAR(o->y, 100 + 10, 1e-3);                       // sin(90) * height 10
}

TEST_F(ParticlesTest, PoolLimitReturnsNoneAndLeavesLiveParticlesAlone) {
    auto pkg = CreateParticlePackage(3);
    std::vector<TParticlePtr> live;
    // All three are made on the same virtual millisecond, so their end times are equal; the fourth
    // finds the additive pool full.
    for (int k = 0; k < 3; k++) live.push_back(Line(pkg, 0, 1000));
    for (int k = 0; k < 3; k++) EXPECT_EQ(live[size_t(k)]->myPackageIndex, k);
    EXPECT_EQ(Line(pkg, 0, 1000), nullptr);
    EXPECT_EQ(pkg->liveCount(), 3);
    for (auto& p : live) EXPECT_EQ(p->endTime, live[0]->endTime);
    // The other blend has its own slots.
    EXPECT_NE(pkg->GetMyFreeParticle(plat::ALPHABLEND), nullptr);
    EXPECT_EQ(pkg->GetMyFreeParticle(plat::SOLIDBLEND), nullptr);

    // A freed slot is the one handed out next (lowest free index).
    live[1]->isOnUse = 0;
    auto again = Line(pkg, 0, 1000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->myPackageIndex, 1);

    // A preset into a full pool emits nothing and does not fail.
    EmitRingBurst(10, 10, 50, 0, 500, 30, pkg);
    EXPECT_EQ(pkg->liveCount(), 3);
}

TEST_F(ParticlesTest, ParticleEndingDuringThePassDoesNotSkipTheNextSlot) {
    // The draw walks the slots by index and may put a follow-up into the slot of a particle that
    // ends; this checks that the walk neither skips the next slot nor grows the vector.
    auto pkg = CreateParticlePackage(4);
    // Slot 0 ends in this pass and hands its slot to a follow-up; slot 1 must
    // still be updated in the same pass.
    auto first = Line(pkg, 0, 100);
    TPathParticle still;
    still.path(5, 5, 5, 5, 5, 5);
    still.a2 = 0;
    still.lifeTime = 400;
    // Made with the third argument true and hung on first; after the pass slot 0 holds this very
    // object.
    first->subPart = EmitParticle(still, pkg, true);
    auto follow = first->subPart;
    auto second = Line(pkg, 0, 1000);
    auto third = Line(pkg, 0, 50);   // ends as well, with no follow-up
    auto fourth = Line(pkg, 0, 1000);
    hl::AdvanceClock(200);
    pkg->draw();
    // 200 of 1000 ms gives 0.2, so both neighbours of the ended slots were updated in this pass.
    EXPECT_FLOAT_EQ(second->per, 0.2f);
    EXPECT_FLOAT_EQ(fourth->per, 0.2f);
    EXPECT_EQ(third->isOnUse, 0);
    EXPECT_EQ(pkg->lightBlend_particles[0], follow);
    EXPECT_EQ(pkg->lightBlend_particles[0]->isOnUse, 1);
    // Still four slots: the follow-up replaced first in place rather than being appended.
    EXPECT_EQ(pkg->lightBlend_particles.size(), 4u);
}

TEST_F(ParticlesTest, GlowPulseBrightensThenItsFollowUpFadesInTheSameSlot) {
    auto pkg = CreateParticlePackage(2);
    // A 1000 ms pulse in two halves of 500 ms: the first rises to alpha 0.8, and its follow-up
    // fades from 0.8 to 0.
    EmitGlowPulse(40, 50, 1000, 2.f, pkg, 0.8f);
    auto first = pkg->lightBlend_particles[0];
    ASSERT_EQ(first->isOnUse, 1);
    ASSERT_TRUE(first->subPart);
    auto follow = first->subPart;

    hl::AdvanceClock(250);
    pkg->draw();
    // 250 of 500 ms into the rise: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(first->alpha, 0.4f, 1e-4);
    hl::AdvanceClock(250);
    pkg->draw();   // the first half ends: the follow-up takes slot 0
    EXPECT_EQ(pkg->lightBlend_particles[0], follow);
    // The follow-up starts at the pass that ended the first half, so its own 500 ms are counted
    // from there.
    EXPECT_EQ(follow->startTime, plat::Millisecs());
    hl::AdvanceClock(250);
    pkg->draw();
    // 250 of its 500 ms into the fade: 0.8 * (1 - 0.5) = 0.4, at the same place and size as the
    // first half.
    EXPECT_NEAR(follow->alpha, 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(follow->x, 40.f);
    EXPECT_FLOAT_EQ(follow->sx, 2.f);
    hl::AdvanceClock(250);
    pkg->draw();
    EXPECT_EQ(pkg->liveCount(), 0);
    EXPECT_EQ(pkg->lightBlend_particles.size(), 2u);

    // Without a free slot there is nothing to hang a follow-up on.
    auto full = CreateParticlePackage(0);
    EmitGlowPulse(0, 0, 100, 1, full, 1);
    EXPECT_EQ(full->liveCount(), 0);
}

TEST_F(ParticlesTest, PresetsEmitTheirCounts) {
    struct Case {
        const char* name;
        std::function<void(const TParticlePackagePtr&)> emit;
        int light, alpha;
    };
    const std::vector<Case> cases = {
        {"ring burst 180", [](auto& p) { EmitRingBurst(100, 100, 60, 0, 500, 180, p); }, 330, 0},
        {"ring burst 2", [](auto& p) { EmitRingBurst(100, 100, 60, 0, 500, 2, p); }, 3, 0},
        {"big explosion", [](auto& p) { EmitBigExplosion(300, 200, p); }, 660, 251},
        {"rays every 30", [](auto& p) { EmitRays(0, 0, 80, 0, 400, 30, 255, 0, 0, 1, p); }, 12, 0},
        {"rays every 7", [](auto& p) { EmitRays(0, 0, 80, 0, 400, 7, 255, 0, 0, 1, p); }, 51, 0},
        {"shot flash", [](auto& p) { EmitShotFlash(0, 0, 45, 0.5f, 200, p); }, 38, 0},
        {"sparks", [](auto& p) { EmitSparks(0, 0, 9, 9, 9, 16, 500, 0, p); }, 2, 0},
        {"flame", [](auto& p) { EmitFlame(0, 0, 500, 1, p); }, 2, 0},
        {"embers", [](auto& p) { EmitEmberGlow(0, 0, 400, 8, 4, p); }, 8, 0},
        {"wisps", [](auto& p) { EmitSmokeWisps(0, 0, 90, 4, 1000, 500, 6, p); }, 0, 6},
        {"smoke", [](auto& p) { EmitSmoke(0, 0, 64, 1000, 200, 5, p); }, 0, 5},
        {"flame jet", [](auto& p) { EmitFlameJet(0, 0, 90, 160, 750, 64, 200, p); }, 64, 0},
        {"fire", [](auto& p) { EmitFire(0, 0, 32, -90, 40, 0, 500, p); }, 1, 0},
        {"rising spark", [](auto& p) { EmitRisingSpark(0, 0, 1000, 9, 9, 9, 64, 0, p); }, 1, 0},
    };
    for (const auto& c : cases) {
        // A fresh 1500-slot package per case, so no preset is cut short by a full pool; the counts
        // are per blend.
        auto pkg = CreateParticlePackage(1500);
        c.emit(pkg);
        int light = 0, alpha = 0;
        // Slots may hold null pointers, so only non-null particles in use are counted.
        for (auto& p : pkg->lightBlend_particles) light += p && p->isOnUse;
        for (auto& p : pkg->alphaBlend_particles) alpha += p && p->isOnUse;
        EXPECT_EQ(light, c.light) << c.name;
        EXPECT_EQ(alpha, c.alpha) << c.name;
    }
}

TEST_F(ParticlesTest, EmberGlowLightsOneEmberAfterAnother) {
    auto pkg = CreateParticlePackage(16);
    // Four embers spread over 400 ms, each lit for 400 ms and made of two particles.
    EmitEmberGlow(200, 200, 400, 10, 4, pkg);   // embers start at 100, 200, 300, 400 ms
    auto visibleNow = [&] {
        pkg->draw();
        int v = 0;
        for (auto& p : pkg->lightBlend_particles) v += p && p->isOnUse && p->visible;
        return v;
    };
    hl::AdvanceClock(150);
    EXPECT_EQ(visibleNow(), 2);   // one ember = two particles
    hl::AdvanceClock(100);
    EXPECT_EQ(visibleNow(), 4);
    // At 550 ms the first ember (lit from 100 to 500) has ended and freed its slots, while embers
    // two to four are lit: 3 * 2 = 6.
    hl::AdvanceClock(300);        // 550: the first has run its 400 ms
    EXPECT_EQ(visibleNow(), 6);
    EXPECT_EQ(pkg->liveCount(), 6);
}

TEST_F(ParticlesTest, PresetColoursStayInRange) {
    auto pkg = CreateParticlePackage(1500);
    // Twenty rounds move the random sequence on, so the final check sees colours from further
    // along it; Clear frees every slot between rounds so the pool never fills.
    for (int k = 0; k < 20; k++) {
        EmitRingBurst(0, 0, 100, 0, 500, 60, pkg);
        EmitRays(0, 0, 10, 0, 100, 45, 250, 240, 10, 1, pkg);
        pkg->Clear();
    }
    EmitRingBurst(0, 0, 100, 0, 500, 300, pkg);
    for (auto& p : pkg->lightBlend_particles) {
        if (!p || !p->isOnUse) continue;
        for (float c : {p->r1, p->g1, p->b1, p->r2, p->g2, p->b2}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
        }
        // Besides the colour channels, each in-use particle's n stays within 8 to 11.
        EXPECT_GE(p->n, 8);
        EXPECT_LE(p->n, 11);
    }
}

TEST_F(ParticlesTest, DefaultPackageIsUsedWhenGivenNone) {
    EXPECT_FALSE(DefaultParticlePackage);
    // With nullptr the preset creates DefaultParticlePackage on demand with 1500 slots.
    EmitRingBurst(0, 0, 10, 0, 100, 6, nullptr);
    ASSERT_TRUE(DefaultParticlePackage);
    EXPECT_EQ(DefaultParticlePackage->Max_Particles, 1500);
    EXPECT_EQ(DefaultParticlePackage->liveCount(), 6 + 3 + 2);
    // ClearParticles frees the default package's slots but leaves the package itself in place.
    ClearParticles();
    EXPECT_EQ(DefaultParticlePackage->liveCount(), 0);
}

TEST_F(ParticlesTest, PictureListSkipsMissingAndBrokenPicturesAndCentresHandles) {
    TempDir dir;
    // DataRoot points at the temporary directory while root is alive.
    TScopedValue<std::string> root{DataRoot, dir.str() + "/"};
    auto png = [&](const std::string& rel, int w, int h) {
        // Opaque white RGBA pixels, four bytes each.
        std::vector<uint8_t> px(size_t(w) * h * 4, 255);
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        ASSERT_TRUE(plat::SavePNG(dir.file(rel), px, w, h, 5));
    };
    png("gfx/particles/a.png", 8, 4);
    png("gfx/particles/c.png", 16, 32);
    dir.write("gfx/particles/broken.png", "not a picture");
    // The list mixes CRLF and LF endings and has no final newline; missing and unreadable entries
    // are dropped rather than kept as empty places.
    dir.write("gfx/particles/particlesList.txt",
              "gfx/particles/a.png\r\ngfx/particles/missing.png\ngfx/particles/broken.png\n"
              "gfx/particles/c.png");
    LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt");
    ASSERT_EQ(ParticleImages.size(), 2u);
    EXPECT_FLOAT_EQ(ParticleImages[0]->w, 8);
    EXPECT_FLOAT_EQ(ParticleImages[1]->w, 16);   // moved up past the two bad lines
    // The handle is put at the picture's centre: 16 / 2 = 8 and 32 / 2 = 16.
    EXPECT_FLOAT_EQ(ParticleImages[1]->hx, 8);
    EXPECT_FLOAT_EQ(ParticleImages[1]->hy, 16);

    // No list at all: no pictures, and drawing a particle draws nothing.
    LoadParticleImages(dir.file("nothing.txt"));
    EXPECT_TRUE(ParticleImages.empty());
    auto pkg = CreateParticlePackage(1);
    Line(pkg, 0, 100);
    // Nothing is asserted here: the draw only has to run through with an empty picture list.
    pkg->draw();
}

}  // namespace
