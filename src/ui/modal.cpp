/*
 * Helpers that every modal screen shares: a frame loop that tests its exit condition only after a
 * whole frame has run, the per-frame step of a panel's show level, and drawing of the black veil
 * and of a panel that rises with a sine ease.
 */
#include "ui/modal.h"

#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/screen_loop.h"
#include "platform/platform.h"

void RunModalFrames(TEkran& screen, const std::function<void()>& control, const std::function<bool()>& left) {
    do {
        plat::Cls();
        screen.update();
        screen.draw();
        FrameFlip();
        control();
    } while (!left());
}

void TModalScreen::_updateShow() { ApproachValue(showPer, dShowPer, 0.05f * FrameDelta); }

float RiseOffset(const TImgPtr& panel, float t) {
    const float h = ImgHeight(panel);
    // This is h minus h times sin(t·π/2). For a 100-high panel, t = 0 gives 100, t = 0.5 gives
    // about 29.3 and t = 1 gives 0, so the panel slows down as it lands.
    return h - h * std::sin(t * float(M_PI) / 2);
}

void DrawVeil(float a) {
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(a);
    plat::DrawRect(-1000, 0, 3000, 768);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
}

void DrawVeiledCaller(TEkran* caller, float a) {
    if (caller) caller->draw();
    DrawVeil(a);
}

void DrawRisenPanel(const TImgPtr& panel, float t, float a) {
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(a);
    DrawImg(panel, 512, 768 + RiseOffset(panel, t));
    plat::SetAlpha(1);
}
