/*
 * Runs a hint as a wave of alphas. Each cell has an alpha and a target dAlpha, and the arrow into
 * cell k uses alpha[k]. The first target is raised on start, and each later target follows its
 * predecessor once that one passes the halfway mark, both up and down. When the last alpha reaches
 * 1, hideTime is set two seconds ahead. After it passes, the first target drops to 0, and update
 * reports 1 once the last alpha reaches 0.
 */
#include "match3/hint.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

THintPackPtr NewHintPack(std::vector<TM3TilePtr> cells) {
    auto pack = std::make_shared<THintPack>();
    pack->list = std::move(cells);
    pack->alpha.assign(pack->list.size(), 0.f);
    pack->dAlpha.assign(pack->list.size(), 0.f);
    pack->waitTime = plat::Millisecs() + 500;
    return pack;
}

void THintPack::Clear() { list.clear(); }

void THintPack::Start() {
    if (!dAlpha.empty()) dAlpha[0] = 1;
    started = 1;
}

void THintPack::Hide() {
    if (!dAlpha.empty()) dAlpha[0] = 0;
}

int32_t THintPack::update() {
    const int32_t now = plat::Millisecs();
    if (now < waitTime) return 0;
    if (hideTime != 0 && now > hideTime) Hide();
    if (!started) Start();
    const std::size_t n = std::min(alpha.size(), dAlpha.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            // At a step of 0.05 per FrameDelta unit, a predecessor needs 11 steps to pass 0.5
            // before its follower starts.
            if (dAlpha[i - 1] == 1 && alpha[i - 1] > 0.5f)
                dAlpha[i] = 1;
            else if (dAlpha[i - 1] != 1 && alpha[i - 1] < 0.5f)
                dAlpha[i] = 0;
        }
        if (alpha[i] == dAlpha[i]) continue;
        const bool rising = dAlpha[i] > alpha[i];
        alpha[i] = Approached(alpha[i], dAlpha[i], 0.05f * FrameDelta);
        if (alpha[i] == dAlpha[i] && i + 1 == n) {
            if (rising)
                hideTime = now + 2000;
            else
                return 1;
        }
    }
    return 0;
}

void THintPack::drawChainLine(const TImgPtr& arrow, float a, float x1, float y1, float x2, float y2) {
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetAlpha(a);
    plat::SetRotation(float(std::atan2(y2 - y1, x2 - x1) * 180.0 / 3.14159265358979323846));
    DrawImg(arrow, (x1 + x2) / 2, (y1 + y2) / 2);
    plat::SetRotation(0);
}

void THintPack::draw(const TImgPtr& arrow) {
    // Starts at 1: alpha[0] has no arrow and only leads the wave.
    for (std::size_t k = 1; k < list.size() && k < alpha.size(); ++k) {
        const auto& a = list[k - 1];
        const auto& b = list[k];
        if (!a || !b) continue;
        a->CountDrawPosition();
        b->CountDrawPosition();
        drawChainLine(arrow, alpha[k], std::trunc(a->ActDrawX), std::trunc(a->actDrawY), std::trunc(b->ActDrawX),
                      std::trunc(b->actDrawY));
    }
    plat::SetAlpha(1);
}
