// Drawing on SDL_Renderer, shared by the windowed and the headless backend.
// Every primitive becomes textured or plain geometry in device pixels, so
// scale, rotation, handle and colour all go through one transform.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/internal.h"
#include "platform/render_target.h"

namespace plat {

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
};
DrawState S;
// Size of the picture RenderToImage draws into; 0 while drawing to the screen.
int TargetW = 0, TargetH = 0;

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

float DevScaleX() {
    int w, h;
    DeviceSize(w, h);
    return S.virtW > 0 ? w / S.virtW : 1.f;
}
float DevScaleY() {
    int w, h;
    DeviceSize(w, h);
    return S.virtH > 0 ? h / S.virtH : 1.f;
}

// Local picture coordinates (already relative to the handle) to device pixels.
struct Xform {
    float c, s, px, py, dsx, dsy;
    Xform(float x, float y) {
        float rad = S.rot * float(M_PI) / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
        px = x + S.ox;
        py = y + S.oy;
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
    SDL_Rect rc{int(std::floor(S.vpX * dsx)), int(std::floor(S.vpY * dsy)),
                int(std::ceil(S.vpW * dsx)), int(std::ceil(S.vpH * dsy))};
    SDL_RenderSetClipRect(r, &rc);
}

SDL_Texture* TextureOf(ImageData& im) {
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
    // The glyph atlas keeps updating its pixels; everything else lets them go.
    if (im.flags != -2 && !B().keepPixels) std::vector<uint8_t>().swap(im.pixels);
    return t;
}

void FillQuad(SDL_Texture* tex, const SDL_FPoint p[4], float u0, float v0, float u1, float v1) {
    SDL_Renderer* r = B().renderer();
    if (!r) return;
    SDL_Color col = CurColor();
    SDL_Vertex v[4];
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; i++) {
        v[i].position = p[i];
        v[i].color = col;
        v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (tex) {
        SDL_SetTextureBlendMode(tex, SdlBlend(S.blend));
    } else {
        SDL_SetRenderDrawBlendMode(r, SdlBlend(S.blend));
    }
    ApplyClip();
    // Upright quads (no rotation, any scale or mirroring) go through the plain
    // copy: the same picture, but far cheaper where the renderer is software.
    const bool upright = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    if (upright) {
        const SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[1].y, p[2].y), std::fabs(p[1].x - p[0].x),
                            std::fabs(p[2].y - p[1].y)};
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
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyExF(r, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    if (tex) {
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

void RendererChanged() { S.vpSet = false; }

// ------------------------------------------------------------ images

Image CreateImage(int w, int h, const std::vector<uint8_t>& rgba, int flags) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return nullptr;
    auto im = std::make_shared<ImageData>();
    im->width = im->frameW = w;
    im->height = im->frameH = h;
    im->flags = flags;
    im->pixels.assign(rgba.begin(), rgba.begin() + size_t(w) * h * 4);
    im->alpha.resize(size_t(w) * h);
    for (size_t i = 0; i < im->alpha.size(); i++) im->alpha[i] = rgba[i * 4 + 3];
    return im;
}

void UpdateImageRegion(const Image& img, int x, int y, int w, int h, const uint8_t* rgba) {
    if (!img || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > img->width || y + h > img->height) return;
    for (int row = 0; row < h; row++) {
        for (int col = 0; col < w; col++)
            img->alpha[size_t(y + row) * img->width + x + col] = rgba[(size_t(row) * w + col) * 4 + 3];
        if (!img->pixels.empty())
            std::memcpy(&img->pixels[(size_t(y + row) * img->width + x) * 4], rgba + size_t(row) * w * 4,
                        size_t(w) * 4);
    }
    if (img->tex && img->texGeneration == B().generation) {
        SDL_Rect rc{x, y, w, h};
        SDL_UpdateTexture(img->tex, &rc, rgba, w * 4);
    }
}

Image LoadAnimImage(const std::string& path, int frameW, int frameH, int first, int count, int flags) {
    auto bytes = LoadBytes(path);
    if (!bytes) {
        DebugLog("picture not found: " + path);
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    if (!DecodeImage(*bytes, w, h, rgba, err)) {
        DebugLog("picture cannot be read: " + path + " (" + err + ")");
        return nullptr;
    }
    auto im = CreateImage(w, h, rgba, flags);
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
    FillQuad(tex, p, u0, v0, u1, v1);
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
    if (!r) return;
    Xform xf(x1, y1);
    SDL_FPoint a = xf(-S.handleX, -S.handleY), b = xf(x2 - x1 - S.handleX, y2 - y1 - S.handleY);
    SDL_Color c = CurColor();
    SDL_SetRenderDrawBlendMode(r, SdlBlend(S.blend));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    ApplyClip();
    SDL_RenderDrawLineF(r, a.x, a.y, b.x, b.y);
}

void DrawTriangles(const Image& img, const std::vector<Vertex>& verts) {
    SDL_Renderer* r = B().renderer();
    if (!r || verts.size() < 3) return;
    SDL_Texture* tex = img ? TextureOf(*img) : nullptr;
    float dsx = DevScaleX(), dsy = DevScaleY();
    std::vector<SDL_Vertex> v(verts.size() - verts.size() % 3);
    for (size_t i = 0; i < v.size(); i++) {
        const Vertex& s = verts[i];
        v[i].position = SDL_FPoint{(s.x + S.ox) * dsx, (s.y + S.oy) * dsy};
        v[i].color = SDL_Color{s.r, s.g, s.b, s.a};
        v[i].tex_coord = SDL_FPoint{s.u, s.v};
    }
    if (tex) SDL_SetTextureBlendMode(tex, SdlBlend(S.blend));
    else SDL_SetRenderDrawBlendMode(r, SdlBlend(S.blend));
    ApplyClip();
    SDL_RenderGeometry(r, tex, v.data(), int(v.size()), nullptr, 0);
}

bool ProbeImage(const Image& img, float x, float y, int frame, float px, float py) {
    if (!img || img->alpha.empty() || S.sx == 0 || S.sy == 0) return false;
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
    return img->alpha[size_t(iy) * img->width + ix] > 0;
}

// ------------------------------------------------------------ frame

void DeviceSize(int& w, int& h) {
    if (TargetW > 0) {
        w = TargetW;
        h = TargetH;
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
    SDL_Renderer* r = B().renderer();
    if (!r) return;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
}

void Flip() { B().present(); }

std::vector<uint8_t> CaptureBackBuffer(int& w, int& h) {
    std::vector<uint8_t> out;
    SDL_Renderer* r = B().renderer();
    DeviceSize(w, h);
    if (!r) return out;
    out.resize(size_t(w) * h * 4);
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, out.data(), w * 4) != 0) {
        DebugLog(std::string("reading the back buffer failed: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

Image RenderToImage(int w, int h, const std::function<void()>& draw) {
    SDL_Renderer* r = HaveBackend() ? B().renderer() : nullptr;
    if (!r || w <= 0 || h <= 0 || TargetW > 0) return nullptr;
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
