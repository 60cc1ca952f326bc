#include "match3/m3util.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/strutil.h"

int32_t M3ParseInt(std::string_view text) { return TruncToInt(ParseNumberPrefix(text)); }

float M3Approach(float x, float target, float step) {
    if (x < target) return std::min(target, x + step);
    if (x > target) return std::max(target, x - step);
    return x;
}

float M3SinDeg(float degrees) { return float(std::sin(double(degrees) * std::numbers::pi / 180.0)); }
float M3CosDeg(float degrees) { return float(std::cos(double(degrees) * std::numbers::pi / 180.0)); }
