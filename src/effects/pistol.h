// The revolvers: a pair spins in beside the title logo, another pair waits at
// the bottom corners of a gunfight. They spin in from nothing, tilt a little
// on request and kick back with a muzzle flash when they fire.
#pragma once

#include <array>
#include <memory>

#include "effects/particles.h"
#include "ui/img.h"

// The two revolver pictures (left, right), shared by every pair.
extern std::array<TImgPtr, 2> PistolImages;
// Loads PistolImages with their grip handles, unless they are loaded already.
void LoadPistolImages();

class TPistol {
public:
    int n = 0;                // 0 left (PistolImages[0]), 1 right
    float x = 0, y = 0;
    float rot = 0;
    float alpha = 0;
    float scale = 0;
    float speed = 0.025f;     // spin-in progress per frame
    float adRotSpeed = 0.1f;  // tilt progress per frame
    float p = 0, dp = 0;
    float AdRotP = 0, dAdRotP = 0;
    float addRot = 0;         // tilt, degrees
    float fireRot = 0;        // recoil, degrees
    int time = 0;             // clock at which the spin-in starts
    float fx = 0, fy = 0;     // recoil offset
    float fireP = 0, dFireP = 0;
    int started = 0;          // 1 once the spin-in has begun
    TParticlePackagePtr package;   // where the muzzle flashes go

    virtual ~TPistol() = default;
    // Updates, then draws.
    virtual void Draw();
    // Draws as it stands, at its place plus the recoil.
    virtual void DrawPicture();
    virtual float GetFireX();
    virtual float GetFireY();
    virtual float GetFireRot();
    virtual float GetRot();
    virtual void _updatePer();
    virtual void _updateAdRotPer();
    virtual void _updateDrawData();
    virtual void _updateFire();
    virtual void update();
    virtual void RotateMore();
    virtual void RotateMoreBack();
    virtual void Rotate(int delay);
    virtual void Reset();
    virtual void Fire();
};
using TPistolPtr = std::shared_ptr<TPistol>;
