// Small value types the GUI script objects are built from, kept apart from
// the script reader so that effects and other screens can use them without
// pulling the reader in.
#pragma once

#include <cstdint>

struct TDim {
    float x = 0, y = 0, w = 0, h = 0;
    float cx = 0, cy = 0;   // centre
};

struct TShadow {
    float x = 0, y = 0, a = 0;   // offset and opacity
};

struct TAlpha {
    float a = 1;
};

struct TScale {
    float sx = 1, sy = 1;
};

struct TRGB {
    float r = 255, g = 255, b = 255;   // 0..255

    // Each channel moved by a random whole number in -spread..spread, clamped to 0..255.
    TRGB GetClose(int32_t spread) const;
};

TDim NewDim(float x, float y);
TRGB NewRGB(float r, float g, float b);
TAlpha NewAlpha(float a);
TScale NewScale(float sx, float sy);
TRGB LerpRGB(const TRGB& from, const TRGB& to, float t);
// The drawing colour, channels truncated to integers.
void SetColorRGB(const TRGB& rgb);
// The drawing scale interpolated from `from` to `to`.
void SetScaleLerp(const TScale& from, const TScale& to, float t);
