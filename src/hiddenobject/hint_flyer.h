// The hint of a hidden-object scene: a glowing trail that flies from the hint
// button to an object still to find, makes it glow and sparkles on it for a
// few seconds.
#pragma once

#include <cstdint>
#include <memory>

#include "hiddenobject/ho_level.h"

class TParticlePackage;

class THintFlyer {
public:
    THOPtr obj;
    float x1 = 0, y1 = 0;     // start
    float x2 = 0, y2 = 0;     // end: the object
    float mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    float per = 0, p = 0;
    int32_t state = 0;        // 0 flying, 1 showing, 2 ending
    float lastX = 0, lastY = 0;
    float x = 0, y = 0;
    int32_t hideTime = 0, partTime = 0;

    virtual ~THintFlyer() = default;
    // Steps the flyer, then draws its particles.
    virtual void draw();
    virtual void _update_Start();
    virtual void _update_Show();
    virtual void update();
    // The trail between the last position and this one.
    virtual void Generate();
    // Sparks rising from the object.
    virtual void Generate3();

    // The flyer has played out; its owner drops it.
    bool Ended() const;
};
using THintFlyerPtr = std::shared_ptr<THintFlyer>;

// The hint's particles; the hidden-object screen makes the pool in its set-up.
extern std::shared_ptr<TParticlePackage> HintFlyerPackage;

// A flyer from (x, y) to the object.
THintFlyerPtr NewHintFlyer(const THOPtr& object, float x, float y);
