/*
 * Loads a gunfight from a text level file and runs its bandits. LoadGnomeLevel reads settings and
 * layers with ReadFromText, which checks the layer count, kinds and picture paths, and then
 * LoadPictures loads each picture and sets its handle. Any failure returns null, logs the reason
 * and, if asked, stores it. Layers are either drawn scenery or TGnome bandits; each bandit passes
 * through hidden, coming out, out, going back or hit, with per running from 0 to 1 within each
 * state. The level spends appearances on random hidden bandits in ShowNext and reports firing,
 * hits and the win through optional hooks.
 */
#include "shooting/gnome_level.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace {

constexpr float kDeg = float(M_PI) / 180.f;
float SinD(float deg) { return std::sin(deg * kDeg); }
float CosD(float deg) { return std::cos(deg * kDeg); }

// Progress per 60-fps frame of each bandit state (1 coming out, 2 out,
// 3 going back, 4 hit).
constexpr float kSpeedShow = 0.05f;
// At FrameDelta 1: 20 frames coming out, 100 frames out, 20 frames going back and 40 frames
// blinking after a hit.
constexpr float kSpeedWait = 0.01f;
constexpr float kSpeedHide = 0.05f;
constexpr float kSpeedHit = 0.025f;
// Share of his time out after which an unhit bandit fires.
constexpr float kFireAt = 0.85f;

// The platform picture a TImg draws from and where its pixels start in it.
plat::Image SourceOf(const TImg& img, float& ox, float& oy) {
    // ox and oy stay 0 for a picture with its own image; for an atlas part they are the part's
    // corner inside the atlas. Null means neither kind of source exists.
    ox = oy = 0;
    if (img.image) return img.image;
    if (img.tex && img.tex->img) {
        ox = img.x;
        oy = img.y;
        return img.tex->img;
    }
    return nullptr;
}

// Draws the rectangle (sx, sy, sw, sh) of the picture with its top-left
// corner at (x, y), unscaled.
void DrawPart(const TImgPtr& img, float x, float y, float sx, float sy, float sw, float sh) {
    if (!img || sw <= 0 || sh <= 0) return;
    float ox, oy;
    plat::Image src = SourceOf(*img, ox, oy);
    if (!src) return;
    // The source offsets are added so that (sx, sy) counts from the part's own corner. Width and
    // height are the same on both sides, so nothing is stretched.
    plat::DrawSubImageRect(src, x, y, sw, sh, ox + sx, oy + sy, sw, sh, 0, 0, 0);
}

int32_t Int(const TRCMFile& f, const std::string& path, int index = 0) {
    // Fractions in the file are cut towards zero.
    return TruncToInt(f.getFloat(path, index));
}

// Counters and frame numbers go up by one a frame or a bandit; a file can
// ask for anything, so they start where adding cannot overflow.
int32_t Counter(const TRCMFile& f, const std::string& path, int index = 0) {
    // Negative values become 0, and anything above 2^28 (268435456) is cut down to it.
    return std::clamp(Int(f, path, index), 0, 1 << 28);
}

bool HasGroup(const TRCMFile& f, const std::string& groupPath) {
    // Splits the path at '::', with one extra part appended, and asks for the group; only whether
    // it exists matters.
    return f.getGroup(SplitString(groupPath + "::-", "::")) != nullptr;
}

// A picture path a fight may name: inside the data folder.
bool InsideDataFolder(const std::string& url) {
    // Refuses empty paths, paths starting with a slash or backslash, and any path containing a
    // colon, such as one with a drive letter.
    if (url.empty() || url[0] == '/' || url[0] == '\\' || url.find(':') != std::string::npos) return false;
    std::string part;
    // A separator is appended so the last part is checked too. Only a whole '..' part is refused:
    // 'gfx/../x.png' fails, while 'gfx/a..b.png' passes.
    for (char c : url + "/") {
        if (c == '/' || c == '\\') {
            if (part == "..") return false;
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ scenery

void TGnomeLayer::draw() {
    // Drawn at its position through the handle that LoadPictures sets from the file.
    DrawImg(img, float(posX), float(posY));
}

// ------------------------------------------------------------------ a bandit

int32_t TGnome::CentreX() const { return posX - handleX + int32_t(ImgWidth(img)) / 2; }
// posY - HandleY is the picture's top, just as posX - handleX is its left edge. Example: posY 400,
// HandleY 100 and height 80 give a centre y of 340.
int32_t TGnome::CentreY() const { return posY - HandleY + int32_t(ImgHeight(img)) / 2; }

void TGnome::draw() {
    SetDrawDefaults();
    switch (state) {
        // Coming out is eased with sin, so the bandit appears quickly at first.
        case GnomeComingOut: _DrawState_Show(SinD(90.f * per)); break;
        case GnomeOut: _DrawState_Wait(); break;
        case GnomeGoingBack: _DrawState_Hide(); break;
        case GnomeHit: _DrawState_Hit(); break;
        default: break;
    }
}

void TGnome::_DrawState_Show(float s) {
    switch (dir) {
        case GnomeDirUp: _DrawState_ShowUp(s); break;
        case GnomeDirLeft: _DrawState_ShowLeft(s); break;
        case GnomeDirRight: _DrawState_ShowRight(s); break;
        // An unrecognised dir shows the whole picture at once.
        default: DrawImg(img, float(posX), float(posY)); break;
    }
}

void TGnome::_DrawState_ShowUp(float s) {
    const float w = ImgWidth(img), h = ImgHeight(img);
    // Only the top rows are drawn, with their bottom edge at posY, so the bandit rises out of the
    // line at his position. Example: height 100 and s 0.5 draw rows 0 to 49 between posY - 50 and
    // posY.
    const float rows = std::trunc(h * s);
    DrawPart(img, float(posX - handleX), float(posY) - rows, 0, 0, w, rows);
}

void TGnome::_DrawState_ShowLeft(float s) {
    const float w = ImgWidth(img), h = ImgHeight(img);
    const float cols = std::trunc(w * s);
    // The left cols columns are drawn at the right of his box, so he slides out leftwards from its
    // right edge.
    DrawPart(img, float(posX - handleX) + w - cols, float(posY - HandleY), 0, 0, cols, h);
}

void TGnome::_DrawState_ShowRight(float s) {
    const float w = ImgWidth(img), h = ImgHeight(img);
    const float cols = std::trunc(w * s);
    // The right cols columns are drawn at the left of his box, so he slides out rightwards.
    DrawPart(img, float(posX - handleX), float(posY - HandleY), w - cols, 0, cols, h);
}

void TGnome::_DrawState_Wait() { DrawImg(img, float(posX), float(posY)); }

// cos takes s from 1 back to 0, so going back replays coming out in reverse.
void TGnome::_DrawState_Hide() { _DrawState_Show(CosD(90.f * per)); }

// cos(540·per) is positive for per below 1/6 and between 1/2 and 5/6. Over the 40 hit frames the
// picture therefore shows, vanishes, shows and vanishes.
void TGnome::_DrawState_Hit() {
    // Blinks out twice.
    if (CosD(540.f * per) > 0) DrawImg(img, float(posX), float(posY));
}

void TGnome::update() {
    // Hidden and unrecognised states do nothing.
    if (state < GnomeComingOut || state > GnomeHit) return;
    per = std::clamp(per + perSpeed * FrameDelta, 0.f, 1.f);
    // Checked before the state switch, so a long frame that takes per straight past kFireAt to 1
    // still fires before he goes back.
    if (state == GnomeOut) CheckFire();
    if (per < 1) return;
    switch (state) {
        case GnomeComingOut: GoWait(); break;
        case GnomeOut: GoHide(); break;
        // Going back and being hit both end with the bandit hidden, so ShowNext can pick him
        // again.
        default: GoNothing(); break;
    }
}

int32_t TGnome::isOver() {
    // Only a bandit who is fully out can be hit.
    if (state != GnomeOut || !img || !Mouse) return 0;
    SetDrawDefaults();
    const float mx = Mouse->x, my = Mouse->y;
    if (img->image) return plat::ProbeImage(img->image, float(posX), float(posY), 0, mx, my) ? 1 : 0;
    // A part of an atlas: probe the atlas where the part's pixels lie.
    float ox, oy;
    plat::Image src = SourceOf(*img, ox, oy);
    if (!src) return 0;
    const float left = float(posX) - img->hx, top = float(posY) - img->hy;
    // The box test keeps the probe to this part, since other parts of the atlas lie around it.
    if (mx < left || my < top || mx >= left + img->w || my >= top + img->h) return 0;
    // The atlas is placed so that the part's pixels fall at left, top; ProbeImage places a picture
    // by its handle, which is why the atlas handle is added back.
    return plat::ProbeImage(src, left - ox + plat::ImageHandleX(src), top - oy + plat::ImageHandleY(src), 0, mx, my)
               ? 1
               : 0;
}

void TGnome::CheckFire() {
    // DidFired limits a bandit to one shot per time out; GoWait clears it.
    if (!DidFired && per > kFireAt) Fire();
}

void TGnome::Fire() {
    DidFired = 1;
    // Without a Fired hook, the shot has no effect.
    if (level && level->hooks.Fired) level->hooks.Fired(*this);
}

void TGnome::GoShow() {
    per = 0;
    state = GnomeComingOut;
    pomTime = plat::Millisecs();
    if (GlobalSnd) GlobalSnd->ShowBandit();
    perSpeed = kSpeedShow;
}

void TGnome::GoWait() {
    per = 0;
    state = GnomeOut;
    perSpeed = kSpeedWait;
    DidFired = 0;
}

void TGnome::GoHide() {
    per = 0;
    state = GnomeGoingBack;
    // A bandit who stays out for his whole time unhit counts as missed; a hit bandit passes to
    // hidden without coming here.
    if (level) level->GnomesMissed++;
    if (GlobalSnd) GlobalSnd->HideBandit();
    perSpeed = kSpeedHide;
}

void TGnome::GoNothing() {
    per = 0;
    state = GnomeHidden;
}

void TGnome::GoHit() {
    state = GnomeHit;
    per = 0;
    if (GlobalSnd) GlobalSnd->HitBandit();
    perSpeed = kSpeedHit;
    // GnomesHit is not counted here; the Hit hook receives the bandit.
    if (level && level->hooks.Hit) level->hooks.Hit(*this);
}

// ------------------------------------------------------------------ the fight

void TGnomeLevel::Init() { ResetNext(); }

// The next appearance becomes due a random number of cycles after Cicle, from GnomeCicleMin to
// GnomeCicleMax.
void TGnomeLevel::ResetNext() { NextShow = Cicle + plat::RandInt(GnomeCicleMin, GnomeCicleMax); }

void TGnomeLevel::GnomeShowed() {
    GnomesLeft--;
    GnomesShowed++;
}

void TGnomeLevel::ShowNext() {
    // Once the appearances are used up, every further call reports the win again and shows no one.
    if (GnomesLeft <= 0) {
        if (hooks.Won) hooks.Won();
        return;
    }
    std::vector<TGnomePtr> hidden;
    for (const auto& g : Gnomes())
        if (g->state == GnomeHidden) hidden.push_back(g);
    // When every bandit is busy, no appearance is spent, and the next try waits for a fresh delay.
    if (!hidden.empty()) {
        hidden[size_t(plat::RandInt(0, int(hidden.size()) - 1))]->GoShow();
        ResetNext();
        GnomeShowed();
    }
    ResetNext();
}

std::vector<TGnomePtr> TGnomeLevel::Gnomes() const {
    std::vector<TGnomePtr> out;
    // Empty layer entries cast to null and are skipped.
    for (const auto& l : layer)
        if (auto g = std::dynamic_pointer_cast<TGnome>(l)) out.push_back(g);
    return out;
}

bool TGnomeLevel::ReadFromText(const std::string& text, std::string& problem) {
    TRCMFile f;
    if (!f.LoadFromText(text) || !HasGroup(f, "level::layers")) {
        problem = "it is not a gunfight file (no level::layers group)";
        return false;
    }
    const std::string s = "level::settings::";
    // gnomeSpeed holds two numbers, the shortest and the longest wait; they are swapped if given
    // the wrong way round.
    GnomeCicleMin = Counter(f, s + "gnomeSpeed", 0);
    GnomeCicleMax = Counter(f, s + "gnomeSpeed", 1);
    if (GnomeCicleMin > GnomeCicleMax) std::swap(GnomeCicleMin, GnomeCicleMax);
    GnomesAtStart = Counter(f, s + "gnomesAtStart");
    GnomesShowed = Counter(f, s + "gnomesShowed");
    GnomesLeft = std::min(Int(f, s + "gnomesLeft"), 1 << 28);   // below 1 the fight is refused, and says so
    GnomesHit = Counter(f, s + "gnomesHit");
    GnomesMissed = Counter(f, s + "gnomesMissed");
    Cicle = Counter(f, s + "cicle");
    Shots = Counter(f, s + "shots");
    Score = Counter(f, s + "Score");

    const int32_t count = Int(f, "level::layers::i");
    if (count < 1 || count > kMaxGnomeLayers) {
        problem = "its layer count " + std::to_string(count) + " is not between 1 and " +
                  std::to_string(kMaxGnomeLayers);
        return false;
    }
    layer.assign(size_t(count), nullptr);
    for (int32_t n = 1; n <= count; ++n) {
        const std::string p = "level::layers::layer" + std::to_string(n) + "::";
        // typ 0 is scenery and typ 1 is a bandit.
        const int32_t typ = Int(f, p + "typ");
        // An unknown kind (or a missing layer group) leaves the entry empty.
        if (!HasGroup(f, "level::layers::layer" + std::to_string(n)) || (typ != 0 && typ != 1)) continue;
        TGnomeLayerPtr l;
        if (typ == 1) {
            auto g = std::make_shared<TGnome>();
            // dir is not checked; _DrawState_Show draws an unrecognised one whole.
            g->dir = Int(f, p + "dir");
            g->level = this;
            // A bandit may start part-way; his state still runs its course.
            switch (Int(f, p + "state")) {
                case GnomeComingOut: g->state = GnomeComingOut, g->perSpeed = kSpeedShow; break;
                case GnomeOut: g->state = GnomeOut, g->perSpeed = kSpeedWait; break;
                case GnomeGoingBack: g->state = GnomeGoingBack, g->perSpeed = kSpeedHide; break;
                case GnomeHit: g->state = GnomeHit, g->perSpeed = kSpeedHit; break;
                // A state outside 1 to 4 leaves state and perSpeed as constructed; per always
                // starts at 0.
                default: break;
            }
            l = g;
        } else {
            l = std::make_shared<TGnomeLayer>();
        }
        l->url = f.getString(p + "img");
        l->handleX = Int(f, p + "handle", 0);
        l->HandleY = Int(f, p + "handle", 1);
        l->posX = Int(f, p + "Pos", 0);
        l->posY = Int(f, p + "Pos", 1);
        // The path is checked before any file is touched, and one bad path refuses the whole
        // fight.
        if (!InsideDataFolder(l->url)) {
            problem = "layer " + std::to_string(n) + " names no picture inside the data folder ('" + l->url + "')";
            return false;
        }
        layer[size_t(n - 1)] = l;
    }
    // A fight nobody can win or that pays for nothing is a broken file, not
    // a level to wave through.
    if (Gnomes().empty()) {
        problem = "it has no bandit layer";
        return false;
    }
    if (GnomesLeft < 1) {
        problem = "it has no appearances (gnomesLeft " + std::to_string(GnomesLeft) + ")";
        return false;
    }
    return true;
}

bool TGnomeLevel::LoadPictures(std::string& problem) {
    for (const auto& l : layer) {
        if (!l) continue;
        const std::string path = DataRoot + l->url;
        // Checked here so a missing picture is one clear message, not a gap.
        if (plat::FileType(path) != 1) {
            problem = "the picture " + l->url + " is missing";
            return false;
        }
        l->img = LoadImg(path);
        // Only a picture with its own image and both sizes above zero is accepted, so isOver
        // probes every bandit by his own pixels.
        if (!l->img || !l->img->image || ImgWidth(l->img) <= 0 || ImgHeight(l->img) <= 0) {
            problem = "the picture " + l->url + " cannot be read";
            return false;
        }
        // The handle from the file is set after loading, so posX and posY give the handle's place
        // on screen.
        SetImgHandle(l->img, float(l->handleX), float(l->HandleY));
    }
    return true;
}

TGnomeLevelPtr LoadGnomeLevel(const std::string& path, std::string* problem) {
    std::string why;
    auto level = std::make_shared<TGnomeLevel>();
    // Unless FileType reports 1, the text is not loaded.
    const std::optional<std::string> text = plat::FileType(path) == 1 ? plat::LoadText(path) : std::nullopt;
    if (!text)
        why = "the file is missing or cannot be read";
    else if (level->ReadFromText(*text, why) && level->LoadPictures(why))
        return level;
    plat::DebugLog("gunfight " + path + ": " + why);
    // problem may be null; the reason is logged either way.
    if (problem) *problem = why;
    return nullptr;
}
