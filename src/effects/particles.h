// Particles: sparks, flames, smoke, explosions, muzzle flashes and glows.
//
// A particle is not stepped frame by frame. When it is emitted it gets a
// start time, a lifetime and two end values for every property; each draw
// computes its state from the millisecond clock by interpolating between
// those ends (optionally eased). So effects keep their timing at any frame
// rate, and a package that was not drawn for a while shows its particles at
// their current time when it is drawn again.
//
// Particles live in fixed-size pools (TParticlePackage) owned by the screens;
// every slot object is made when the pool is made, so running effects
// allocate nothing except the odd follow-up particle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"

class TParticlePackage;
using TParticlePackagePtr = std::shared_ptr<TParticlePackage>;
class TParticle;
using TParticlePtr = std::shared_ptr<TParticle>;

class TParticle {
public:
    int32_t myPackageIndex = 0;   // slot index in the pool
    int32_t startTime = 0;        // clock at which it appears (a waiting follow-up: its delay)
    int32_t lifeTime = 0;         // ms
    int32_t endTime = 0;
    float a1 = 1, a2 = 1;
    float sx1 = 1, sx2 = 1;
    float sy1 = 1, sy2 = 1;
    float x1 = 0, y1 = 0;         // path start
    float x2 = 0, y2 = 0;         // path end
    float mx1 = 0, my1 = 0;       // first control point
    float mx2 = 0, my2 = 0;       // second control point (cubic path only)
    float rot1 = 0, rot2 = 0;
    float r1 = 255, g1 = 255, b1 = 255;
    float r2 = 255, g2 = 255, b2 = 255;
    float w1 = 0, w2 = 0;         // orbit: horizontal radius
    float h1 = 0, h2 = 0;         // orbit: vertical radius
    float posRotX1 = 0, posRotX2 = 0;   // orbit: angle used for x
    float posRotY1 = 0, posRotY2 = 0;   // orbit: angle used for y
    float posRotX = 0, posRotY = 0;
    float width = 0, height = 0;
    float ox = 0, oy = 0;         // orbit centre
    float alpha = 1;
    float rotation = 0;
    int32_t r = 255, g = 255, b = 255;
    float sx = 1, sy = 1;
    plat::Image image;            // drawn instead of the listed picture when set
    TImgPtr img;                  // drawn instead of the listed picture when set and image is not
    int32_t n = 0;                // index into ParticleImages
    float x = 0, y = 0;
    int32_t blend = plat::LIGHTBLEND;
    int32_t visible = 0;
    TParticlePtr subPart;         // follow-up that takes over this slot when this one ends
    std::weak_ptr<TParticlePackage> package;
    float per = 0;
    int32_t PositioningType = 0;  // 0 path (Bezier), 1 orbit
    int32_t isUsingBothPoints = 0;   // path: 0 quadratic, 1 cubic
    int32_t isAlphaSin = 0, isScaleXSin = 0, isScaleYSin = 0, isRotationSin = 0, isRouteSin = 0,
            isColorSin = 0;
    int32_t isRouteRotationSin = 0;  // kept for completeness; nothing reads it
    int32_t isDistWidthSin = 0, isDistHeightSin = 0;
    int32_t isRouteRotRotationXSin = 0, isRouteRotRotationYSin = 0;
    int32_t isOnUse = 0;

    virtual ~TParticle() = default;
    // Updates from the clock, then draws when visible.
    virtual void draw();
    virtual void _updatePer(int32_t now);
    virtual void _updateAlpha();
    virtual void _updateScale();
    virtual void _updateRotation();
    virtual void _updateColor();
    virtual void _updatePosition();
    virtual void _updateDistance();
    virtual void _updateRotPosRotation();
    virtual void _updateRotationPosition();
    virtual void update();
    // Frees the slot; a follow-up then takes it over.
    virtual void destroy();
    virtual void Reset();
    void SetAlphaAndScaleSin();
    void SetAlphaScaleAndRotationSin();
    void SetAlphaSin();
    void SetScaleXSin();
    void SetScaleYSin();
    void SetScaleSin();
    void SetRotationSin();
    void SetRouteSin();
    void SetColorSin();
    void SetRouteRotationSin();
    void SetDistWidthSin();
    void SetDistHeightSin();
    void SetRouteRotRotationXSin();
    void SetRouteRotRotationYSin();

    // Back to the state of a fresh slot (emission then stores its values).
    void clearForEmit();
};

class TParticlePackage {
public:
    std::vector<TParticlePtr> lightBlend_particles;   // additive (blend 4)
    std::vector<TParticlePtr> alphaBlend_particles;   // alpha blended (blend 3)
    int32_t Max_Particles = 1500;
    int32_t i = 0;   // slot of the particle being drawn (kept for diagnostics)

    virtual ~TParticlePackage() = default;
    // Updates and draws every live slot: alpha-blended first, then additive.
    virtual void draw();
    // Puts `particle` into slot `index` of the array of its blend.
    virtual void PutSubParticle(const TParticlePtr& particle, int32_t index);
    // Lowest free slot of the array of `blend` (3 or 4); null when full.
    virtual TParticlePtr GetMyFreeParticle(int32_t blend);
    virtual void Clear();

    // Live particles of both arrays (tests and diagnostics).
    int liveCount() const;
};

// ---------------------------------------------------------------- program-wide

extern std::vector<TImgPtr> ParticleImages;
// Used by every operation that is given no package; made on first use.
extern TParticlePackagePtr DefaultParticlePackage;
TParticlePackagePtr GetDefaultParticlePackage();

// Reads a plain list of picture paths (relative to DataRoot, one a line) and
// loads them in order; lines whose picture cannot be loaded are skipped.
std::vector<TImgPtr> LoadImageList(const std::string& listPath);
// Loads `listPath` (DataRoot + "gfx/particles/particlesList.txt") into
// ParticleImages, each picture with its handle at its centre.
void LoadParticleImages(const std::string& listPath);

TParticlePackagePtr CreateParticlePackage(int32_t size);
void DrawParticles(const TParticlePackagePtr& package = nullptr);
void ClearParticles(const TParticlePackagePtr& package = nullptr);

// ---------------------------------------------------------------- emitters

// What a particle does over its life: its picture, the colour, opacity,
// scale and turn it goes from and to, how it blends, when it starts, how
// long it lives, which of those changes are eased (sine-in instead of
// linear) and the follow-up that takes over its slot when it ends. The
// defaults are a white, opaque, unscaled additive particle that starts at
// once and does not turn.
struct TParticleLook {
    int32_t n = 0;                          // index into ParticleImages
    int32_t r1 = 255, g1 = 255, b1 = 255;   // colour at the start
    int32_t r2 = 255, g2 = 255, b2 = 255;   // colour at the end
    float a1 = 1, a2 = 1;                   // opacity
    float sx1 = 1, sx2 = 1;                 // horizontal scale
    float sy1 = 1, sy2 = 1;                 // vertical scale
    float rot1 = 0, rot2 = 0;               // turn, degrees
    int32_t blend = plat::LIGHTBLEND;
    int32_t delay = 0;                      // ms from now (a follow-up: from its parent's end)
    int32_t lifeTime = 0;                   // ms
    TParticlePtr subPart;
    int32_t isAlphaSin = 0, isScaleXSin = 0, isScaleYSin = 0, isRotationSin = 0, isColorSin = 0;

    // One colour from start to end.
    void colour(int32_t r, int32_t g, int32_t b) {
        r1 = r2 = r;
        g1 = g2 = g;
        b1 = b2 = b;
    }
    // The same scale on both axes, from s1 to s2.
    void scale(float s1, float s2) {
        sx1 = sy1 = s1;
        sx2 = sy2 = s2;
    }
};

// A particle on a Bezier path from (x1, y1) to (x2, y2): quadratic through
// (mx1, my1), or cubic through both control points.
struct TPathParticle : TParticleLook {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    int32_t isUsingBothPoints = 0;   // 0 quadratic, 1 cubic
    int32_t isRouteSin = 0;

    void path(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t ctrlX, int32_t ctrlY) {
        x1 = fromX, y1 = fromY, x2 = toX, y2 = toY, mx1 = ctrlX, my1 = ctrlY;
        isUsingBothPoints = 0;
    }
    void curve(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t ctrl1X, int32_t ctrl1Y,
               int32_t ctrl2X, int32_t ctrl2Y) {
        path(fromX, fromY, toX, toY, ctrl1X, ctrl1Y);
        mx2 = ctrl2X, my2 = ctrl2Y;
        isUsingBothPoints = 1;
    }
};

// A particle on an ellipse around (ox, oy): its radii go from (w1, h1) to
// (w2, h2) and the angles that place it in x and in y from their 1 to their 2.
struct TOrbitParticle : TParticleLook {
    float ox = 0, oy = 0;
    float w1 = 0, w2 = 0, h1 = 0, h2 = 0;
    float posRotX1 = 0, posRotX2 = 0, posRotY1 = 0, posRotY2 = 0;
    int32_t isDistWidthSin = 0, isDistHeightSin = 0;
    int32_t isRouteRotRotationXSin = 0, isRouteRotRotationYSin = 0;

    // Straight out from the centre along `angle`, from radius `from` to `to`.
    void ray(float angle, float from, float to) {
        w1 = h1 = from;
        w2 = h2 = to;
        posRotX1 = posRotX2 = posRotY1 = posRotY2 = angle;
    }
};

// Each returns the particle, or null when its pool has no free slot.
// followUp makes a particle outside any pool, to hang on another particle's
// subPart; its delay then counts from the end of that particle.
TParticlePtr EmitParticle(const TPathParticle& d, const TParticlePackagePtr& package = nullptr,
                          bool followUp = false);
TParticlePtr EmitOrbitParticle(const TOrbitParticle& d, const TParticlePackagePtr& package = nullptr,
                               bool followUp = false);

// ---------------------------------------------------------------- presets
// All additive unless noted. Times in ms, angles in degrees.

// Lamp blast, dynamite and bomb pieces: three expanding rings of N, N/2, N/3.
void EmitRingBurst(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t N,
                   const TParticlePackagePtr& package = nullptr);
// The rings of the big explosion: hotter and larger than EmitRingBurst.
void EmitExplosionRings(float x, float y, float R, int32_t delay, int32_t lifeTime, int32_t N,
                        const TParticlePackagePtr& package = nullptr);
// Screen-filling blast: rings at the screen centre, then 251 grey smoke puffs from (x, y).
void EmitBigExplosion(float x, float y, const TParticlePackagePtr& package = nullptr);
// A star of rays every `step` degrees.
void EmitRays(float x, float y, float radius, int32_t delay, int32_t lifeTime, int32_t step,
              int32_t r, int32_t g, int32_t b, float k, const TParticlePackagePtr& package = nullptr);
// One ray at a random angle.
void EmitRay(float x, float y, float radius, int32_t delay, int32_t lifeTime, int32_t r, int32_t g,
             int32_t b, float k, const TParticlePackagePtr& package = nullptr);
// One flame rising `rise` pixels along `heading`.
void EmitFire(float x, float y, float size, float heading, float rise, int32_t delay,
              int32_t lifeTime, const TParticlePackagePtr& package = nullptr);
// A sparkle drifting straight up by H/2..H.
void EmitRisingSpark(float x, float y, int32_t lifeTime, int32_t r, int32_t g, int32_t b, float H,
                     int32_t delay, const TParticlePackagePtr& package = nullptr);
// A hot spark thrown on an arc, with a soft halo tinted by (r, g, b).
void EmitSparks(float x, float y, int32_t r, int32_t g, int32_t b, float spread, int32_t lifeTime,
                int32_t delay, const TParticlePackagePtr& package = nullptr);
// A glow that brightens to alpha A and fades again over T ms.
void EmitGlowPulse(float x, float y, int32_t T, float s, const TParticlePackagePtr& package,
                   float A);
// A licking flame with a yellow core.
void EmitFlame(float x, float y, int32_t T, float s, const TParticlePackagePtr& package = nullptr);
// `count` embers glowing one after another around (x, y).
void EmitEmberGlow(float x, float y, int32_t T, float spread, int32_t count,
                   const TParticlePackagePtr& package = nullptr);
// Thin grey wisps rising `h` pixels (alpha blended).
void EmitSmokeWisps(float x, float y, float h, float spread, int32_t lifeTime, int32_t maxDelay,
                    int32_t count, const TParticlePackagePtr& package = nullptr);
// Dark billowing smoke (alpha blended).
void EmitSmoke(float x, float y, float spread, int32_t lifeTime, int32_t maxDelay, int32_t count,
               const TParticlePackagePtr& package = nullptr);
// A jet of flame shooting `length` pixels towards `direction`.
void EmitFlameJet(float x, float y, float direction, float length, int32_t lifeTime, int32_t count,
                  int32_t maxDelay, const TParticlePackagePtr& package = nullptr);
// Muzzle flash: a fan of streaks towards `direction` and a collapsing ring.
void EmitShotFlash(float x, float y, float direction, float size, int32_t lifeTime,
                   const TParticlePackagePtr& package = nullptr);
