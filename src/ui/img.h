// Picture handles. Most of the game's pictures are drawn through a TImg: a
// whole picture file, or one named rectangle of an atlas (a big picture
// plus a text file listing its parts). Atlases are shared through the
// program-wide TextureCache, so every part of one atlas costs one load.
//
// Image specs in the data files: "gfx/gui/shadow.png" is a whole picture,
// "gfx/gui/sheet.png|button" is the part "button" of that atlas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

class TImgTexture;
class TMouse;

class TImg {
public:
    std::string url;                   // deferred whole pictures: what Reload loads
    int32_t flags = plat::IMG_DEFAULT;
    std::shared_ptr<TImgTexture> tex;  // the atlas of a part, else none
    plat::Image image;                 // a whole picture once loaded
    std::string name;                  // part name (upper case); empty for whole pictures
    int32_t HandledMiddle = 0;
    float x = 0, y = 0;                // top-left of a part inside its atlas
    float w = 0, h = 0;
    float hx = 0, hy = 0;              // handle: placed at the drawing position
    float drawScale = 1;

    virtual ~TImg() = default;
    // Draws at (x, y) with the caller's colour, alpha, blend and rotation;
    // drawScale multiplies the caller's scale only for this picture.
    virtual void draw(float px, float py);
    // Whole pictures: (re)loads url. A part whose atlas was deferred loads
    // the atlas picture if it is not there yet.
    virtual void Reload();
    virtual void Free() {}

    // Applies the stored handle to the loaded picture (centre when HandledMiddle).
    void applyHandle();
};
using TImgPtr = std::shared_ptr<TImg>;

class TImgTexture : public std::enable_shared_from_this<TImgTexture> {
public:
    std::vector<TImgPtr> imgs;   // parts in the order of the description file
    plat::Image img;             // the atlas picture; none while deferred or queued
    std::string url;             // atlas path in upper case (cache key)
    std::string myUrl;           // atlas path kept for a deferred load

    virtual ~TImgTexture() = default;
    virtual void loadTex(const std::string& path, int32_t flags, int32_t queued, int32_t deferred);
    // First part whose name equals `partName` trimmed, ignoring case; null when none.
    virtual TImgPtr getImg(const std::string& partName) const;
};
using TImgTexturePtr = std::shared_ptr<TImgTexture>;

// One load waiting for the end of the loading sequence.
class TProgramRes {
public:
    std::variant<std::monostate, TImgPtr, TImgTexturePtr> obj;
    std::string url;
    int32_t flags = plat::IMG_DEFAULT;

    virtual ~TProgramRes() = default;
    virtual void Load_Img();
    virtual void Load_Tex();
    virtual void Load();
};
using TProgramResPtr = std::shared_ptr<TProgramRes>;

// The atlases loaded so far. Atlases live for the whole run; the list breaks
// the part <-> atlas reference loop when it is cleared or destroyed.
class TTextureCacheList : public std::vector<TImgTexturePtr> {
public:
    ~TTextureCacheList();
    void clearAll();   // drops every atlas (tests start from an empty cache)
};
extern TTextureCacheList TextureCache;
extern std::vector<TProgramResPtr> ResourceQueue;
// Called after each queued load; the loading screen sets it to advance its bar.
extern std::function<void()> LoadingProgressHook;

// The atlas description file of an atlas picture: same name, ".txt" extension.
std::string AtlasDescriptionPath(const std::string& atlasPath);

// Callers pass DataRoot + spec. Never null for a whole picture (a missing one
// is an empty picture of size 0); null for a part the atlas does not list.
TImgPtr LoadImg(const std::string& spec, int32_t flags = plat::IMG_DEFAULT, int32_t queued = 0,
                int32_t deferred = 0);
// LoadImg with the handle set at (hx, hy).
TImgPtr LoadImgHandled(const std::string& picture, float hx, float hy, int32_t flags = plat::IMG_DEFAULT,
                       int32_t queued = 0, int32_t deferred = 0);
float ImgWidth(const TImgPtr& img);
float ImgHeight(const TImgPtr& img);
// How far from its handle the picture shows anything, however it is turned
// (its drawing scale included); an atlas part counts its corners.
float ImgReach(const TImgPtr& img);
void SetImgHandle(const TImgPtr& img, float hx, float hy);
void MidHandleImg(const TImgPtr& img);
void DrawImg(const TImgPtr& img, float x, float y);
// Null (after a debug line and a message box) when the path is empty.
TProgramResPtr QueueResource(const TImgPtr& img, const std::string& path, int32_t flags);
TProgramResPtr QueueResource(const TImgTexturePtr& tex, const std::string& path, int32_t flags);
// Loads the first queued picture; false when the queue is empty.
bool LoadNextQueuedResource();
void LoadQueuedResources();

// Is the pointer over the rectangle `img` covers when drawn at (x, y) with
// the current drawing scale? Edges count; a negative scale is normalised.
int OverImg(const TMouse& mouse, const TImgPtr& img, float x, float y);
// The same for the program's pointer (Mouse); 0 when there is none.
int MouseOverImg(const TImgPtr& img, float x, float y);
