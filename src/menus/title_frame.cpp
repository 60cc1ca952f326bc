/*
 * Registers the main-menu screen slot with a function that loads the logo and a 28-point font,
 * then loops forever: each frame it updates timing, quits on Escape, fills a brown backdrop, draws
 * the logo centred at (512, 330) and a centred hint line, and flips.
 */
#include "menus/title_frame.h"

#include "core/app.h"
#include "core/globals.h"
#include "core/timing.h"
#include "platform/platform.h"

void RegisterTitleFrame() {
    Control.screens[ScreenMainMenu] = [] {
        plat::Image logo = plat::LoadImage(DataRoot + "gfx/splash/logo.png");
        plat::MidHandleImage(logo);
        plat::Font font = plat::LoadFont(DataRoot + "gfx/fonts/font.ttf", 28);
        for (;;) {
            FrameUpdate();
            if (plat::KeyHit(plat::KEY_ESCAPE)) QuitGame();
            plat::SetColor(60, 38, 24);
            plat::DrawRect(-200, 0, 1424, 768);
            plat::SetColor(255, 255, 255);
            if (logo) plat::DrawImage(logo, 512, 330);
            plat::SetFont(font);
            std::string t = "Press Esc to leave";
            plat::SetColor(240, 220, 170);
            // Centred on x 512 by shifting left half the measured width, e.g. a 300-pixel line
            // starts at 362.
            plat::DrawText(t, 512 - plat::TextWidth(t) / 2, 640);
            FrameFlip();
        }
        return ScreenMainMenu;
    };
}
