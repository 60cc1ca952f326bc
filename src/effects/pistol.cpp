/*
 * Loads the two shared revolver pictures and animates a TPistol through spin-in, tilt and recoil.
 * Each update moves three progress values (p, AdRotP, fireP) toward their targets by a per-frame
 * step, then turns them into rotation, alpha, scale and a recoil offset for DrawPicture. Rotate
 * sets the spin-in target and the clock time it may begin, and update does nothing until then.
 * Fire sets the recoil target and emits a flash at the muzzle point worked out from the current
 * rotation, and Reset zeroes the animation but keeps n, place, speeds and time.
 */
#include "effects/pistol.h"

#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/sound.h"
#include "ui/elements.h"
#include "ui/screen.h"

std::array<TImgPtr, 2> PistolImages;

// Empties both slots; since LoadPistolImages only fills null slots, the next call loads both
// pictures again.
const TStateReset kStateReset{StateLayer::Effects, [] { PistolImages.fill(nullptr); }};

void LoadPistolImages() {
    if (!PistolImages[0]) {
        PistolImages[0] = LoadImgHandled(DataRoot + "gfx/gui/mainMenu/pistol-1.png", 158, 141);
    }
    if (!PistolImages[1]) {
        PistolImages[1] = LoadImgHandled(DataRoot + "gfx/gui/mainMenu/pistol-2.png", 170, 141);
    }
}

float TPistol::GetRot() { return rot + addRot + fireRot; }

// The barrel points 16 degrees below the rotation for the left pistol and 164 for the right, so at
// rotation 0 they aim at -16 and -164 degrees, mirrored about the vertical.
float TPistol::GetFireRot() { return n == 0 ? GetRot() - 16 : GetRot() - 164; }

float TPistol::GetFireX() {
    const float r = GetRot();
    // The muzzle lies 75 pixels from the grip handle (at r-106 left, r-74 right), then 196 pixels
    // along the barrel direction from GetFireRot.
    return x + 75 * CosDeg(n == 0 ? r - 106 : r - 74) + 196 * CosDeg(GetFireRot());
}

float TPistol::GetFireY() {
    const float r = GetRot();
    return y + 75 * SinDeg(n == 0 ? r - 106 : r - 74) + 196 * SinDeg(GetFireRot());
}

void TPistol::_updatePer() { ApproachValue(p, dp, speed * FrameDelta); }

void TPistol::_updateAdRotPer() { ApproachValue(AdRotP, dAdRotP, adRotSpeed * FrameDelta); }

void TPistol::_updateDrawData() {
    const float s = EaseSin(p);
    // Two full turns; the left one turns the other way.
    rot = n == 0 ? -720 * s : 720 * s;
    // As the eased progress s goes from 0 to 1, the pistol fades in and grows from half to full
    // size.
    alpha = s;
    scale = 0.5f + 0.5f * s;
    const float t = EaseSin(AdRotP);
    addRot = n == 0 ? -10 * t : 10 * t;
}

void TPistol::_updateFire() {
    // A quick kick out, a slower return.
    if (fireP > dFireP) {
        // fireP above its target only happens after the target was reset to 0, so this is the slow
        // return at 0.1 per frame.
        fireP -= 0.1f * FrameDelta;
        if (fireP < dFireP) fireP = dFireP;
    } else if (fireP < dFireP) {
        fireP += 0.25f * FrameDelta;
        // On reaching the kick target, the target drops to 0 so later frames bring the pistol
        // back. At FrameDelta 1 one Fire call gives 4 frames out and 10 back.
        if (fireP >= dFireP) {
            fireP = dFireP;
            dFireP = 0;
        }
    }
    const float u = EaseSin(fireP);
    const float sign = n == 0 ? -1.f : 1.f;
    fireRot = sign * 5 * u;
    // The recoil shifts the picture up to 64 pixels along the tilt direction, with the sign
    // mirroring left and right.
    fx = sign * 64 * fireP * CosDeg(addRot);
    fy = sign * 64 * fireP * SinDeg(addRot);
}

void TPistol::update() {
    // Before the start time nothing advances, recoil included; the rolling sound plays once, on
    // the first frame after it.
    if (plat::Millisecs() < time) return;
    if (!started) {
        started = 1;
        if (GlobalSnd) GlobalSnd->Rolling();
    }
    _updatePer();
    _updateAdRotPer();
    _updateDrawData();
    _updateFire();
}

void TPistol::Draw() {
    update();
    DrawPicture();
}

void TPistol::DrawPicture() {
    // Only 0 and 1 index PistolImages.
    if (n < 0 || n > 1) return;
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(GetRot());
    plat::SetScale(scale, scale);
    plat::SetAlpha(alpha);
    DrawImg(PistolImages[size_t(n)], x + fx, y + fy);
    // Put back the colour, blend, rotation, scale and alpha defaults for whatever draws next.
    SetDrawDefaults();
}

void TPistol::RotateMore() { dAdRotP = 1; }
void TPistol::RotateMoreBack() { dAdRotP = 0; }

void TPistol::Rotate(int delay) {
    dp = 1;
    time = plat::Millisecs() + delay;
}

void TPistol::Reset() {
    rot = alpha = scale = 0;
    p = dp = 0;
    AdRotP = dAdRotP = 0;
    fx = fy = 0;
    fireP = dFireP = 0;
    addRot = 0;
    started = 0;
}

void TPistol::Fire() {
    dFireP = 1;
    // The flash starts at the muzzle truncated to whole pixels. The left pistol's flash follows
    // its rotation, while the right one's always uses 220 degrees.
    EmitShotFlash(float(int(GetFireX())), float(int(GetFireY())), n == 0 ? GetRot() : 220.f, 0.5f, 200, package);
    if (GlobalSnd) GlobalSnd->PistolShot();
}
