/*
 * Loads a hidden-object scene file into a THiddenObjectLevel and collects every fault in
 * level->problems instead of failing, so it always yields a level. Counts and coordinates read
 * from the file are clamped. A first pass builds all objects so a second can resolve alternatives
 * by number, fill the fixed list to find and the optional pool, and FillObjectsToFind then tops
 * the list up at random. THO::draw either swings an object about a pivot or runs its glow pulses,
 * and THOLight pulses its alpha. Save writes the file's data plus found flags, list order and
 * time; restore takes a save only when the scene and every object's picture name match.
 */
#include "hiddenobject/ho_level.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "platform/platform.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Bounds on counts read from a file, so a broken count cannot stall loading.
constexpr int32_t kMaxObjects = 500;
constexpr int32_t kMaxLights = 100;

void Log(const std::string& line) { plat::DebugLog("hidden object: " + line); }

int32_t Int(const TRCMFile& f, const std::string& key, int32_t index = 0) {
    // The file's number truncated toward zero.
    return TruncToInt(f.getFloat(key, index));
}

// A place or size in the scene: a file can ask for anything, so it is kept
// where centring and saving it back cannot overflow (far off any screen).
int32_t Coord(const TRCMFile& f, const std::string& key, int32_t index) {
    // 1 << 20 is 1048576. A file value of 5e9 becomes that, so halving, adding w/2 and saving back
    // stay in range.
    constexpr int32_t kFar = 1 << 20;
    return std::clamp(Int(f, key, index), -kFar, kFar);
}

int32_t Count(const TRCMFile& f, const std::string& key, int32_t most) {
    const int32_t n = Int(f, key);
    // A count of 700 with at most 500 is logged and read as 500; a negative count reads as 0.
    if (n > most) Log(key + " asks for " + std::to_string(n) + "; only " + std::to_string(most) + " are read");
    return std::clamp(n, 0, most);
}

bool HasGroup(const TRCMFile& f, const std::string& group) {
    return f.getGroup(SplitString(group + "::-", "::")) != nullptr;
}

// A picture of the scene; a missing or undecodable one is noted once in the
// level's problems instead of a message box per picture.
TImgPtr LoadScenePicture(const std::string& file, std::vector<std::string>& problems) {
    // Anything but file type 1 counts as missing. An empty TImg is returned so callers always get
    // a non-null picture.
    if (plat::FileType(file) != 1) {
        problems.push_back("missing picture " + file);
        return std::make_shared<TImg>();
    }
    TImgPtr img = LoadImg(file);
    if (!img || !img->image) {
        problems.push_back("unreadable picture " + file);
        // A picture object that loaded without pixels is kept as it is.
        return img ? img : std::make_shared<TImg>();
    }
    return img;
}

bool Contains(const std::vector<THOPtr>& list, const THOPtr& o) {
    // A null object is never counted as in the list.
    return o && std::find(list.begin(), list.end(), o) != list.end();
}

// Is one of the alternatives this object lists already in `list`? Only the
// object's own list counts, so two objects exclude each other only when each
// names the other.
bool AnyConnectionIn(const THO& o, const std::vector<THOPtr>& list) {
    for (const auto& c : o.connections)
        if (Contains(list, c)) return true;
    return false;
}

// n = 3 gives "HOLevel::objects::obj3::".
std::string ObjKey(int32_t n) { return "HOLevel::objects::obj" + std::to_string(n) + "::"; }

}  // namespace

// ------------------------------------------------------------------ THO

THO::THO() {
    // The phase starts anywhere in -1..1.
    p = plat::RandFloat(0, 1);
    if (plat::RandInt(0, 1) == 1) p = -p;
}

float THO::SwingAngle() const { return RotationSize * EaseSin(p); }

void THO::_updateRotation() {
    ApproachValue(p, dp, RotationSpeed * FrameDelta);
    // Reaching -1 turns the target to 1; any other target turns to -1, so the phase swings back
    // and forth between the ends.
    if (p == dp) dp = dp == -1 ? 1.f : -1.f;
}

void THO::drawRotated() {
    const float angle = SwingAngle();
    const float hx = float(RotationHandleX), hy = float(RotationHandleY);
    // The picture turns about its centre handle. To keep the pivot (centre + h) fixed, the centre
    // is drawn at pivot minus h rotated by the swing angle (d and a are h in polar form). At angle
    // 0 it is drawn at (x, y).
    const float d = std::sqrt(hx * hx + hy * hy);
    const float a = std::atan2(hy, hx) * 180.f / kPi;
    plat::SetRotation(angle);
    DrawImg(img, float(x) + hx - d * CosDeg(a + angle), float(y) + hy - d * SinDeg(a + angle));
    // Later draws expect no rotation.
    plat::SetRotation(0);
}

void THO::LightMeUp(int32_t count) {
    lightTimes = count;
    dla = 1;
}

void THO::draw() {
    // Swinging objects skip the glow steps, so a glow asked of them shows nothing.
    if (RotationSize != 0) {
        _updateRotation();
        drawRotated();
        return;
    }
    // The glow rises and falls at 0.025 per frame, 80 frames per pulse at FrameDelta 1. Each time
    // it is back at 0 while lightTimes is nonzero, another pulse starts and the count drops.
    ApproachValue(la, dla, 0.025f * FrameDelta);
    if (la == dla) {
        if (dla == 1) {
            dla = 0;
        } else if (lightTimes != 0) {
            dla = 1;
            --lightTimes;
        }
    }
    DrawImg(img, float(x), float(y));
    if (la != 0) {
        // The picture is drawn a second time with light blending at up to 0.7 alpha, then blend
        // and alpha are set back.
        const float oldAlpha = plat::GetAlpha();
        plat::SetBlend(plat::LIGHTBLEND);
        plat::SetAlpha(0.7f * la);
        DrawImg(img, float(x), float(y));
        plat::SetBlend(plat::ALPHABLEND);
        plat::SetAlpha(oldAlpha);
    }
}

bool THO::IsUnder(float px, float py) const {
    if (!img) return false;
    // The box is the picture's size centred on (x, y), not w and h.
    if (boxOnOver) {
        const int32_t pw = int32_t(ImgWidth(img)), ph = int32_t(ImgHeight(img));
        const float left = float(x - pw / 2), top = float(y - ph / 2);
        return left <= px && px <= left + float(pw) && top <= py && py <= top + float(ph);
    }
    if (!img->image) return false;
    // The probe is taken with the picture upright and unscaled, where it rests.
    float sx = 1, sy = 1, ox = 0, oy = 0;
    // The draw state is saved, set upright and unscaled for the probe, then restored, so the
    // caller's drawing is unchanged.
    plat::GetScale(sx, sy);
    plat::GetOrigin(ox, oy);
    const float rot = plat::GetRotation();
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetOrigin(0, 0);
    const bool hit = plat::ProbeImage(img->image, float(x), float(y), 0, px, py);
    plat::SetScale(sx, sy);
    plat::SetRotation(rot);
    plat::SetOrigin(ox, oy);
    return hit;
}

bool THO::HasConnection(const THO* other) const {
    for (const auto& c : connections)
        if (c.get() == other) return true;
    return false;
}

// ------------------------------------------------------------------ THOLight

void THOLight::draw() {
    plat::SetBlend(plat::LIGHTBLEND);
    // The light's alpha pulses between 0.5 and 1. It is drawn first, then stepped, and the target
    // flips at each end.
    plat::SetAlpha(0.5f + 0.5f * alpha);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetColor(255, 255, 255);
    DrawImg(img, float(x), float(y));
    ApproachValue(alpha, dAlpha, speed * FrameDelta);
    if (alpha == dAlpha) dAlpha = dAlpha == 0 ? 1.f : 0.f;
}

// ------------------------------------------------------------------ THiddenObjectLevel

THiddenObjectLevel::~THiddenObjectLevel() {
    for (const auto& o : allObjects)
        if (o) o->connections.clear();
}

void THiddenObjectLevel::Free() {}

int32_t THiddenObjectLevel::CheckObjectState(const THOPtr& object) const {
    // Only membership in objectsFound counts, not the found field.
    return Contains(objectsFound, object) ? 2 : 0;
}

THOPtr THiddenObjectLevel::GetObjectByInd(int32_t n) const {
    // Numbers start at 1; 0, negatives and numbers past the end give null.
    if (n < 1 || n > int32_t(allObjects.size())) return nullptr;
    return allObjects[std::size_t(n - 1)];
}

std::vector<THOPtr> THiddenObjectLevel::GetListOfObjectsStillToFind() const {
    std::vector<THOPtr> out;
    for (const auto& o : objectsToFind)
        if (o && o->found == 0 && !Contains(objectsFound, o)) out.push_back(o);
    return out;
}

THOPtr THiddenObjectLevel::GetRandomNotFoundObject() const {
    const std::vector<THOPtr> left = GetListOfObjectsStillToFind();
    if (left.empty()) return nullptr;
    return left[std::size_t(plat::RandInt(0, int(left.size()) - 1))];
}

void THiddenObjectLevel::MarkFound(const THOPtr& object) {
    if (!object) return;
    object->found = 1;
    // Repeated calls keep one entry.
    if (!Contains(objectsFound, object)) objectsFound.push_back(object);
}

bool THiddenObjectLevel::IsInToFind(const THOPtr& object) const { return Contains(objectsToFind, object); }

void THiddenObjectLevel::FillObjectsToFind() {
    // Each pass removes one pool entry, taken or rejected, so the loop ends once the list holds 12
    // or the pool is empty.
    while (int32_t(objectsToFind.size()) < ObjectsToFindCount && !objectsPossible.empty()) {
        const int r = plat::RandInt(1, int(objectsPossible.size()));
        const THOPtr c = objectsPossible[std::size_t(r - 1)];
        // A candidate is dropped, not put back, when an alternative it lists is already in the
        // list.
        if (!AnyConnectionIn(*c, objectsToFind)) objectsToFind.push_back(c);
        objectsPossible.erase(objectsPossible.begin() + (r - 1));
    }
}

// ------------------------------------------------------------------ loading

THiddenObjectLevelPtr LoadHiddenObjectLevel(const std::string& path) {
    auto level = std::make_shared<THiddenObjectLevel>();
    level->path = path;
    level->hintTime = HintChargeFull;
    auto& problems = level->problems;
    // A missing file still yields a level, with only the problem and the full hint charge set.
    if (plat::FileType(path) != 1) {
        problems.push_back("the scene file " + path + " is missing");
        return level;
    }
    auto f = NewRCMFile();
    // A file that loads but has no HOLevel group is treated as unreadable.
    if (!f->Load(path) || !HasGroup(*f, "HOLevel")) {
        problems.push_back("the scene file " + path + " cannot be read");
        return level;
    }

    level->prefix = f->getString("HOLevel::data::gfxPath");
    level->myNumber = Int(*f, "HOLevel::data::myNumber");
    level->backUrl = f->getString("HOLevel::data::back");
    level->backHandleX = Int(*f, "HOLevel::data::handle", 0);
    level->backHandleY = Int(*f, "HOLevel::data::handle", 1);
    level->back = LoadScenePicture(DataRoot + level->prefix + level->backUrl, problems);
    SetImgHandle(level->back, float(level->backHandleX), float(level->backHandleY));

    const int32_t lights = Count(*f, "HOLevel::Lights::i", kMaxLights);
    for (int32_t l = 1; l <= lights; ++l) {
        const std::string key = "HOLevel::lights::l" + std::to_string(l) + "::";
        auto light = std::make_shared<THOLight>();
        light->url = f->getString(key + "img");
        // A light only decorates the scene: without its picture the scene is still played.
        std::vector<std::string> lightProblems;
        light->img = LoadScenePicture(DataRoot + light->url, lightProblems);
        for (const auto& p : lightProblems) Log(p);
        light->hx = Coord(*f, key + "handle", 0);
        light->hy = Coord(*f, key + "handle", 1);
        light->x = Coord(*f, key + "position", 0);
        light->y = Coord(*f, key + "position", 1);
        light->speed = f->getFloat(key + "speed");
        // A zero or missing speed would never move the pulse, so 0.01 per frame is used.
        if (light->speed == 0) light->speed = 0.01f;
        level->lights.push_back(light);
    }

    // The names file is chosen by the scene's number and the current language.
    const std::string namesPath = ReplaceLang(DataRoot + "txt/#LANG#/objectsNames-" + std::to_string(level->myNumber) + ".txt");
    const bool haveNames = plat::FileType(namesPath) == 1;
    const TTxtFilePtr names = haveNames ? LoadTxtFile(namesPath) : std::make_shared<TTxtFile>();
    const int32_t count = Count(*f, "HOLevel::objects::i", kMaxObjects);
    if (count > 0 && !haveNames) problems.push_back("the names of the objects (" + namesPath + ") are missing");

    // First pass: the objects themselves.
    for (int32_t n = 1; n <= count; ++n) {
        const std::string key = ObjKey(n);
        auto o = std::make_shared<THO>();
        o->imgName = f->getString(key + "img");
        o->img = LoadScenePicture(DataRoot + level->prefix + o->imgName + ".png", problems);
        // dim gives the top-left corner and size; the corner becomes the centre below.
        o->x = Coord(*f, key + "dim", 0);
        o->y = Coord(*f, key + "dim", 1);
        o->w = Coord(*f, key + "dim", 2);
        o->h = Coord(*f, key + "dim", 3);
        o->boxOnOver = Int(*f, key + "boxOnOver");
        // rotate[0] is the swing amplitude; only when it is nonzero are the pivot (1, 2) and speed
        // (3) read.
        if (f->getFloat(key + "rotate", 0) != 0) {
            o->RotationSize = f->getFloat(key + "rotate", 0);
            o->RotationHandleX = Coord(*f, key + "rotate", 1);
            o->RotationHandleY = Coord(*f, key + "rotate", 2);
            o->RotationSpeed = f->getFloat(key + "rotate", 3);
        }
        o->ind = n;
        o->found = Int(*f, key + "found");
        o->nameNumber = Int(*f, key + "name");
        if (o->nameNumber != 0) o->name = GetTxtLine(names, o->nameNumber);
        // dim 100, 200, 40, 60 gives the centre (120, 230) and a picture handle of (20, 30).
        o->x += o->w / 2;
        o->y += o->h / 2;
        o->BiggerSize = std::max(o->w, o->h);
        SetImgHandle(o->img, float(o->w / 2), float(o->h / 2));
        level->allObjects.push_back(o);
    }

    // Second pass: alternatives, the fixed list, what starts found, the optional pool.
    for (int32_t n = 1; n <= count; ++n) {
        const std::string key = ObjKey(n);
        const THOPtr o = level->GetObjectByInd(n);
        // The number of alternatives is clamped to 0..count, so a huge value cannot stall the
        // loop.
        const int32_t k = std::clamp(Int(*f, key + "isConnected", 0), 0, count);
        for (int32_t j = 1; j <= k; ++j) {
            const int32_t other = Int(*f, key + "isConnected", j);
            const THOPtr c = level->GetObjectByInd(other);
            // An alternative that is no object (or the object itself) could
            // never be found and would keep its list item open for good.
            if (!c || c == o || Contains(o->connections, c)) {
                Log(level->path + ": object " + std::to_string(n) + " names alternative " + std::to_string(other) +
                    ", which is left out");
                continue;
            }
            o->connections.push_back(c);
        }
        const bool toFind = f->getFloat(key + "toFind") != 0;
        // Fixed objects are taken in file order while the list has fewer than 12 and none of their
        // listed alternatives is in it. A fixed object turned away here does not join the optional
        // pool.
        if (toFind && int32_t(level->objectsToFind.size()) < ObjectsToFindCount &&
            !AnyConnectionIn(*o, level->objectsToFind))
            level->objectsToFind.push_back(o);
        // These start in objectsFound; their found field was already read in the first pass.
        if (f->getFloat(key + "found") != 0) level->objectsFound.push_back(o);
        // Objects marked toFind never enter the pool, even when the list turned them away.
        if (f->getFloat(key + "isPossible") != 0 && !toFind) level->objectsPossible.push_back(o);
    }
    level->FillObjectsToFind();

    // Also true when every listed object starts found.
    if (level->GetListOfObjectsStillToFind().empty()) problems.push_back("the scene " + path + " has nothing to find");
    for (const auto& p : problems) Log(p);
    return level;
}

// ------------------------------------------------------------------ the scene in progress

bool SaveHiddenObjectLevel(const THiddenObjectLevel& level, const std::string& path) {
    auto f = NewRCMFile();
    f->setString("HOLevel::data::gfxPath", level.prefix);
    f->setFloat("HOLevel::data::myNumber", float(level.myNumber));
    f->setString("HOLevel::data::back", level.backUrl);
    f->setFloat("HOLevel::data::handle", float(level.backHandleX), 0);
    f->setFloat("HOLevel::data::handle", float(level.backHandleY), 1);
    f->setFloat("HOLevel::data::hintTime", float(level.hintTime));
    f->setString("HOLevel::data::timeString", level.GetTimeString());
    f->setFloat("HOLevel::objects::i", float(level.allObjects.size()));
    for (std::size_t k = 0; k < level.allObjects.size(); ++k) {
        const THOPtr& o = level.allObjects[k];
        const std::string key = ObjKey(int32_t(k + 1));
        f->setString(key + "img", o->imgName);
        // Subtracting w/2 turns the centre back into the file's corner. The same integer halving
        // makes it round-trip, e.g. corner 100 with w 41 gives centre 120 and saves 100.
        f->setFloat(key + "dim", float(o->x - o->w / 2), 0);
        f->setFloat(key + "dim", float(o->y - o->h / 2), 1);
        f->setFloat(key + "dim", float(o->w), 2);
        f->setFloat(key + "dim", float(o->h), 3);
        if (o->found != 0) f->setFloat(key + "found", 1);
        if (o->nameNumber != 0) f->setFloat(key + "name", float(o->nameNumber));
        if (!o->connections.empty()) {
            f->setFloat(key + "isConnected", float(o->connections.size()), 0);
            for (std::size_t j = 0; j < o->connections.size(); ++j)
                f->setFloat(key + "isConnected", float(o->connections[j]->ind), int32_t(j + 1));
        }
        // Restore falls back on these flags when the order entries are absent.
        if (level.IsInToFind(o)) f->setFloat(key + "toFind", 1);
    }
    // The list's order, so a resumed scene shows its names where they were.
    for (std::size_t k = 0; k < level.objectsToFind.size(); ++k)
        f->setFloat("HOLevel::objects::order", float(level.objectsToFind[k]->ind), int32_t(k));
    return f->save(path);
}

bool RestoreHiddenObjectProgress(THiddenObjectLevel& level, const std::string& savePath) {
    // Without a save file the scene starts afresh without a log line.
    if (plat::FileType(savePath) != 1) return false;
    auto f = NewRCMFile();
    if (!f->Load(savePath) || !HasGroup(*f, "HOLevel")) {
        Log("the scene in progress (" + savePath + ") cannot be read; the scene starts afresh");
        return false;
    }
    // Only a save of this very scene, with the same objects, is taken.
    bool same = f->getString("HOLevel::data::gfxPath") == level.prefix &&
                f->getString("HOLevel::data::back") == level.backUrl &&
                Int(*f, "HOLevel::data::myNumber") == level.myNumber &&
                Int(*f, "HOLevel::objects::i") == int32_t(level.allObjects.size());
    // Each object's picture name must match in order; the first mismatch stops the loop.
    for (std::size_t k = 0; same && k < level.allObjects.size(); ++k)
        same = f->getString(ObjKey(int32_t(k + 1)) + "img") == level.allObjects[k]->imgName;
    if (!same) {
        Log("the scene in progress (" + savePath + ") belongs to another scene; " + level.path + " starts afresh");
        return false;
    }

    std::vector<THOPtr> list;
    // Object numbers that do not exist, repeats and anything past 12 are ignored.
    auto take = [&](int32_t n) {
        const THOPtr o = level.GetObjectByInd(n);
        if (o && !Contains(list, o) && int32_t(list.size()) < ObjectsToFindCount) list.push_back(o);
    };
    // With order entries, up to 12 are read until the first empty one; otherwise the toFind flags
    // give the list in file order.
    if (!f->getString("HOLevel::objects::order", 0).empty()) {
        for (int32_t k = 0; k < ObjectsToFindCount; ++k) {
            const std::string v = f->getString("HOLevel::objects::order", k);
            if (v.empty()) break;
            take(TruncToInt(ParseNumberPrefix(v)));
        }
    } else {
        for (int32_t n = 1; n <= int32_t(level.allObjects.size()); ++n)
            if (f->getFloat(ObjKey(n) + "toFind") != 0) take(n);
    }
    // Nothing has been changed yet, so the level stays as built.
    if (list.empty()) {
        Log("the scene in progress (" + savePath + ") lists nothing to find; the scene starts afresh");
        return false;
    }
    level.objectsToFind = list;
    // Listed objects leave the pool so a later FillObjectsToFind cannot add them twice.
    std::erase_if(level.objectsPossible, [&](const THOPtr& o) { return Contains(list, o); });
    for (int32_t n = 1; n <= int32_t(level.allObjects.size()); ++n)
        if (f->getFloat(ObjKey(n) + "found") != 0) level.MarkFound(level.GetObjectByInd(n));
    const std::string time = f->getString("HOLevel::data::timeString");
    // The time played is restored only when the save has it.
    if (!time.empty()) level.PutTimeString(time);
    return true;
}
