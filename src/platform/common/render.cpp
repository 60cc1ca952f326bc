// Drawing on SDL_Renderer, shared by the windowed and the headless backend.
// Every primitive becomes textured or plain geometry in device pixels, so
// scale, rotation, handle and colour all go through one transform.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/render_target.h"

namespace plat {

struct CanvasData {
    SDL_Texture* tex = nullptr;
    uint64_t generation = 0;
    float x = 0, y = 0, w = 0, h = 0;   // logical rectangle it covers
    float res = 1;
    int devW = 0, devH = 0;             // the display's device size it was made for
    ~CanvasData() {
        if (tex && HaveBackend() && generation == B().generation) SDL_DestroyTexture(tex);
    }
};

namespace {

struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = ALPHABLEND;
    float sx = 1, sy = 1;
    float rot = 0;
    float ox = 0, oy = 0;
    float handleX = 0, handleY = 0;
    int vpX = 0, vpY = 0, vpW = 0, vpH = 0;
    bool vpSet = false;
    float virtW = 1024, virtH = 768;
    Font font;
    CanvasData* target = nullptr;       // the canvas being composed, if any
};
DrawState S;
// Size of the picture RenderToImage draws into; 0 while drawing to the screen.
int TargetW = 0, TargetH = 0;

// Cls only asks for a clear; it is done before the next drawing, and not at
// all when that drawing is an opaque copy over the whole back buffer.
bool pendingClear = false;
uint64_t filled = 0;

// Drawing to the screen that the backend leaves out this frame (canvases
// and pictures drawn off screen are always drawn: they are kept).
bool LeftOut() { return !S.target && TargetW == 0 && !B().drawsThisFrame(); }

void ClearNow(SDL_Renderer* r) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    int w = 0, h = 0;
    if (S.target) SDL_QueryTexture(S.target->tex, nullptr, nullptr, &w, &h);
    else DeviceSize(w, h);
    filled += uint64_t(w) * uint64_t(h);
}

void FlushClear() {
    if (!pendingClear || S.target || LeftOut()) return;
    pendingClear = false;
    if (SDL_Renderer* r = B().renderer()) ClearNow(r);
}

SDL_BlendMode SdlBlend(int blend) {
    switch (blend) {
        case SOLIDBLEND: return SDL_BLENDMODE_NONE;
        case LIGHTBLEND: return SDL_BLENDMODE_ADD;
        case SHADEBLEND: return SDL_BLENDMODE_MOD;
        // Cut-outs in our art have hard alpha edges already, so mask drawing
        // looks the same through ordinary alpha blending.
        default: return SDL_BLENDMODE_BLEND;
    }
}

// Logical to device pixels of the current target: the window, or the canvas
// being composed (its own corner and pixel density).
float DevScaleX() {
    int w, h;
    DeviceSize(w, h);
    return (S.virtW > 0 ? w / S.virtW : 1.f) * (S.target ? S.target->res : 1.f);
}
float DevScaleY() {
    int w, h;
    DeviceSize(w, h);
    return (S.virtH > 0 ? h / S.virtH : 1.f) * (S.target ? S.target->res : 1.f);
}
float TargetX0() { return S.target ? S.target->x : 0.f; }
float TargetY0() { return S.target ? S.target->y : 0.f; }

// Local picture coordinates (already relative to the handle) to device pixels.
struct Xform {
    float c, s, px, py, dsx, dsy;
    Xform(float x, float y) {
        float rad = S.rot * float(M_PI) / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
        px = x + S.ox - TargetX0();
        py = y + S.oy - TargetY0();
        dsx = DevScaleX();
        dsy = DevScaleY();
    }
    SDL_FPoint operator()(float lx, float ly) const {
        float ax = lx * S.sx, ay = ly * S.sy;
        float rx = ax * c - ay * s, ry = ax * s + ay * c;
        return SDL_FPoint{(px + rx) * dsx, (py + ry) * dsy};
    }
};

SDL_Color CurColor() {
    int a = int(std::lround(std::clamp(S.alpha, 0.f, 1.f) * 255));
    return SDL_Color{Uint8(S.r), Uint8(S.g), Uint8(S.b), Uint8(a)};
}

void ApplyClip() {
    SDL_Renderer* r = B().renderer();
    if (!r) return;
    if (!S.vpSet) {
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    float dsx = DevScaleX(), dsy = DevScaleY();
    SDL_Rect rc{int(std::floor((S.vpX - TargetX0()) * dsx)), int(std::floor((S.vpY - TargetY0()) * dsy)),
                int(std::ceil(S.vpW * dsx)), int(std::ceil(S.vpH * dsy))};
    SDL_RenderSetClipRect(r, &rc);
}

SDL_Texture* TextureOf(ImageData& im) {
    if (im.source) return TextureOf(*im.source);
    SDL_Renderer* r = B().renderer();
    if (!r) return nullptr;
    if (im.tex && im.texGeneration == B().generation) return im.tex;
    if (im.tex && im.texGeneration != B().generation) im.tex = nullptr;  // died with its renderer
    if (im.pixels.empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       im.width, im.height);
    if (!t) {
        DebugLog(std::string("texture creation failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, im.pixels.data(), im.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    im.tex = t;
    im.texGeneration = B().generation;
    // Later changes (glyphs added to an atlas page) go straight to the
    // texture, so the pixels are let go once it holds them.
    if (!B().keepPixels) std::vector<uint8_t>().swap(im.pixels);
    return t;
}

// Whether a plain copy covers the whole back buffer, so nothing under it shows.
bool CoversWindow(const SDL_FRect& dst) {
    if (S.target || TargetW > 0) return false;
    int w, h;
    DeviceSize(w, h);
    if (S.vpSet) {
        // A clip that leaves part of the window out leaves that part uncleared.
        const float dsx = DevScaleX(), dsy = DevScaleY();
        if (std::floor(S.vpX * dsx) > 0 || std::floor(S.vpY * dsy) > 0 ||
            std::floor(S.vpX * dsx) + std::ceil(S.vpW * dsx) < float(w) ||
            std::floor(S.vpY * dsy) + std::ceil(S.vpH * dsy) < float(h))
            return false;
    }
    return dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= float(w) && dst.y + dst.h >= float(h);
}

// Counts what the renderer will touch: inside the target and the clip.
void CountFill(const SDL_FRect& dst) {
    int w = 0, h = 0;
    if (S.target) SDL_QueryTexture(S.target->tex, nullptr, nullptr, &w, &h);
    else DeviceSize(w, h);
    float x0 = std::max(0.f, dst.x), y0 = std::max(0.f, dst.y);
    float x1 = std::min(float(w), dst.x + dst.w), y1 = std::min(float(h), dst.y + dst.h);
    if (S.vpSet) {
        const float dsx = DevScaleX(), dsy = DevScaleY();
        const float cx = std::floor((S.vpX - TargetX0()) * dsx), cy = std::floor((S.vpY - TargetY0()) * dsy);
        x0 = std::max(x0, cx);
        y0 = std::max(y0, cy);
        x1 = std::min(x1, cx + std::ceil(S.vpW * dsx));
        y1 = std::min(y1, cy + std::ceil(S.vpH * dsy));
    }
    if (x1 > x0 && y1 > y0) filled += uint64_t((x1 - x0) * (y1 - y0));
}

// Is this SDL's own software renderer (the headless one, or a window with
// no graphics driver)?
bool SoftwareRenderer(SDL_Renderer* r) {
    static SDL_Renderer* last = nullptr;
    static uint64_t lastGeneration = 0;
    static bool software = false;
    if (r != last || B().generation != lastGeneration) {
        lastGeneration = B().generation;
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        last = r;
    }
    return software;
}

}  // namespace

DrawPath ChooseDrawPath(const char* driverHint, bool gpuNode) {
    if (driverHint && *driverHint) return std::string(driverHint) == "software" ? DrawPath::Software : DrawPath::Gpu;
    return gpuNode ? DrawPath::Gpu : DrawPath::Software;
}

bool IsSoftwareGl(const std::string& glRenderer) {
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (glRenderer.find(cpu) != std::string::npos) return true;
    return false;
}

bool SoftwareDrawing() { return HaveBackend() && B().renderer() && SoftwareRenderer(B().renderer()); }

namespace {

// A texture's filtering is its own, not part of a queued copy: drawing
// queued with the old one is sent before it changes.
void SetSmoothing(SDL_Renderer* r, SDL_Texture* tex, bool smooth) {
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    const SDL_ScaleMode want = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(tex, &now) == 0 && now == want) return;
    SDL_RenderFlush(r);
    SDL_SetTextureScaleMode(tex, want);
}

// `opaqueTex`: every texel has full alpha, so a fully opaque draw of it with
// ordinary blending may be a plain copy, which is far cheaper in software.
void FillQuad(SDL_Texture* tex, const SDL_FPoint p[4], float u0, float v0, float u1, float v1,
              bool opaqueTex = false) {
    SDL_Renderer* r = B().renderer();
    if (!r || LeftOut()) return;
    SDL_Color col = CurColor();
    // Fully transparent blended or added drawing changes nothing.
    if (col.a == 0 && (S.blend == ALPHABLEND || S.blend == MASKBLEND || S.blend == LIGHTBLEND)) return;
    SDL_BlendMode mode = SdlBlend(S.blend);
    if (tex && opaqueTex && col.a == 255 && (S.blend == ALPHABLEND || S.blend == MASKBLEND))
        mode = SDL_BLENDMODE_NONE;
    SDL_Vertex v[4];
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; i++) {
        v[i].position = p[i];
        v[i].color = col;
        v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(r, mode);
    }
    // Upright quads (no rotation, any scale or mirroring) go through the plain
    // copy: the same picture, but far cheaper where the renderer is software.
    const bool upright = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    if (upright) {
        const SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[1].y, p[2].y), std::fabs(p[1].x - p[0].x),
                            std::fabs(p[2].y - p[1].y)};
        if (mode == SDL_BLENDMODE_NONE && !S.target && CoversWindow(dst)) pendingClear = false;
        FlushClear();
        ApplyClip();
        CountFill(dst);
        if (!tex) {
            SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const SDL_Rect src{int(std::lround(std::min(u0, u1) * tw)), int(std::lround(std::min(v0, v1) * th)),
                           int(std::lround(std::fabs(u1 - u0) * tw)), int(std::lround(std::fabs(v1 - v0) * th))};
        int flip = SDL_FLIP_NONE;
        if ((p[1].x < p[0].x) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
        if ((p[2].y < p[1].y) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
        // Copied pixel for pixel, a picture reads the same texels smoothed or
        // not, and a software GL renderer samples unsmoothed far cheaper.
        const bool exact = dst.w == float(src.w) && dst.h == float(src.h) && dst.x == std::floor(dst.x) &&
                           dst.y == std::floor(dst.y);
        SetSmoothing(r, tex, !exact);
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyExF(r, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    // A turned picture on the software renderer goes through its own turned
    // copy: its triangle path reads outside the picture (even freed memory)
    // when a corner lies far off the target, so what it draws changes from
    // run to run and may crash. The copy gives the same picture, smoothed.
    if (tex && SoftwareRenderer(r)) {
        const SDL_FPoint a{p[1].x - p[0].x, p[1].y - p[0].y}, b{p[3].x - p[0].x, p[3].y - p[0].y};
        const float w = std::hypot(a.x, a.y), h = std::hypot(b.x, b.y);
        const float dot = a.x * b.x + a.y * b.y, cross = a.x * b.y - a.y * b.x;
        const bool rectangle = std::fabs(p[2].x - (p[1].x + b.x)) < 0.01f && std::fabs(p[2].y - (p[1].y + b.y)) < 0.01f;
        if (w > 0 && h > 0 && rectangle && std::fabs(dot) <= 1e-3f * w * h) {
            FlushClear();
            ApplyClip();
            const SDL_FPoint c{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2};
            CountFill(SDL_FRect{c.x - std::max(w, h) / 2, c.y - std::max(w, h) / 2, std::max(w, h), std::max(w, h)});
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            const SDL_Rect src{int(std::lround(std::min(u0, u1) * tw)), int(std::lround(std::min(v0, v1) * th)),
                               int(std::lround(std::fabs(u1 - u0) * tw)), int(std::lround(std::fabs(v1 - v0) * th))};
            int flip = SDL_FLIP_NONE;
            if (u1 < u0) flip |= SDL_FLIP_HORIZONTAL;
            // A mirrored quad (its second side turning the other way) is a
            // vertical flip of the upright one, turned.
            if ((v1 < v0) != (cross < 0)) flip |= SDL_FLIP_VERTICAL;
            const double angle = std::atan2(double(a.y), double(a.x)) * 180.0 / M_PI;
            const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
            SetSmoothing(r, tex, true);
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyExF(r, tex, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
            return;
        }
    }
    FlushClear();
    ApplyClip();
    {
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 1; i < 4; i++) {
            x0 = std::min(x0, p[i].x); x1 = std::max(x1, p[i].x);
            y0 = std::min(y0, p[i].y); y1 = std::max(y1, p[i].y);
        }
        CountFill(SDL_FRect{x0, y0, x1 - x0, y1 - y0});
    }
    if (tex) {
        SetSmoothing(r, tex, true);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

}  // namespace

ImageData::~ImageData() {
    // A texture of an earlier renderer died with it.
    if (tex && HaveBackend() && texGeneration == B().generation) SDL_DestroyTexture(tex);
}

// ------------------------------------------------------------ draw state

void SetColor(int r, int g, int b) {
    S.r = std::clamp(r, 0, 255);
    S.g = std::clamp(g, 0, 255);
    S.b = std::clamp(b, 0, 255);
}
void GetColor(int& r, int& g, int& b) { r = S.r; g = S.g; b = S.b; }
void SetAlpha(float a) { S.alpha = a; }
float GetAlpha() { return S.alpha; }
void SetBlend(int blend) { S.blend = (blend >= MASKBLEND && blend <= SHADEBLEND) ? blend : ALPHABLEND; }
int GetBlend() { return S.blend; }
void SetScale(float sx, float sy) { S.sx = sx; S.sy = sy; }
void GetScale(float& sx, float& sy) { sx = S.sx; sy = S.sy; }
void SetRotation(float d) { S.rot = d; }
float GetRotation() { return S.rot; }
void SetOrigin(float x, float y) { S.ox = x; S.oy = y; }
void GetOrigin(float& x, float& y) { x = S.ox; y = S.oy; }
void SetViewport(int x, int y, int w, int h) {
    S.vpX = x; S.vpY = y; S.vpW = w; S.vpH = h;
    S.vpSet = true;
}
void GetViewport(int& x, int& y, int& w, int& h) {
    if (!S.vpSet) { x = 0; y = 0; w = int(std::ceil(S.virtW)); h = int(std::ceil(S.virtH)); return; }
    x = S.vpX; y = S.vpY; w = S.vpW; h = S.vpH;
}
void SetHandle(float hx, float hy) { S.handleX = hx; S.handleY = hy; }
void ResetDrawState() {
    S.r = S.g = S.b = 255;
    S.alpha = 1;
    S.blend = ALPHABLEND;
    S.sx = S.sy = 1;
    S.rot = 0;
    S.ox = S.oy = 0;
    S.handleX = S.handleY = 0;
}

void SetVirtualResolution(float w, float h) {
    S.virtW = w > 0 ? w : 1;
    S.virtH = h > 0 ? h : 1;
    S.vpSet = false;
}
float VirtualWidth() { return S.virtW; }
float VirtualHeight() { return S.virtH; }

void SetFont(const Font& f) { S.font = f; }
Font GetFont() { return S.font ? S.font : DefaultFont(); }

void RendererChanged() {
    S.vpSet = false;
    S.target = nullptr;
    pendingClear = false;
}

// ------------------------------------------------------------ images

namespace {
// Takes the pixels over rather than copying them: a decoded picture is held
// once, not twice, on its way to the texture.
Image MakeImage(int w, int h, std::vector<uint8_t>&& rgba, int flags) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return nullptr;
    auto im = std::make_shared<ImageData>();
    im->width = im->frameW = w;
    im->height = im->frameH = h;
    im->flags = flags;
    rgba.resize(size_t(w) * h * 4);
    im->pixels = std::move(rgba);
    const size_t n = size_t(w) * h;
    im->alpha.assign((n + 63) / 64, 0);
    bool opaque = true;
    for (size_t i = 0; i < n; i++) {
        const uint8_t a = im->pixels[i * 4 + 3];
        if (a) im->alpha[i >> 6] |= uint64_t(1) << (i & 63);
        opaque = opaque && a == 255;
    }
    im->opaque = opaque && flags != -2;
    // An opaque picture's mask says nothing the bounds do not, and nobody
    // probes a glyph atlas page.
    if (im->opaque || flags == -2) std::vector<uint64_t>().swap(im->alpha);
    return im;
}
}  // namespace

Image CreateImage(int w, int h, const std::vector<uint8_t>& rgba, int flags) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return nullptr;
    return MakeImage(w, h, std::vector<uint8_t>(rgba.begin(), rgba.begin() + size_t(w) * h * 4), flags);
}

void UpdateImageRegion(const Image& img, int x, int y, int w, int h, const uint8_t* rgba) {
    if (!img || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > img->width || y + h > img->height) return;
    if (img->opaque) img->alpha.assign((size_t(img->width) * img->height + 63) / 64, ~uint64_t(0));
    img->opaque = false;
    const bool masked = !img->alpha.empty();
    for (int row = 0; row < h; row++) {
        for (int col = 0; masked && col < w; col++)
            img->setCovers(size_t(y + row) * img->width + x + col, rgba[(size_t(row) * w + col) * 4 + 3] > 0);
        if (!img->pixels.empty())
            std::memcpy(&img->pixels[(size_t(y + row) * img->width + x) * 4], rgba + size_t(row) * w * 4,
                        size_t(w) * 4);
    }
    if (img->tex && img->texGeneration == B().generation) {
        SDL_Rect rc{x, y, w, h};
        SDL_UpdateTexture(img->tex, &rc, rgba, w * 4);
    }
}

Image DecodePictureFile(const std::string& path, int frameW, int frameH, int first, int count, int flags);

namespace {
// Decoded pictures by file and load parameters, while anything holds them.
std::unordered_map<std::string, std::weak_ptr<ImageData>>& LoadedPictures() {
    static std::unordered_map<std::string, std::weak_ptr<ImageData>> loaded;
    return loaded;
}
}  // namespace

Image LoadAnimImage(const std::string& path, int frameW, int frameH, int first, int count, int flags) {
    const std::string key = ResolvePath(path) + "|" + std::to_string(frameW) + "|" + std::to_string(frameH) + "|" +
                            std::to_string(first) + "|" + std::to_string(count) + "|" + std::to_string(flags);
    if (Image base = LoadedPictures()[key].lock()) {
        auto view = std::make_shared<ImageData>();
        view->width = base->width;
        view->height = base->height;
        view->frameW = base->frameW;
        view->frameH = base->frameH;
        view->frames = base->frames;
        view->flags = base->flags;
        view->source = base;
        return view;
    }
    Image im = DecodePictureFile(path, frameW, frameH, first, count, flags);
    if (im) LoadedPictures()[key] = im;
    return im;
}

Image DecodePictureFile(const std::string& path, int frameW, int frameH, int first, int count, int flags) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!DecodeImageFile(path, "picture", w, h, rgba)) return nullptr;
    auto im = MakeImage(w, h, std::move(rgba), flags);
    if (!im) return nullptr;
    if (frameW > 0 && frameH > 0 && count > 0) {
        // Frames keep their place in the whole picture; `first` skips cells.
        int perRow = std::max(1, w / frameW);
        int total = perRow * std::max(1, h / frameH);
        im->frameW = frameW;
        im->frameH = frameH;
        im->frames = std::clamp(count, 1, std::max(1, total - first));
        im->hx = 0;
        (void)first;
    }
    return im;
}

Image LoadImage(const std::string& path, int flags) { return LoadAnimImage(path, 0, 0, 0, 0, flags); }

int ImageWidth(const Image& img) { return img ? img->frameW : 0; }
int ImageHeight(const Image& img) { return img ? img->frameH : 0; }
int ImageFrames(const Image& img) { return img ? img->frames : 0; }
void SetImageHandle(const Image& img, float hx, float hy) {
    if (img) { img->hx = hx; img->hy = hy; }
}
void MidHandleImage(const Image& img) {
    if (img) { img->hx = img->frameW / 2.f; img->hy = img->frameH / 2.f; }
}
float ImageHandleX(const Image& img) { return img ? img->hx : 0; }
float ImageHandleY(const Image& img) { return img ? img->hy : 0; }

static float WorkOutReach(const ImageData* img) {
    const ImageData& own = img->source ? *img->source : *img;
    const int w = img->frameW, h = img->frameH;
    // The farther corner of a pixel span from the handle.
    auto far = [&](int x0, int x1, int y) {
        const float dx = std::max(std::abs(float(x0) - img->hx), std::abs(float(x1 + 1) - img->hx));
        const float dy = std::max(std::abs(float(y) - img->hy), std::abs(float(y + 1) - img->hy));
        return std::hypot(dx, dy);
    };
    // No mask: every pixel may show.
    if (own.opaque || own.alpha.empty())
        return w > 0 && h > 0 ? std::max(far(0, w - 1, 0), far(0, w - 1, h - 1)) : 0;
    float reach = 0;
    for (int y = 0; y < h && y < own.height; y++) {
        const size_t row = size_t(y) * size_t(own.width);
        int x0 = -1, x1 = -1;
        for (int x = 0; x < w && x < own.width; x++)
            if (own.covers(row + size_t(x))) {
                if (x0 < 0) x0 = x;
                x1 = x;
            }
        if (x0 >= 0) reach = std::max(reach, far(x0, x1, y));
    }
    return reach;
}

float ImageReach(const Image& img) {
    if (!img) return 0;
    if (img->reach < 0 || img->reachHx != img->hx || img->reachHy != img->hy) {
        img->reach = WorkOutReach(img.get());
        img->reachHx = img->hx;
        img->reachHy = img->hy;
    }
    return img->reach;
}

static void FrameOrigin(const ImageData& im, int frame, float& fx, float& fy) {
    int perRow = std::max(1, im.width / std::max(1, im.frameW));
    frame = std::clamp(frame, 0, std::max(0, im.frames - 1));
    fx = float((frame % perRow) * im.frameW);
    fy = float((frame / perRow) * im.frameH);
}

void DrawSubImageRect(const Image& img, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, int frame) {
    if (!img) return;
    SDL_Texture* tex = TextureOf(*img);
    if (!tex) return;
    float fx, fy;
    FrameOrigin(*img, frame, fx, fy);
    Xform xf(x, y);
    SDL_FPoint p[4] = {xf(-hx, -hy), xf(w - hx, -hy), xf(w - hx, h - hy), xf(-hx, h - hy)};
    float u0 = (fx + sx) / img->width, v0 = (fy + sy) / img->height;
    float u1 = (fx + sx + sw) / img->width, v1 = (fy + sy + sh) / img->height;
    FillQuad(tex, p, u0, v0, u1, v1, img->source ? img->source->opaque : img->opaque);
}

void DrawImage(const Image& img, float x, float y, int frame) {
    if (!img) return;
    DrawSubImageRect(img, x, y, float(img->frameW), float(img->frameH), 0, 0, float(img->frameW),
                     float(img->frameH), img->hx, img->hy, frame);
}

void DrawImageRect(const Image& img, float x, float y, float w, float h, int frame) {
    if (!img || img->frameW == 0 || img->frameH == 0) return;
    // The handle stays on the same picture point when the picture is stretched.
    float hx = img->hx * w / img->frameW, hy = img->hy * h / img->frameH;
    DrawSubImageRect(img, x, y, w, h, 0, 0, float(img->frameW), float(img->frameH), hx, hy, frame);
}

void DrawRect(float x, float y, float w, float h) {
    Xform xf(x, y);
    float hx = S.handleX, hy = S.handleY;
    SDL_FPoint p[4] = {xf(-hx, -hy), xf(w - hx, -hy), xf(w - hx, h - hy), xf(-hx, h - hy)};
    FillQuad(nullptr, p, 0, 0, 0, 0);
}

void DrawLine(float x1, float y1, float x2, float y2) {
    SDL_Renderer* r = B().renderer();
    if (!r || LeftOut()) return;
    Xform xf(x1, y1);
    SDL_FPoint a = xf(-S.handleX, -S.handleY), b = xf(x2 - x1 - S.handleX, y2 - y1 - S.handleY);
    SDL_Color c = CurColor();
    FlushClear();
    SDL_SetRenderDrawBlendMode(r, SdlBlend(S.blend));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    ApplyClip();
    SDL_RenderDrawLineF(r, a.x, a.y, b.x, b.y);
}

void DrawTriangles(const Image& img, const std::vector<Vertex>& verts) {
    SDL_Renderer* r = B().renderer();
    if (!r || verts.size() < 3 || LeftOut()) return;
    SDL_Texture* tex = img ? TextureOf(*img) : nullptr;
    float dsx = DevScaleX(), dsy = DevScaleY();
    std::vector<SDL_Vertex> v(verts.size() - verts.size() % 3);
    for (size_t i = 0; i < v.size(); i++) {
        const Vertex& s = verts[i];
        v[i].position = SDL_FPoint{(s.x + S.ox - TargetX0()) * dsx, (s.y + S.oy - TargetY0()) * dsy};
        v[i].color = SDL_Color{s.r, s.g, s.b, s.a};
        v[i].tex_coord = SDL_FPoint{s.u, s.v};
    }
    FlushClear();
    if (tex) {
        SetSmoothing(r, tex, true);
        SDL_SetTextureBlendMode(tex, SdlBlend(S.blend));
    } else {
        SDL_SetRenderDrawBlendMode(r, SdlBlend(S.blend));
    }
    ApplyClip();
    SDL_RenderGeometry(r, tex, v.data(), int(v.size()), nullptr, 0);
}

bool ProbeImage(const Image& img, float x, float y, int frame, float px, float py) {
    const ImageData* mask = img && img->source ? img->source.get() : img.get();
    if (!img || (!mask->opaque && mask->alpha.empty()) || S.sx == 0 || S.sy == 0) return false;
    // Undo origin, rotation and scale to find the picture pixel under the probe.
    float dx = px - (x + S.ox), dy = py - (y + S.oy);
    float rad = -S.rot * float(M_PI) / 180.f;
    float c = std::cos(rad), s = std::sin(rad);
    float lx = (dx * c - dy * s) / S.sx + img->hx;
    float ly = (dx * s + dy * c) / S.sy + img->hy;
    if (lx < 0 || ly < 0 || lx >= img->frameW || ly >= img->frameH) return false;
    float fx, fy;
    FrameOrigin(*img, frame, fx, fy);
    int ix = int(fx) + int(lx), iy = int(fy) + int(ly);
    return mask->opaque || mask->covers(size_t(iy) * img->width + ix);
}

// ------------------------------------------------------------ frame

void DeviceSize(int& w, int& h) {
    if (TargetW > 0) {
        w = TargetW;
        h = TargetH;
        return;
    }
    // While a canvas is composed the renderer reports the canvas's size; the
    // drawing keeps the display's scale, so the display's size is what counts.
    if (S.target) {
        w = S.target->devW;
        h = S.target->devH;
        return;
    }
    w = h = 0;
    SDL_Renderer* r = B().renderer();
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
    if (w <= 0 || h <= 0) { w = 1024; h = 768; }
}
int DeviceWidth() { int w, h; DeviceSize(w, h); return w; }
int DeviceHeight() { int w, h; DeviceSize(w, h); return h; }

void Cls() {
    if (S.target) {
        if (SDL_Renderer* r = B().renderer()) ClearNow(r);
        return;
    }
    pendingClear = true;
}

namespace {
int framesEnded = 0;
}  // namespace
int FramesEnded() { return framesEnded; }

void Flip() {
    if (S.target) EndCanvas();   // a composition left open must not swallow the frame
    FlushClear();
    B().present();
    framesEnded++;
}

void SkipFrame() {
    B().skipFrame();
    framesEnded++;
}

bool FrameShown() { return !HaveBackend() || B().drawsThisFrame(); }

// ------------------------------------------------------------ canvases

Canvas CreateCanvas(float x, float y, float w, float h, float resolution) {
    SDL_Renderer* r = B().renderer();
    if (!r || S.target || w <= 0 || h <= 0 || !(resolution > 0)) return nullptr;
    auto c = std::make_shared<CanvasData>();
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    c->res = std::min(resolution, 1.f);
    DeviceSize(c->devW, c->devH);
    const float dsx = S.virtW > 0 ? c->devW / S.virtW : 1.f, dsy = S.virtH > 0 ? c->devH / S.virtH : 1.f;
    const int tw = std::max(1, int(std::ceil(w * dsx * c->res))), th = std::max(1, int(std::ceil(h * dsy * c->res)));
    c->tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!c->tex) {
        DebugLog(std::string("canvas creation failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(c->tex, c->res < 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    c->generation = B().generation;
    return c;
}

bool CanvasValid(const Canvas& c) {
    if (!c || !c->tex || !HaveBackend() || c->generation != B().generation) return false;
    if (S.target) return true;
    int w, h;
    DeviceSize(w, h);
    return w == c->devW && h == c->devH;
}

bool BeginCanvas(const Canvas& c) {
    SDL_Renderer* r = B().renderer();
    if (!r || S.target || !CanvasValid(c)) return false;
    if (SDL_SetRenderTarget(r, c->tex) != 0) {
        DebugLog(std::string("cannot draw into a canvas: ") + SDL_GetError());
        return false;
    }
    S.target = c.get();
    ClearNow(r);
    return true;
}

void EndCanvas() {
    if (!S.target) return;
    S.target = nullptr;
    if (SDL_Renderer* r = B().renderer()) SDL_SetRenderTarget(r, nullptr);
}

void DrawCanvas(const Canvas& c) {
    SDL_Renderer* r = B().renderer();
    if (!r || S.target || !CanvasValid(c) || LeftOut()) return;
    const SDL_Color col = CurColor();
    if (col.a == 0) return;
    const float dsx = DevScaleX(), dsy = DevScaleY();
    const SDL_FRect dst{c->x * dsx, c->y * dsy, c->w * dsx, c->h * dsy};
    // Light and shade blending add or multiply the canvas as they do a
    // picture (the menu's sand band is laid on that way); anything else is
    // a copy, blended only below full alpha.
    SDL_BlendMode mode = col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (S.blend == LIGHTBLEND) mode = SDL_BLENDMODE_ADD;
    else if (S.blend == SHADEBLEND) mode = SDL_BLENDMODE_MOD;
    if (mode == SDL_BLENDMODE_NONE && CoversWindow(dst)) pendingClear = false;
    FlushClear();
    ApplyClip();
    CountFill(dst);
    SDL_SetTextureBlendMode(c->tex, mode);
    SDL_SetTextureColorMod(c->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(c->tex, col.a);
    SDL_RenderCopyF(r, c->tex, nullptr, &dst);
}

uint64_t FilledPixels() { return filled; }
void ResetFilledPixels() { filled = 0; }

std::vector<uint8_t> CaptureBackBuffer(int& w, int& h) {
    std::vector<uint8_t> out;
    SDL_Renderer* r = B().renderer();
    DeviceSize(w, h);
    if (!r) return out;
    out.resize(size_t(w) * h * 4);
    FlushClear();
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, out.data(), w * 4) != 0) {
        DebugLog(std::string("reading the back buffer failed: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

Image RenderToImage(int w, int h, const std::function<void()>& draw) {
    SDL_Renderer* r = HaveBackend() ? B().renderer() : nullptr;
    if (!r || w <= 0 || h <= 0 || TargetW > 0 || S.target) return nullptr;
    // The frame's deferred clear belongs to the screen, not to the picture.
    FlushClear();
    SDL_Texture* t = SDL_RenderTargetSupported(r)
                         ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h)
                         : nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    if (!t || SDL_SetRenderTarget(r, t) != 0) {
        DebugLog(std::string("cannot draw into a picture: ") + SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    const DrawState saved = S;
    TargetW = w;
    TargetH = h;
    S.virtW = float(w);
    S.virtH = float(h);
    S.vpSet = false;
    S.ox = S.oy = 0;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    draw();
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    SDL_RenderSetClipRect(r, nullptr);
    const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4) == 0;
    if (!read) DebugLog(std::string("reading a drawn picture failed: ") + SDL_GetError());
    SDL_SetRenderTarget(r, previous);
    SDL_DestroyTexture(t);
    TargetW = TargetH = 0;
    S = saved;
    return read ? CreateImage(w, h, px) : nullptr;
}

bool SavePNG(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, int compression) {
    std::string bytes;
    if (!EncodePNG(rgba, w, h, compression, bytes)) return false;
    return SaveBytes(path, bytes);
}

}  // namespace plat
