/*
 * Loads pictures as whole files or as named parts of atlases, and draws and hit-tests them around
 * their handles. LoadImg either fills a TImg directly, records its url for a later Reload, or
 * queues it. An atlas is looked up in TextureCache by its upper-cased path and loaded at most
 * once, together with its description file, which yields the part TImgs. Queued loads wait in
 * ResourceQueue until LoadNextQueuedResource or LoadQueuedResources takes them in order and calls
 * LoadingProgressHook after each one. Missing files are reported and leave empty pictures, and the
 * game carries on.
 */
#include "ui/img.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"

TTextureCacheList TextureCache;

// The reset action empties both the load queue and the atlas cache, using clearAll rather than
// clear so that parts release their atlases.
const TStateReset kStateReset{StateLayer::Caches, [] {
    ResourceQueue.clear();
    TextureCache.clearAll();
}};

std::vector<TProgramResPtr> ResourceQueue;
std::function<void()> LoadingProgressHook;

namespace {

// A picture that should be there and is not: the player sees a gap, the
// developer a box naming the file; the game goes on with a size-0 picture.
plat::Image LoadPictureOrReport(const std::string& path, int32_t flags) {
    // Any FileType result other than 1 counts as missing, and the picture comes back null, which
    // callers then read as size 0.
    if (plat::FileType(path) != 1) {
        plat::MessageBox(AppName, "PICTURE FILE NOT FOUND: " + path);
        return nullptr;
    }
    plat::Image im = plat::LoadImage(path, flags);
    if (!im) plat::DebugLog("picture left empty, it cannot be decoded: " + path);
    return im;
}

}  // namespace

// ---------------------------------------------------------------- TImg

void TImg::applyHandle() {
    if (!image) return;
    // With HandledMiddle the handle is recomputed from the current size, so a centred handle stays
    // centred after a reload changes w and h; for example, w=64 and h=32 give (32, 16).
    if (HandledMiddle) {
        hx = w / 2;
        hy = h / 2;
    }
    plat::SetImageHandle(image, hx, hy);
}

void TImg::draw(float px, float py) {
    float sx, sy;
    plat::GetScale(sx, sy);
    // drawScale multiplies the caller's scale for this call only; the scale read above is restored
    // afterwards, so the caller's state is unchanged.
    if (drawScale != 1) plat::SetScale(sx * drawScale, sy * drawScale);
    if (image) {
        plat::DrawImage(image, px, py, 0);
    } else if (tex && tex->img) {
        // A part is cut from its atlas using the source rectangle (x, y, w, h), drawn at w by h
        // around handle (hx, hy); with neither a picture nor an atlas image, nothing is drawn.
        plat::DrawSubImageRect(tex->img, px, py, w, h, x, y, w, h, hx, hy, 0);
    }
    if (drawScale != 1) plat::SetScale(sx, sy);
}

void TImg::Reload() {
    // A non-empty name marks an atlas part; a part never loads url itself.
    if (!name.empty()) {
        // A part draws from its atlas; a deferred atlas is loaded on this request.
        if (tex && !tex->img && !tex->myUrl.empty()) tex->img = LoadPictureOrReport(tex->myUrl, flags);
        return;
    }
    if (url.empty()) return;
    image = LoadPictureOrReport(url, flags);
    w = float(plat::ImageWidth(image));
    h = float(plat::ImageHeight(image));
    applyHandle();
}

// ---------------------------------------------------------------- TImgTexture

std::string AtlasDescriptionPath(const std::string& atlasPath) {
    // "gfx/a.png" gives "gfx/a.txt"; in "gfx.v/sheet" the last dot comes before the last slash, so
    // the result is "gfx.v/sheet.txt" instead of a cut folder name.
    size_t slash = atlasPath.find_last_of("/\\");
    size_t dot = atlasPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return atlasPath + ".txt";
    return atlasPath.substr(0, dot) + ".txt";
}

void TImgTexture::loadTex(const std::string& path, int32_t flags, int32_t queued, int32_t deferred) {
    // The cache key is upper case, so LoadImg finds the same atlas however its path is spelt.
    url = UpperCase(path);
    // Returning here skips the description, so a missing atlas has no parts and every getImg on it
    // returns null.
    if (plat::FileType(path) != 1) {
        // Ending the game over one missing sheet would be worse for the player
        // than its parts drawing nothing: report it and keep an empty atlas.
        plat::MessageBox(AppName, "TEXTURE FILE NOT FOUND: " + path);
        return;
    }
    // A queued and deferred atlas keeps myUrl as well, so a part's Reload can load it if that is
    // asked for before the queue runs.
    if (queued) {
        if (deferred) myUrl = path;
        QueueResource(shared_from_this(), path, flags);
    } else if (deferred) {
        myUrl = path;
    } else {
        img = plat::LoadImage(path, flags);
        if (!img) plat::DebugLog("atlas picture cannot be decoded, its parts stay empty: " + path);
    }

    std::string descPath = AtlasDescriptionPath(path);
    auto text = plat::LoadText(descPath);
    if (!text) {
        plat::DebugLog("atlas description not found, the atlas has no parts: " + descPath);
        return;
    }
    std::vector<std::string> lines = SplitLines(*text);
    for (auto& l : lines) l = TrimCtl(l);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Line 1 is the part count by convention; the records themselves decide.
    size_t n = lines.size() > 0 ? (lines.size() - 1) / 5 : 0;
    if (lines.size() > 0 && (lines.size() - 1) % 5 != 0)
        plat::DebugLog("atlas description ends in an incomplete part, which is skipped: " + descPath);
    auto self = shared_from_this();
    imgs.reserve(imgs.size() + n);
    for (size_t i = 0; i < n; i++) {
        // rec points at the record's name line; rec[1] to rec[4] are the four numbers after it.
        const std::string* rec = &lines[1 + i * 5];
        auto part = std::make_shared<TImg>();
        part->name = UpperCase(rec[0]);
        part->x = float(ParseIntPrefix(rec[1]));
        part->y = float(ParseIntPrefix(rec[2]));
        part->w = float(ParseIntPrefix(rec[3]));
        part->h = float(ParseIntPrefix(rec[4]));
        part->flags = flags;
        // Each part holds a shared pointer to its atlas, which is the reference loop that clearAll
        // breaks.
        part->tex = self;
        imgs.push_back(std::move(part));
    }
}

TImgPtr TImgTexture::getImg(const std::string& partName) const {
    // Only the requested name is trimmed here; stored names were trimmed and upper-cased when the
    // description was read.
    std::string_view wanted = TrimCtlView(partName);
    for (const auto& p : imgs)
        if (p && EqualsNoCase(p->name, wanted)) return p;
    return nullptr;
}

TTextureCacheList::~TTextureCacheList() { clearAll(); }

void TTextureCacheList::clearAll() {
    // Parts hold their atlas and the atlas its parts; emptying the part lists
    // lets both go once no screen holds them.
    for (auto& t : *this)
        if (t) t->imgs.clear();
    clear();
}

// ---------------------------------------------------------------- queued loads

void TProgramRes::Load_Img() {
    auto* p = std::get_if<TImgPtr>(&obj);
    if (!p || !*p) return;
    TImg& im = **p;
    im.image = plat::LoadImage(url, flags);
    // A failed queued load shows a message box and then continues with a size-0 picture.
    if (!im.image) plat::MessageBox(AppName, "No obj: " + url);
    im.w = float(plat::ImageWidth(im.image));
    im.h = float(plat::ImageHeight(im.image));
    im.applyHandle();
}

void TProgramRes::Load_Tex() {
    auto* p = std::get_if<TImgTexturePtr>(&obj);
    if (!p || !*p) return;
    (*p)->img = plat::LoadImage(url, flags);
    if (!(*p)->img) plat::DebugLog("queued atlas picture cannot be loaded, its parts stay empty: " + url);
}

void TProgramRes::Load() {
    if (std::holds_alternative<TImgPtr>(obj)) Load_Img();
    else if (std::holds_alternative<TImgTexturePtr>(obj)) Load_Tex();
}

namespace {
TProgramResPtr Enqueue(std::variant<std::monostate, TImgPtr, TImgTexturePtr> obj, const std::string& path,
                       int32_t flags) {
    // Callers prepend DataRoot, so a path equal to DataRoot alone came from an empty spec.
    if (path.empty() || path == DataRoot) {
        // An empty spec in a data file. Skipping it leaves one picture blank
        // instead of ending the game.
        plat::DebugLog("No url for resource loader! (an empty picture path was queued)");
        plat::MessageBox(AppName, "No url for resource loader!");
        return nullptr;
    }
    auto r = std::make_shared<TProgramRes>();
    r->obj = std::move(obj);
    r->url = path;
    r->flags = flags;
    // Entries are appended at the back and LoadNextQueuedResource takes from the front, so loads
    // run in the order they were queued.
    ResourceQueue.push_back(r);
    return r;
}
}  // namespace

TProgramResPtr QueueResource(const TImgPtr& img, const std::string& path, int32_t flags) {
    return Enqueue(img, path, flags);
}

TProgramResPtr QueueResource(const TImgTexturePtr& tex, const std::string& path, int32_t flags) {
    return Enqueue(tex, path, flags);
}

bool LoadNextQueuedResource() {
    if (ResourceQueue.empty()) return false;
    TProgramResPtr r = ResourceQueue.front();
    // The entry is taken off before loading, so the hook, and anything it queues, sees the queue
    // without it.
    ResourceQueue.erase(ResourceQueue.begin());
    if (r) r->Load();
    if (LoadingProgressHook) LoadingProgressHook();
    return true;
}

void LoadQueuedResources() {
    // A progress hook may queue more, which then load in this pass too.
    while (LoadNextQueuedResource()) {}
}

// ---------------------------------------------------------------- free operations

TImgPtr LoadImg(const std::string& spec, int32_t flags, int32_t queued, int32_t deferred) {
    // Without '|' the spec is a whole picture; with it, pieces[1] names a part of the atlas in
    // pieces[0], and any further pieces are ignored.
    std::vector<std::string> pieces = SplitString(spec, "|");
    std::string path = pieces.empty() ? std::string() : pieces[0];
    if (pieces.size() < 2) {
        auto im = std::make_shared<TImg>();
        // A queued picture gets its size and handle when the queue runs; a deferred one records
        // only the url for Reload.
        if (queued) {
            im->flags = flags;
            QueueResource(im, path, flags);
        } else if (deferred) {
            im->url = path;
        } else {
            im->flags = flags;
            im->image = LoadPictureOrReport(path, flags);
            im->w = float(plat::ImageWidth(im->image));
            im->h = float(plat::ImageHeight(im->image));
        }
        return im;
    }

    std::string key = UpperCase(path);
    TImgTexturePtr atlas;
    // The search is linear on the upper-cased path; a new atlas is cached even when its file is
    // missing, so it is reported only once.
    for (const auto& t : TextureCache)
        if (t && t->url == key) {
            atlas = t;
            break;
        }
    if (!atlas) {
        atlas = std::make_shared<TImgTexture>();
        atlas->loadTex(path, flags, queued, deferred);
        TextureCache.push_back(atlas);
    }
    TImgPtr part = atlas->getImg(pieces[1]);
    if (!part) plat::DebugLog("atlas " + path + " has no part " + TrimCtl(pieces[1]));
    return part;
}

TImgPtr LoadImgHandled(const std::string& picture, float hx, float hy, int32_t flags, int32_t queued,
                       int32_t deferred) {
    TImgPtr img = LoadImg(picture, flags, queued, deferred);
    SetImgHandle(img, hx, hy);
    return img;
}

float ImgWidth(const TImgPtr& img) { return img ? img->w : 0; }
float ImgReach(const TImgPtr& img) {
    if (!img) return 0;
    if (img->image) return plat::ImageReach(img->image) * img->drawScale;
    // For a part, this is the distance from the handle to the farthest corner: with w=10, h=6 and
    // handle (2,3), max(2,8)=8 and max(3,3)=3, so hypot gives 8.54, which is then multiplied by
    // drawScale.
    return std::hypot(std::max(img->hx, img->w - img->hx), std::max(img->hy, img->h - img->hy)) * img->drawScale;
}
float ImgHeight(const TImgPtr& img) { return img ? img->h : 0; }

void SetImgHandle(const TImgPtr& img, float hx, float hy) {
    if (!img) return;
    img->hx = hx;
    img->hy = hy;
    // An explicit handle clears HandledMiddle, so a later applyHandle keeps (hx, hy) instead of
    // recentring.
    img->HandledMiddle = 0;
    if (img->image) plat::SetImageHandle(img->image, hx, hy);
}

void MidHandleImg(const TImgPtr& img) {
    if (!img) return;
    img->hx = img->w / 2;
    img->hy = img->h / 2;
    img->HandledMiddle = 1;
    if (img->image) plat::SetImageHandle(img->image, img->hx, img->hy);
}

void DrawImg(const TImgPtr& img, float x, float y) {
    if (img) img->draw(x, y);
}

int OverImg(const TMouse& mouse, const TImgPtr& img, float x, float y) {
    if (!img) return 0;
    float sx, sy;
    plat::GetScale(sx, sy);
    // The rectangle starts at the handle offset times the current scale; for example, handle
    // (16,16), scale 2 and position (100,100) give a rectangle from (68,68) of size 2w by 2h;
    // drawScale is not applied.
    return mouse.OverRect(x - img->hx * sx, y - img->hy * sy, img->w * sx, img->h * sy);
}

int MouseOverImg(const TImgPtr& img, float x, float y) { return Mouse ? OverImg(*Mouse, img, x, y) : 0; }
