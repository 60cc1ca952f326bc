// Hidden-object scenes: a painted scene picture with its objects as separate
// pictures laid over it, the twelve (at most) the player is asked to find,
// the pulsing light overlays, and the file that keeps a scene in progress.
//
// The level file is a hierarchical data file:
//   HOLevel { data { gfxPath, myNumber, back, handle }
//             objects { i, obj<n> { img, dim, boxOnOver, rotate, found, name,
//                                   isConnected, toFind, isPossible } }
//             lights { i, l<n> { img, handle, position, speed } } }
// Objects count from 1 in file order. The list to find holds the fixed
// objects ("toFind") first, in file order, then optional ones ("isPossible")
// drawn at random; an object is never asked for while one of the
// alternatives it lists ("isConnected") is already in the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/level_base.h"
#include "ui/img.h"

// Names in the item list: six columns of two rows.
inline constexpr int32_t ObjectsToFindCount = 12;
// A full hint charge; one step per 100 ms, so a used hint is back in a minute.
inline constexpr int32_t HintChargeFull = 600;

class THO;
using THOPtr = std::shared_ptr<THO>;

// One object of a scene.
class THO {
public:
    TImgPtr img;                       // handle at the centre of its box
    int32_t x = 0, y = 0;              // centre on the screen
    int32_t w = 0, h = 0;              // box size
    int32_t BiggerSize = 0;
    std::string name;                  // from the scene's names file; "" without one
    std::string imgName;               // picture name without ".png"
    int32_t nameNumber = 0;            // line of the name; 0 none
    int32_t ind = 0;                   // number in the file, from 1
    int32_t found = 0;
    // Alternatives: finding any of them counts for the same list item.
    std::vector<THOPtr> connections;
    float RotationSize = 0;            // swing amplitude in degrees; 0 = still
    int32_t RotationHandleX = 0, RotationHandleY = 0;   // pivot, from the centre
    float RotationSpeed = 0;           // swing phase per 60-fps frame
    int32_t boxOnOver = 0;             // 1: hit by its rectangle; 0: by its opaque pixels
    int32_t lightTimes = 0;            // glow pulses still to come
    float la = 0, dla = 0;             // glow and its target
    float p = 0, dp = -1;              // swing phase (-1..1) and its target

    // Starts the swing at a random phase so swinging things do not move in step.
    THO();
    virtual ~THO() = default;

    virtual void drawRotated();
    // Glows once, then `count` more times.
    virtual void LightMeUp(int32_t count);
    // Steps the swing or the glow, then draws.
    virtual void draw();
    virtual void _updateRotation();

    // The swing angle for the current phase.
    float SwingAngle() const;
    // Is the logical point (px, py) on the object at rest? The rectangle for
    // boxOnOver objects, an opaque pixel of the picture otherwise.
    bool IsUnder(float px, float py) const;
    bool HasConnection(const THO* other) const;
};

// A light overlay that pulses over the scene.
class THOLight {
public:
    TImgPtr img;
    std::string url;          // relative to DataRoot
    int32_t hx = 0, hy = 0;   // read from the file; the picture keeps its own handle
    int32_t x = 0, y = 0;
    float alpha = 0, dAlpha = 1;
    float speed = 0.01f;

    virtual ~THOLight() = default;
    virtual void draw();
};
using THOLightPtr = std::shared_ptr<THOLight>;

class THiddenObjectLevel : public TLevel {
public:
    int32_t myNumber = 0;
    TImgPtr back;
    std::vector<THOPtr> allObjects;
    std::vector<THOPtr> objectsToFind;
    std::vector<THOPtr> objectsFound;
    std::vector<THOPtr> objectsPossible;
    std::vector<THOLightPtr> lights;
    int32_t hintTime = HintChargeFull;
    std::string backUrl;
    std::string afterLevel = "MAP";
    std::string prefix;
    int32_t backHandleX = 0, backHandleY = 0;
    int32_t boxOnOver = 0;

    // What keeps the scene from being played (unreadable file, missing
    // pictures, nothing to find); empty for a good scene.
    std::vector<std::string> problems;
    std::string path;   // the level file it was built from

    // Objects list each other as alternatives; the lists are broken here so
    // a dropped scene is freed.
    ~THiddenObjectLevel() override;
    void Free() override;

    // 2 when the object has been found, else 0.
    virtual int32_t CheckObjectState(const THOPtr& object) const;
    // Object number n (from 1), or null.
    virtual THOPtr GetObjectByInd(int32_t n) const;
    // The members of the list to find that are not found yet, in list order.
    virtual std::vector<THOPtr> GetListOfObjectsStillToFind() const;
    // One of those at random; null when none is left.
    virtual THOPtr GetRandomNotFoundObject() const;

    // Marks the object found (once).
    void MarkFound(const THOPtr& object);
    bool IsInToFind(const THOPtr& object) const;
    // Tops the list to find up to twelve from the optional objects, at random.
    void FillObjectsToFind();
};
using THiddenObjectLevelPtr = std::shared_ptr<THiddenObjectLevel>;

// Builds the scene of a level file; never null. Whatever is wrong with the
// file or its pictures is listed in `problems`.
THiddenObjectLevelPtr LoadHiddenObjectLevel(const std::string& path);

// Writes the scene in progress: what the file holds plus what was found, the
// list to find in its order and the time played. False when it could not be
// written.
bool SaveHiddenObjectLevel(const THiddenObjectLevel& level, const std::string& path);

// Reads a save of the same scene back into a freshly built level: the list to
// find as it was and the objects already found. A save of another scene, or
// one that does not fit this scene's objects, is ignored (false, the level
// stays as built).
bool RestoreHiddenObjectProgress(THiddenObjectLevel& level, const std::string& savePath);
