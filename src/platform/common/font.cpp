// TrueType/OpenType text through FreeType. Each font at a size keeps its
// glyphs in atlas pages that grow on demand, so a string is rasterised once
// and afterwards drawn as textured quads.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/internal.h"

namespace plat {

namespace {

// The side in pixels of each square RGBA atlas page.
constexpr int kPage = 512;

// page stays -1 for a glyph with no bitmap, such as a space, a failed load or one too big for a
// page. x and y give its place in the page. left, top and advance are in pixels.
struct Glyph {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
    float left = 0, top = 0, advance = 0;
};

// Initialised once. A failure is remembered and never retried, so each later call returns nullptr.
FT_Library Lib() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) {
            DebugLog("FreeType could not start");
            lib = nullptr;
        }
    }
    return lib;
}

}  // namespace

struct FontData {
    FT_Face face = nullptr;
    // FreeType reads the face from this memory, shared by every size of the
    // same file: the file is read once however many sizes the screens use.
    std::shared_ptr<const std::string> bytes;
    int size = 0;
    float ascent = 0, descent = 0, lineHeight = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<Image> pages;
    // penX and penY give the next free spot on the last page. rowH is the tallest glyph in the
    // current row.
    int penX = 0, penY = 0, rowH = 0;
    ~FontData() { if (face) FT_Done_Face(face); }

    // Every result is cached, failures included, so each character is loaded and placed at most
    // once. advance comes in 1/64 pixels.
    const Glyph& glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (face && FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            FT_GlyphSlot s = face->glyph;
            g.advance = s->advance.x / 64.f;
            g.left = float(s->bitmap_left);
            g.top = float(s->bitmap_top);
            g.w = int(s->bitmap.width);
            g.h = int(s->bitmap.rows);
            // A glyph that cannot fit on a page keeps page -1 and is never drawn, but its advance
            // still moves the pen.
            if (g.w > 0 && g.h > 0 && g.w < kPage && g.h < kPage) place(g, s->bitmap);
        }
        return glyphs.emplace(c, g).first->second;
    }

    void place(Glyph& g, const FT_Bitmap& bm) {
        // Glyphs fill rows left to right with a 1-pixel gap. When a glyph is too wide for what is
        // left of the row, a new row starts below the tallest glyph of the current one.
        if (pages.empty() || penX + g.w + 1 > kPage) {
            penX = 1;
            penY += rowH + 1;
            rowH = 0;
        }
        // A new page starts when there is none yet or the glyph is too tall for what is left of
        // the page. It is cleared to white with zero alpha, the same colour as the glyph pixels.
        if (pages.empty() || penY + g.h + 1 > kPage) {
            std::vector<uint8_t> clear(size_t(kPage) * kPage * 4, 0);
            for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
            pages.push_back(CreateImage(kPage, kPage, clear, -2));
            penX = penY = 1;
            rowH = 0;
        }
        std::vector<uint8_t> px(size_t(g.w) * g.h * 4);
        for (int y = 0; y < g.h; y++)
            for (int x = 0; x < g.w; x++) {
                uint8_t* p = &px[(size_t(y) * g.w + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Coverage becomes alpha over white. Rows are read by pitch, which may be wider
                // than the bitmap.
                p[3] = bm.buffer[y * bm.pitch + x];
            }
        g.page = int(pages.size()) - 1;
        g.x = penX;
        g.y = penY;
        UpdateImageRegion(pages.back(), g.x, g.y, g.w, g.h, px.data());
        penX += g.w + 1;
        rowH = std::max(rowH, g.h);
    }
};

Font LoadFont(const std::string& path, int size) {
    FT_Library lib = Lib();
    if (!lib || size <= 0) return nullptr;
    // Held weakly: once no size of a font is left, its bytes go too.
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> files;
    // The cache is keyed by the resolved path, so different case spellings of one file share its
    // bytes.
    const std::string key = ResolvePath(path);
    std::shared_ptr<const std::string> shared = files[key].lock();
    if (!shared) {
        auto bytes = LoadBytes(path);
        if (!bytes) {
            DebugLog("font not found: " + path);
            return nullptr;
        }
        shared = std::make_shared<const std::string>(std::move(*bytes));
        files[key] = shared;
    }
    auto f = std::make_shared<FontData>();
    f->bytes = shared;
    // The face reads from f->bytes, which is set first. The destructor body frees the face before
    // the members go, so the bytes outlive it.
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->bytes->data()), FT_Long(f->bytes->size()), 0,
                           &f->face) != 0) {
        DebugLog("font cannot be read: " + path);
        return nullptr;
    }
    FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(size));
    f->size = size;
    f->ascent = f->face->size->metrics.ascender / 64.f;
    f->descent = -f->face->size->metrics.descender / 64.f;
    // Rounded up so that lines drawn at whole-pixel steps don't overlap.
    f->lineHeight = std::ceil(f->ascent + f->descent);
    return f;
}

Font DefaultFont() {
    static Font def;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Candidates are tried in order at 14 pixels. A failure is remembered like a success, so
        // nothing is retried.
        for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "game/gfx/fonts/font.ttf"}) {
            if (FileType(p) == 1 && (def = LoadFont(p, 14))) break;
        }
    }
    return def;
}

float FontHeight(const Font& f) { return f ? f->lineHeight : 0; }
float FontAscent(const Font& f) { return f ? f->ascent : 0; }

void DrawText(const std::string& utf8, float x, float y) {
    Font f = GetFont();
    if (!f) return;
    float pen = 0;
    for (char32_t c : Utf8ToU32(utf8)) {
        const Glyph& g = f->glyph(c);
        if (g.page >= 0) {
            // The glyph's offset from the text origin goes in the handle, so
            // scale and rotation turn the whole line about (x, y).
            DrawSubImageRect(f->pages[g.page], x, y, float(g.w), float(g.h), float(g.x), float(g.y), float(g.w),
                             float(g.h), -(pen + g.left), -(f->ascent - g.top));
        }
        // The pen moves by every glyph's advance, including glyphs with no bitmap, such as spaces.
        pen += g.advance;
    }
}

float TextWidth(const std::string& utf8) {
    Font f = GetFont();
    if (!f) return 0;
    float w = 0;
    // The width is the sum of advances, with no kerning. Measuring loads and places any new glyphs
    // in the atlas, just as drawing does.
    for (char32_t c : Utf8ToU32(utf8)) w += f->glyph(c).advance;
    return w;
}

// The text is ignored: the height is one line of the current font.
float TextHeight(const std::string&) { return FontHeight(GetFont()); }

}  // namespace plat
