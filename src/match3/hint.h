// A hint: arrows along a possible chain that light up one after another,
// stay two seconds after the last one is lit, and go out in the same order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/types.h"
#include "ui/img.h"

class THintPack {
public:
    int32_t waitTime = 0;   // nothing happens before this clock time
    int32_t hideTime = 0;   // fade-out starts after this (0: not yet)
    std::vector<TM3TilePtr> list;
    std::vector<float> alpha, dAlpha;
    int32_t started = 0;

    virtual ~THintPack() = default;
    // Empties the cell list.
    virtual void Clear();
    virtual void drawChainLine(const TImgPtr& arrow, float a, float x1, float y1, float x2,
                               float y2);
    // One arrow between each pair of neighbouring cells, pointing along the chain.
    virtual void draw(const TImgPtr& arrow);
    // 1 once the pack has faded out completely, else 0.
    virtual int32_t update();
    virtual void Start();
    virtual void Hide();
};

// A hint over these cells, starting 500 ms from now.
THintPackPtr NewHintPack(std::vector<TM3TilePtr> cells);
