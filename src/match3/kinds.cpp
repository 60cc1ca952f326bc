/*
 * Loads, releases and draws the pictures of cell, obstacle and piece kinds and of the board frame.
 * Pictures get a centred handle, except tile-kind pictures, which on reload keep the custom handle
 * of the picture they replace. Drawing multiplies the current global scale by the kind's dsx and
 * dsy and restores it afterwards. A piece is drawn as a shadow, either its own shadow frame or the
 * frame itself in black, offset and faded by the game's settings, and then as the frame in white.
 */
#include "match3/kinds.h"

#include "core/globals.h"
#include "core/textfile.h"
#include "match3/board.h"
#include "platform/platform.h"

std::array<TImgPtr, 4> FrameSides;
std::array<TImgPtr, 4> FrameOuterCorners;
std::array<TImgPtr, 4> FrameInnerCorners;
TImgPtr TileLightImage;

std::string M3KindPicturePath(const std::string& pathFromFile) { return ReplaceBaseDir(pathFromFile); }

namespace {

// A picture with its handle at the centre, or null for an empty path (a kind
// without a picture draws nothing rather than asking the loader for "").
TImgPtr LoadCentred(const std::string& path, int32_t queued, int32_t deferred) {
    if (path.empty()) return nullptr;
    TImgPtr img = LoadImg(path, plat::IMG_DEFAULT, queued, deferred);
    MidHandleImg(img);
    return img;
}

void ReleasePicture(const TImgPtr& img) {
    // Only the image data is dropped; the TImg object stays, so pointers held elsewhere remain
    // non-null.
    if (img) img->image.reset();
}

// Draws with the caller's scale multiplied by (dsx, dsy) for this picture only.
void DrawScaled(const TImgPtr& img, float x, float y, float dsx, float dsy) {
    if (!img) return;
    float sx, sy;
    plat::GetScale(sx, sy);
    // For example, a caller scale of 2 and dsx 0.5 draws at 1, then 2 is restored.
    plat::SetScale(sx * dsx, sy * dsy);
    DrawImg(img, x, y);
    plat::SetScale(sx, sy);
}

}  // namespace

// ------------------------------------------------------------------ tiles and obstacles

void TM3PictureKind::LoadGFX() { gfx = LoadCentred(gfxPath, 0, 0); }
void TM3PictureKind::FreeGFX() { ReleasePicture(gfx); }
void TM3PictureKind::DrawPicture(float x, float y) const { DrawScaled(gfx, x, y, dsx, dsy); }

void TM3TileData::LoadGFX() {
    if (gfxPath.empty()) return;
    // Reads the replaced picture's handle; on the first load there is none, so the picture is
    // centred.
    float hx = gfx ? gfx->hx : 0, hy = gfx ? gfx->hy : 0;
    bool middle = !gfx || gfx->HandledMiddle;
    gfx = LoadImg(gfxPath);
    if (middle)
        MidHandleImg(gfx);
    else
        SetImgHandle(gfx, hx, hy);
}

// ------------------------------------------------------------------ chips

void TM3ChipData::LoadGFX() {
    // Runs only up to the shorter of paths and slots; extra slots keep their previous pictures.
    for (std::size_t i = 0; i < gfxPaths.size() && i < gfx.size(); ++i)
        gfx[i] = LoadCentred(gfxPaths[i], 0, 0);
    for (std::size_t i = 0; i < shadowPaths.size() && i < gfxShadow.size(); ++i)
        gfxShadow[i] = LoadCentred(shadowPaths[i], 0, 0);
}

void TM3ChipData::FreeGFX() {
    for (auto& frame : gfx) ReleasePicture(frame);
    for (auto& shadow : gfxShadow) ReleasePicture(shadow);
}

TImgPtr TM3ChipData::GetGFX(int32_t frame) const {
    if (frame < 0 || std::size_t(frame) >= gfx.size()) return nullptr;
    return gfx[std::size_t(frame)];
}

TM3AnimDataPtr TM3ChipData::GetAnim(int32_t animId) const {
    for (const auto& a : anims)
        if (a && a->id == animId) return a;
    return nullptr;
}

void TM3ChipData::DrawShadow(float x, float y, int32_t frame) {
    // Own shadow frames are drawn at the piece position with no offset or alpha change; a frame
    // out of range draws nothing.
    if (!gfxShadow.empty()) {
        if (frame >= 0 && std::size_t(frame) < gfxShadow.size())
            DrawImg(gfxShadow[std::size_t(frame)], x, y);
        return;
    }
    auto game = myM3Game.lock();
    // Without a game the alpha and offset are 0, so the black shadow is invisible.
    const float shadowAlpha = game ? game->ChipShadowAlpha : 0.f;
    const float offX = game ? game->ChipShadowAdX : 0.f;
    const float offY = game ? game->ChipShadowAdY : 0.f;
    float sx, sy;
    plat::GetScale(sx, sy);
    int cr, cg, cb;
    plat::GetColor(cr, cg, cb);
    savedShadowAlpha_ = plat::GetAlpha();
    plat::SetScale(sx * dsx, sy * dsy);
    plat::SetColor(0, 0, 0);
    // The shadow alpha is scaled by the caller's: ChipShadowAlpha 0.4 at caller alpha 0.5 gives
    // 0.2.
    plat::SetAlpha(shadowAlpha * savedShadowAlpha_);
    DrawImg(GetGFX(frame), x + offX, y + offY);
    plat::SetAlpha(savedShadowAlpha_);
    plat::SetColor(cr, cg, cb);
    plat::SetScale(sx, sy);
}

void TM3ChipData::DrawGFX(float x, float y, int32_t frame, int32_t resetColour) {
    plat::SetColor(255, 255, 255);
    // The saved alpha comes only from the last black-shadow DrawShadow call, not from one that
    // used shadow frames.
    if (resetColour) plat::SetAlpha(savedShadowAlpha_);
    DrawImg(GetGFX(frame), x, y);
}

// No scale, colour or shadow changes: drawn with whatever state the caller set.
void TM3ChipData::DrawOnly(float x, float y, int32_t frame) { DrawImg(GetGFX(frame), x, y); }

void TM3ChipData::Draw(float x, float y, int32_t frame) {
    float sx, sy;
    plat::GetScale(sx, sy);
    plat::SetScale(sx * dsx, sy * dsy);
    DrawShadow(x, y, frame);
    DrawGFX(x, y, frame, 0);
    plat::SetScale(sx, sy);
}

// ------------------------------------------------------------------ frame

void LoadM3FrameImages() {
    struct Piece {
        std::array<TImgPtr, 4>* slot;
        int index;
        const char* file;
        float hx, hy;
    };
    // The handles put each piece just outside the cell edge it borders
    // (W is the right edge and E the left one).
    static const Piece pieces[] = {
        {&FrameSides, 0, "N.png", 32, 39},          {&FrameSides, 1, "W.png", -31, 32},
        {&FrameSides, 2, "S.png", 32, -32},         {&FrameSides, 3, "E.png", 39, 32},
        {&FrameOuterCorners, 0, "NW.png", 39, 39},  {&FrameOuterCorners, 1, "NE.png", -32, 39},
        {&FrameOuterCorners, 2, "SE.png", -32, -32}, {&FrameOuterCorners, 3, "SW.png", 40, -32},
        {&FrameInnerCorners, 0, "In_NW.png", -32, -32}, {&FrameInnerCorners, 1, "In_NE.png", 40, -32},
        {&FrameInnerCorners, 2, "In_SE.png", 40, 39},   {&FrameInnerCorners, 3, "In_SW.png", -32, 39},
    };
    for (const Piece& p : pieces) {
        // Each piece comes from the Frame folder under DataRoot with its fixed handle.
        TImgPtr img = LoadImgHandled(DataRoot + "gfx/match-3/Frame/" + p.file, p.hx, p.hy);
        (*p.slot)[std::size_t(p.index)] = img;
    }
}
