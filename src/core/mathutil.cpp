#include "core/mathutil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// In double, so a quarter turn gives exactly 1 and the board's positions do
// not drift with the angle's rounding.
float SinDeg(float degrees) { return float(std::sin(double(degrees) * std::numbers::pi / 180.0)); }
float CosDeg(float degrees) { return float(std::cos(double(degrees) * std::numbers::pi / 180.0)); }
float EaseSin(float t) { return SinDeg(90.f * t); }

void ApproachValue(float& value, float target, float step) {
    if (value < target) {
        value += step;
        if (value > target) value = target;
    } else if (value > target) {
        value -= step;
        if (value < target) value = target;
    }
}

float CubicBezier(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return a * u * u * u + 3 * b * t * u * u + 3 * c * u * t * t + d * t * t * t;
}

float Approached(float x, float target, float step) {
    if (x < target) return std::min(target, x + step);
    if (x > target) return std::max(target, x - step);
    return x;
}
