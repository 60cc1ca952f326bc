// Pieces every modal screen shares: the black veil over its frozen caller
// and the panel that rises from below the screen with its buttons.
#pragma once

#include "ui/img.h"

// How far below its place a panel stands at show level t (0..1), so that
// panel and buttons rise together and stand still at t = 1.
float RiseOffset(const TImgPtr& panel, float t);
// The black veil over the caller, at alpha a.
void DrawVeil(float a);
// The panel at show level t and alpha a, its handle at the bottom centre.
void DrawRisenPanel(const TImgPtr& panel, float t, float a);
