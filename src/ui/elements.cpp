/*
 * Reads named styles from "data/classes.txt" into Classes and builds pictures, texts and buttons
 * from an element file, giving each text or button a style found by FindClass. LoadClasses must
 * run before ReadTextElement or ReadButtonElement, because they look up styles by name; with no
 * styles loaded every lookup shows a message box and the element keeps an all-zero look. Each
 * reader first applies the style, then the element's own values, then calls Setup, so the layout
 * uses the final font and width. At draw time a button stores its centre, which later hover and
 * click tests use, and update eases its click flash.
 */
#include "ui/elements.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"

// LoadClasses appends in file order and FindClass returns the first match, so order decides which
// of two same-named styles is used.
std::vector<TClassPtr> Classes;

// The UI-layer reset empties the styles and plates; LoadClasses and LoadButtonBackImages must run
// again before any element is read.
const TStateReset kStateReset{StateLayer::Ui, [] {
    Classes.clear();
    ButtonBackImages.fill(nullptr);
}};

std::array<TImgPtr, kButtonBackCount> ButtonBackImages;
// The index is the stripeN slot: for example, stripeN 4 selects "gfx/gui/brown_button_back.png".
const std::array<const char*, kButtonBackCount> ButtonBackImagePaths = {
    "gfx/gui/button_back.png",         "gfx/gui/button_back_1.png",       "gfx/gui/button_back_2.png",
    "gfx/gui/button_back_3.png",       "gfx/gui/brown_button_back.png",   "gfx/gui/brown_button_back_1.png",
    "gfx/gui/brown_button_back_2.png", "gfx/gui/brown_button_back_3.png", "gfx/gui/button_back_4.png",
    "gfx/gui/brown_button_back_4.png",
};

namespace {

int Int(const TRCMFile& f, const std::string& path, int index = 0) { return TruncToInt(f.getFloat(path, index)); }

// Does the group at `path` ("a::b") exist? A count in a broken file can name
// far more entries than it holds; readers stop at the first missing group
// instead of building that many empty things.
bool HasGroup(const TRCMFile& f, const std::string& path) {
    return f.getGroup(SplitString(path + "::-", "::")) != nullptr;
}

std::string ElementPrefix(int n) { return "elements::element" + std::to_string(n); }

// A text or button caption: literal, or a [file|line] reference into the
// localised texts under the data folder.
std::string ReadElementText(const TRCMFile& f, const std::string& p) {
    std::string text = f.getString(p + "::text");
    // A literal caption is kept as read; only a reference is looked up under DataRoot.
    if (IsTextRef(text)) text = ResolveTextRef(text, DataRoot);
    return text;
}

plat::Font ReadFontEntry(const TRCMFile& f, const std::string& path) {
    std::string file = f.getString(path, 0);
    // An empty entry gives a null font, which ReadButtonElement treats as "keep the style's font".
    if (file.empty()) return nullptr;
    return GetFont(DataRoot + file, Int(f, path, 1));
}

void ReadPosition(const TRCMFile& f, const std::string& p, TScreenElement& e) {
    // standardX and standardY keep the file position, so UpdateXYByData can offset from it again
    // without the offsets adding up.
    e.x = e.standardX = f.getFloat(p + "::pos", 0);
    e.y = e.standardY = f.getFloat(p + "::pos", 1);
}

// What every kind of element reads: its name, its id and its position.
void ReadIdentity(const TRCMFile& f, const std::string& p, TScreenElement& e) {
    e.name = f.getString(p + "::name");
    e.id = Int(f, p + "::id");
    ReadPosition(f, p, e);
}

// A text or a button: its caption and its style, then its identity.
template <class Element>
std::shared_ptr<Element> ReadCaptioned(const TRCMFile& f, const std::string& p) {
    auto e = std::make_shared<Element>();
    e->txt = ReadElementText(f, p);
    // The style is applied before the reader's own overrides; an unknown style name shows the
    // message box and leaves the look at its zero defaults.
    e->SetMyClass(FindClass(f.getString(p + "::class")));
    ReadIdentity(f, p, *e);
    return e;
}

void ReadSubIds(const TRCMFile& f, const std::string& p, TScreenElement& e) {
    // The first value of "::subs" is the count and the ids follow it: "subs 2 a b" gives the
    // subIds a and b.
    int count = Int(f, p + "::subs", 0);
    for (int i = 1; i <= count; i++) {
        std::string id = f.getString(p + "::subs", i);
        if (id.empty()) break;   // fewer ids than the count says
        e.subIds.push_back(id);
    }
}

}  // namespace

// ---------------------------------------------------------------- styles

void TClass::Load(const TRCMFile& file, int n) {
    const std::string p = "classes::class" + std::to_string(n);
    name = file.getString(p + "::name");
    look.font = ReadFontEntry(file, p + "::font");
    look.baseR = Int(file, p + "::rgb", 0);
    look.baseG = Int(file, p + "::rgb", 1);
    look.baseB = Int(file, p + "::rgb", 2);
    look.overR = Int(file, p + "::overRGB", 0);
    look.overG = Int(file, p + "::overRGB", 1);
    look.overB = Int(file, p + "::overRGB", 2);
    look.clickR = Int(file, p + "::clickRGB", 0);
    look.clickG = Int(file, p + "::clickRGB", 1);
    look.clickB = Int(file, p + "::clickRGB", 2);
    look.shadowAlpha = file.getFloat(p + "::shadow", 0);
    look.shadowADX = Int(file, p + "::shadow", 1);
    look.shadowADY = Int(file, p + "::shadow", 2);
    // The outline colour is read only when the flag is set; otherwise it stays 0, 0, 0 and is
    // never used.
    look.isOutline = Int(file, p + "::outline", 0);
    if (look.isOutline) {
        look.outR = Int(file, p + "::outline", 1);
        look.outG = Int(file, p + "::outline", 2);
        look.outB = Int(file, p + "::outline", 3);
    }
    look.align = Int(file, p + "::align");
    look.stripeN = Int(file, p + "::stripeN");
}

void LoadClasses() {
    auto file = LoadRCMFile(DataRoot + "data/classes.txt");
    // If the count says 5 but class4 is missing, the log says "names 5 styles but has only 3" and
    // the three styles read so far are kept.
    int count = Int(*file, "classes::i");
    for (int n = 1; n <= count; n++) {
        if (!HasGroup(*file, "classes::class" + std::to_string(n))) {
            plat::DebugLog("classes.txt names " + std::to_string(count) + " styles but has only " +
                           std::to_string(n - 1));
            break;
        }
        auto c = std::make_shared<TClass>();
        c->Load(*file, n);
        Classes.push_back(c);
    }
}

TClassPtr FindClass(const std::string& name) {
    // A linear search, ignoring case; the first match wins.
    for (const auto& c : Classes)
        if (EqualsNoCase(c->name, name)) return c;
    plat::MessageBox(AppName, "Cant find the Class: " + name);
    return nullptr;
}

void LoadButtonBackImages() {
    for (int i = 0; i < kButtonBackCount; i++) ButtonBackImages[size_t(i)] = LoadImg(DataRoot + ButtonBackImagePaths[size_t(i)]);
}

// ---------------------------------------------------------------- TScreenElement

void TScreenElement::UpdateXYByData(float dx, float dy) {
    // Always computed from the file position, so calling this again replaces the last offset
    // instead of adding to it.
    x = standardX + dx;
    y = standardY + dy;
}

void TScreenElement::SetState(int v, int act) {
    visible = v;
    active = act;
}

void TScreenElement::DrawSubs() {
    // Sub-elements are offset only by this element's x and y; the dx and dy given to draw do not
    // reach them. Null slots are skipped.
    for (const auto& sub : subObjects)
        if (sub) sub->draw(x, y);
}

void TScreenElement::draw(float, float) {
    // A hidden element also hides its sub-elements.
    if (!visible) return;
    DrawSubs();
}

void TScreenElement::SetMyClass(const TClassPtr&) {}

// ---------------------------------------------------------------- TSEImg

void TSEImg::draw(float dx, float dy) {
    if (!visible) return;
    plat::SetColor(255, 255, 255);
    float sx, sy;
    plat::GetScale(sx, sy);
    plat::SetScale(sx * scx, sy * scy);
    DrawImg(img, dx + x, dy + y);
    DrawSubs();
}

// ---------------------------------------------------------------- TSEText

void TSEText::SetMyClass(const TClassPtr& style) {
    if (style) look = style->look;
}

void TSEText::Setup() { ft = FormatText(txt, look.font, int(width)); }

void TSEText::draw(float dx, float dy) {
    if (!visible) return;
    if (ft) {
        const float px = dx + x, py = dy + y;
        // The shadow is drawn in black at a times shadowAlpha, shifted by shadowADX and shadowADY;
        // alpha then goes back to a. For example, with a 1 and shadowAlpha 0.5 the shadow is half
        // opaque.
        if (look.shadowAlpha != 0) {
            plat::SetColor(0, 0, 0);
            plat::SetAlpha(a * look.shadowAlpha);
            ft->Draw(px + float(look.shadowADX), py + float(look.shadowADY), look.align);
            plat::SetAlpha(a);
        }
        // The text is drawn four times, one pixel off on each diagonal, in the outline colour; the
        // main text is then drawn over it.
        if (look.isOutline) {
            plat::SetColor(look.outR, look.outG, look.outB);
            plat::SetAlpha(a);
            ft->Draw(px - 1, py - 1, look.align);
            ft->Draw(px - 1, py + 1, look.align);
            ft->Draw(px + 1, py - 1, look.align);
            ft->Draw(px + 1, py + 1, look.align);
        }
        // No alpha here: without shadow or outline the caller's alpha applies.
        plat::SetColor(look.baseR, look.baseG, look.baseB);
        ft->Draw(px, py, look.align);
    }
    DrawSubs();
}

// ---------------------------------------------------------------- TSEButton

void TSEButton::SetMyClass(const TClassPtr& style) {
    if (style) look = style->look;
}

plat::Image TSEButton::CreateMyImage(int, int, int) { return nullptr; }

void TSEButton::Setup() {
    // Rounded up so a caption measured at a fraction of a pixel still fits
    // its own width and stays on one line.
    if (width == 0) width = std::ceil(TextWidthIn(look.font, txt));
    ft = FormatText(txt, look.font, int(width));
    // When all four "::dim" values are zero, a box with a 5-pixel margin is placed around the
    // centred caption. For a width of 80 and a height of 20 this gives bx -45, bw 90, by -15 and
    // bh 30.
    if (bx == 0 && by == 0 && bw == 0 && bh == 0) {
        const int H = ft->Height;
        bx = int(-(width / 2 + 5));
        bw = int(width + 10);
        by = -(H / 2 + 5);
        bh = H + 10;
    }
}

void TSEButton::drawCaption() {
    if (!ft) return;
    // The caption is moved left by half the width and up by half its height, and is drawn with
    // alignment 1 whatever look.align says.
    ft->Draw(float(cx) - width / 2, float(cy - ft->Height / 2), 1);
}

void TSEButton::_drawDebug() {
    if (!CheatsEnabled || !plat::KeyDown(plat::KEY_D)) return;
    const float l = float(cx + bx), t = float(cy + by), r = l + float(bw), b = t + float(bh);
    plat::SetColor(255, 0, 0);
    plat::DrawLine(l, t, r, t);
    plat::DrawLine(r, t, r, b);
    plat::DrawLine(r, b, l, b);
    plat::DrawLine(l, b, l, t);
    plat::SetColor(255, 255, 255);
}

void TSEButton::_drawBackStripe() {
    // The plate is drawn only for a special button, or while dOverP from the last update is
    // non-zero.
    if (!iAmSpecialButton && dOverP == 0) return;
    if (look.stripeN < 0 || look.stripeN >= kButtonBackCount) return;   // a bad slot in the data shows no plate
    const TImgPtr& plate = ButtonBackImages[size_t(look.stripeN)];
    if (!plate) return;
    plat::SetColor(255, 255, 255);
    // The plate is centred on the stored centre, using integer halves of its size.
    DrawImg(plate, float(cx - int(ImgWidth(plate)) / 2), float(cy - int(ImgHeight(plate)) / 2));
}

void TSEButton::_drawNormal() {
    if (isOver())
        plat::SetColor(look.overR, look.overG, look.overB);
    else
        plat::SetColor(look.baseR, look.baseG, look.baseB);
    drawCaption();
}

void TSEButton::_drawClick() {
    if (clickP == 0) return;
    // The flash is drawn over the normal caption with alpha sin(clickP·π/2): clickP 0.5 gives
    // about 0.71, and clickP 1 gives full opacity.
    plat::SetAlpha(std::sin(clickP * float(M_PI) / 2));
    plat::SetColor(look.clickR, look.clickG, look.clickB);
    drawCaption();
}

void TSEButton::draw(float dx, float dy) {
    if (!visible) return;
    // The centre is stored here; isOver uses it until the next draw.
    cx = TruncToInt(x + dx);
    cy = TruncToInt(y + dy);
    plat::SetAlpha(a);
    _drawBackStripe();
    _drawNormal();
    _drawClick();
    // Alpha goes back to a after the click flash changed it, before the debug box and any later
    // drawing.
    plat::SetAlpha(a);
    _drawDebug();
}

void TSEButton::_updateClickAndOver() {
    // dOverP jumps straight to 0 or 1. ApproachValue gets a step of speed times FrameDelta: the
    // rising speed while clickP is below its target, the falling speed otherwise.
    dOverP = isOver() ? 1.f : 0.f;
    dClickP = isHolded() ? 1.f : 0.f;
    ApproachValue(clickP, dClickP, (clickP < dClickP ? ClickIncSpeed : ClickDecSpeed) * FrameDelta);
}

void TSEButton::update() { _updateClickAndOver(); }

int TSEButton::isOver() {
    // With no mouse this returns 0; isClicked and isHolded then stop before they read Mouse.
    if (!Mouse) return 0;
    return Mouse->inRect(float(cx + bx), float(cy + by), float(bw), float(bh));
}

// The hit box is relative to the centre from the last draw.
int TSEButton::isClicked() { return (active && isOver() && Mouse->leftReleased) ? 1 : 0; }

int TSEButton::isHolded() { return (active && isOver() && Mouse->leftHolded) ? 1 : 0; }

void TSEButton::SetActive(int act) { active = act; }

// ---------------------------------------------------------------- readers

TScreenElementPtr ReadPlainElement(const TRCMFile& file, int n) {
    const std::string p = ElementPrefix(n);
    auto e = std::make_shared<TScreenElement>();
    ReadIdentity(file, p, *e);
    ReadSubIds(file, p, *e);
    return e;
}

TScreenElementPtr ReadImageElement(const TRCMFile& file, int n, int queued, int deferred) {
    const std::string p = ElementPrefix(n);
    auto e = std::make_shared<TSEImg>();
    e->img = LoadImg(DataRoot + file.getString(p + "::img"), plat::IMG_DEFAULT, queued, deferred);
    ReadIdentity(file, p, *e);
    // The scale is set only when its first value is non-zero; otherwise the picture keeps 1, 1.
    if (file.getFloat(p + "::scale", 0) != 0) {
        e->scx = file.getFloat(p + "::scale", 0);
        e->scy = file.getFloat(p + "::scale", 1);
    }
    // Always applied: a picture without "::handle" is placed by its top-left corner.
    SetImgHandle(e->img, file.getFloat(p + "::handle", 0), file.getFloat(p + "::handle", 1));
    ReadSubIds(file, p, *e);
    return e;
}

TScreenElementPtr ReadTextElement(const TRCMFile& file, int n) {
    const std::string p = ElementPrefix(n);
    auto e = ReadCaptioned<TSEText>(file, p);
    e->width = file.getFloat(p + "::width");
    // Only a non-zero "::align" replaces the style's, so an element cannot force left alignment
    // over a style that sets another.
    if (int align = Int(file, p + "::align"); align != 0) e->look.align = align;
    // Setup runs after the width and alignment are final, because the layout depends on both.
    e->Setup();
    ReadSubIds(file, p, *e);
    return e;
}

TScreenElementPtr ReadButtonElement(const TRCMFile& file, int n) {
    const std::string p = ElementPrefix(n);
    auto e = ReadCaptioned<TSEButton>(file, p);
    // If all four values are zero, Setup computes the hit box from the caption.
    e->bx = Int(file, p + "::dim", 0);
    e->by = Int(file, p + "::dim", 1);
    e->bw = Int(file, p + "::dim", 2);
    e->bh = Int(file, p + "::dim", 3);
    e->width = file.getFloat(p + "::width");
    // Unlike the text reader, this takes "::align" even when it is 0.
    e->look.align = Int(file, p + "::align");
    e->iAmSpecialButton = Int(file, p + "::SpecialButton");
    // A zero "::stripeN" keeps the style's slot, so an element cannot pick slot 0 when its style
    // names another slot.
    if (int stripe = Int(file, p + "::stripeN"); stripe != 0) e->look.stripeN = stripe;
    if (plat::Font own = ReadFontEntry(file, p + "::font")) e->look.font = own;
    // Setup runs last, so a zero width becomes the caption's width in the element's final font.
    e->Setup();
    return e;
}
