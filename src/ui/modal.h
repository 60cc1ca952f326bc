// Pieces every modal screen shares: the frame loop that runs inside the
// caller's frame, the slide-in level of its panel, the black veil over the
// frozen caller and the panel that rises from below the screen.
#pragma once

#include <functional>

#include "ui/img.h"
#include "ui/screen.h"

// The frame loop of a modal screen: each frame clears, runs the screen's
// update and draw (which draws its caller frozen behind it), presents, then
// runs `control`; it ends after the first frame on which `left` is true.
void RunModalFrames(TEkran& screen, const std::function<void()>& control, const std::function<bool()>& left);

// A modal screen whose panel slides in and out: showPer steps toward
// dShowPer every frame, 0 away, 1 in place.
class TModalScreen : public TEkran {
public:
    float showPer = 0, dShowPer = 0;

    // Steps showPer toward dShowPer by 0.05 per 60-fps frame.
    virtual void _updateShow();
    // The panel has slid away and rests there.
    bool isSlidAway() const { return showPer == 0 && dShowPer == 0; }
    // The black exit fade is complete.
    bool isFadedOut() const { return fade == 1 && dFade == 1; }
    // Opens from nothing: transparent, no fade, the panel away, and
    // everything heading in.
    void StartShowing() {
        alpha = 0;
        dAlpha = 1;
        fade = dFade = 0;
        showPer = 0;
        dShowPer = 1;
    }

protected:
    void runModal(const std::function<void()>& control, const std::function<bool()>& left) {
        RunModalFrames(*this, control, left);
    }
};

// How far below its place a panel stands at show level t (0..1), so that
// panel and buttons rise together and stand still at t = 1.
float RiseOffset(const TImgPtr& panel, float t);
// The black veil over the caller, at alpha a.
void DrawVeil(float a);
// What a modal shows behind itself: its caller (may be null) frozen, under
// the black veil at alpha a.
void DrawVeiledCaller(TEkran* caller, float a);
// The panel at show level t and alpha a, its handle at the bottom centre.
void DrawRisenPanel(const TImgPtr& panel, float t, float a);
