/*
 * Loads a GUI script and runs its objects each frame. LoadMe tokenizes the text, and readObjects
 * parses OBJECT, PROPCLASS and LUASCRIPT statements into nested name/value entries. Those entries
 * become looks: one standard look plus optional OVER, CLICK and UNACTIVE looks, from which a
 * TGuiObject is built, sized and then pinned to other objects. Each frame, TGuiObject::update sets
 * the object's hover and click state and eases a 0..1 progress value. draw uses that value to
 * blend picture and text from the current look (actProps) toward the target look (docProps).
 * ReadingScript is set only while a script is being parsed, so errors logged during parsing name
 * that file.
 */
#include "ui/guiscript.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "ui/luasandbox.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace {

// Deeper nesting than any look needs means a broken file; stopping there
// keeps a runaway of "{" from exhausting the stack.
constexpr int kMaxBlockDepth = 32;

// The script being read, so every syntax message names its file.
std::string ReadingScript;

// Adds the script name in parentheses only when a script is being read and the message does not
// already contain that name.
void Error(const std::string& message) {
    const bool named = ReadingScript.empty() || message.find(ReadingScript) != std::string::npos;
    plat::DebugLog("ERROR: " + message + (named ? std::string() : " (" + ReadingScript + ")"));
}

// Names are trimmed and compared without regard to case, so "over" gives GuiOver. Any other name,
// such as "POSITION", counts as the standard look, and ReadProperties relies on that to tell look
// entries from property keys.
int32_t ActionOfName(const std::string& name) {
    std::string u = UpperCase(TrimCtl(name));
    if (u == "OVER") return GuiOver;
    if (u == "CLICK") return GuiClick;
    if (u == "UNACTIVE") return GuiUnactive;
    return GuiStandard;
}

// Numbers separated by spaces (runs of spaces count as one).
std::vector<float> Numbers(const std::string& text) {
    std::vector<float> out;
    for (const auto& w : SplitWords(text)) {
        std::string t = TrimCtl(w);
        if (!t.empty()) out.push_back(ParseFloatPrefix(t));
    }
    return out;
}

// Returns a reference to one of its arguments, so both must outlive the result; the object's own
// value wins whenever it is set.
template <class T>
const std::optional<T>& Either(const std::optional<T>& own, const std::optional<T>& standard) {
    return own ? own : standard;
}

// The two ends of an interpolation: a look lacking the value takes the
// other's; both lacking, the standard look's.
template <class T>
std::pair<std::optional<T>, std::optional<T>> Ends(const std::optional<T>& from, const std::optional<T>& to,
                                                  const std::optional<T>& standard) {
    // Example: with from set to a scale of 2 and to unset, both ends are 2, so nothing moves
    // during the transition. Both ends are set or both are unset, which lets callers test only the
    // first.
    if (!from && !to) return {standard, standard};
    return {from ? from : to, to ? to : from};
}

// An unset offset counts as 0 on either axis.
float Offset(const std::optional<TDim>& d, bool xAxis) { return d ? (xAxis ? d->x : d->y) : 0.f; }

// Example: from x = 0, to x = 10, t = 0.5 gives 5. When neither look has the value, both ends are
// the standard value and the result stays fixed.
float StepOffset(const std::optional<TDim>& from, const std::optional<TDim>& to, const std::optional<TDim>& standard,
                 float t, bool xAxis) {
    auto [f, e] = Ends(from, to, standard);
    float a = Offset(f, xAxis), b = Offset(e, xAxis);
    return a + (b - a) * t;
}

// An empty text in a look means it shows the standard look's text.
const std::string& TextOf(const TProperties& p, const TProperties& standard) {
    return p.txt.empty() ? standard.txt : p.txt;
}

}  // namespace

// ---------------------------------------------------------------- value types

TRGB TRGB::GetClose(int32_t spread) const {
    // Each channel moves on its own by a random whole amount between -spread and spread and is
    // clamped to 0..255. A negative spread acts like its magnitude.
    spread = std::abs(spread);
    auto move = [spread](float c) {
        return std::clamp(c + float(plat::RandInt(-spread, spread)), 0.f, 255.f);
    };
    TRGB out;
    out.r = move(r);
    out.g = move(g);
    out.b = move(b);
    return out;
}

// Sets the centre fields equal to the corner fields.
TDim NewDim(float x, float y) {
    TDim d;
    d.x = d.cx = x;
    d.y = d.cy = y;
    return d;
}
TRGB NewRGB(float r, float g, float b) { return TRGB{r, g, b}; }
TAlpha NewAlpha(float a) { return TAlpha{a}; }
TScale NewScale(float sx, float sy) { return TScale{sx, sy}; }

// t = 0 gives from and t = 1 gives to; t is not clamped.
TRGB LerpRGB(const TRGB& from, const TRGB& to, float t) {
    return TRGB{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

// Channels are truncated toward zero before they go to the platform.
void SetColorRGB(const TRGB& rgb) { plat::SetColor(TruncToInt(rgb.r), TruncToInt(rgb.g), TruncToInt(rgb.b)); }

void SetScaleLerp(const TScale& from, const TScale& to, float t) {
    plat::SetScale(from.sx + (to.sx - from.sx) * t, from.sy + (to.sy - from.sy) * t);
}

// ---------------------------------------------------------------- TProperties

namespace {

// A string counts as unset when empty; the template below treats anything that tests false
// (optional, pointer) as unset.
bool IsUnset(const std::string& v) {
    return v.empty();
}
template <class P>
bool IsUnset(const P& v) {
    return !v;
}

// Each of `fields` that `own` leaves unset is taken from `cls`.
template <class... Fields>
void InheritUnset(TProperties& own, const TProperties& cls, Fields... fields) {
    ((IsUnset(own.*fields) ? void(own.*fields = cls.*fields) : void()), ...);
}

}  // namespace

// visible and active are always taken from the class, and dimAlign only when the look has none.
// Every other listed field is taken only if unset, so the look's own keys win wherever PROPCLASS
// stands among them. POSITION (dim), id and action are never inherited.
void TProperties::copyFromProperties(const TProperties& cls) {
    visible = cls.visible;
    active = cls.active;
    if (dimAlign == AlignNone) dimAlign = cls.dimAlign;
    using P = TProperties;
    InheritUnset(*this, cls, &P::addDim, &P::alpha, &P::shadow, &P::scale, &P::img, &P::rgb,
                 &P::txt, &P::tAlpha, &P::tShadow, &P::tScale, &P::tRgb, &P::font, &P::outRgb,
                 &P::textAddDim, &P::onClick, &P::onOver, &P::pinToString, &P::stepP);
}

// ---------------------------------------------------------------- TGuiObject: placement

const TProperties& TGuiObject::current() const { return actProps ? *actProps : *standardProps; }

// The first call after InitDim saves the centre as the resting point. Later calls place the object
// dx, dy away from it, scaled by 1 - t. Example: dx = 100, t = 0.25 puts cx at start + 75, and t =
// 1 brings it back to rest.
void TGuiObject::VectorMe(float dx, float dy, float t) {
    if (!wasRemembered) {
        wasRemembered = 1;
        startCX = dim.cx;
        startCY = dim.cy;
    }
    dim.cx = startCX + dx * (1 - t);
    dim.cy = startCY + dy * (1 - t);
    // The hit rectangle travels with the picture.
    dim.x = dim.cx - dim.w / 2;
    dim.y = dim.cy - dim.h / 2;
}

// Sets the object's own visible and active flags directly.
void TGuiObject::SetState(int32_t v, int32_t a) {
    visible = v;
    active = a;
}

// Places the object inside the pinned target's rectangle, against the side named by ALIGN and
// centred along the other axis. Example: target x = 100, w = 200, own w = 50, AlignUp gives x =
// 175. With no target it sits at 0,0 and ADDDIM is not applied.
void TGuiObject::_InitPosByAlign() {
    const TProperties& s = *standardProps;
    auto target = pinTo.lock();
    if (!target) {
        dim.x = dim.y = 0;
        return;
    }
    const TDim& r = target->dim;
    switch (s.dimAlign) {
        case AlignLeft:
            dim.x = r.x;
            dim.y = r.y + (r.h - dim.h) / 2;
            break;
        case AlignRight:
            dim.x = r.x + r.w - dim.w;
            dim.y = r.y + (r.h - dim.h) / 2;
            break;
        case AlignUp:
            dim.x = r.x + (r.w - dim.w) / 2;
            dim.y = r.y;
            break;
        // Every value other than the three above, AlignDown included, lands at the bottom edge.
        default:   // AlignDown
            dim.x = r.x + (r.w - dim.w) / 2;
            dim.y = r.y + r.h - dim.h;
            break;
    }
    dim.x += Offset(s.addDim, true);
    dim.y += Offset(s.addDim, false);
}

// Corner = own POSITION + own ADDDIM, plus the target's POSITION and ADDDIM from its standard look
// when pinned. The target's computed rectangle is not used here.
void TGuiObject::_InitPosition() {
    const TProperties& s = *standardProps;
    dim.x = Offset(s.dim, true) + Offset(s.addDim, true);
    dim.y = Offset(s.dim, false) + Offset(s.addDim, false);
    if (auto target = pinTo.lock()) {
        const TProperties& ts = *target->standardProps;
        dim.x += Offset(ts.dim, true) + Offset(ts.addDim, true);
        dim.y += Offset(ts.dim, false) + Offset(ts.addDim, false);
    }
}

void TGuiObject::_InitDimByImg() {
    dim.w = ImgWidth(standardProps->img);
    dim.h = ImgHeight(standardProps->img);
}

// Without a FONT the width uses a null font and the height uses the default font.
void TGuiObject::_InitDimByTxt() {
    const TProperties& s = *standardProps;
    plat::Font f = s.font ? *s.font : nullptr;
    dim.w = TextWidthIn(f, s.txt);
    dim.h = plat::FontHeight(f ? f : plat::DefaultFont());
}

// Size is set before position because alignment needs dim.w and dim.h. The centre is then derived
// from the corner, and wasRemembered is cleared so the next VectorMe takes the new centre as its
// resting point.
void TGuiObject::InitDim() {
    // The picture decides the size; POSITION's width and height are not used.
    if (standardProps->img)
        _InitDimByImg();
    else if (!standardProps->txt.empty())
        _InitDimByTxt();
    else
        dim.w = dim.h = 0;
    if (standardProps->dimAlign != AlignNone)
        _InitPosByAlign();
    else
        _InitPosition();
    dim.cx = dim.x + dim.w / 2;
    dim.cy = dim.y + dim.h / 2;
    wasRemembered = 0;
}

void TGuiObject::InitObject() { InitDim(); }

// A null target is ignored. The object must already be owned by a shared_ptr, since
// shared_from_this is used; GiveObjectData ensures this. It registers with the target and is then
// placed again against it.
void TGuiObject::PinMeTo(const TGuiObjectPtr& target) {
    if (!target) return;
    pinTo = target;
    target->objects.push_back(shared_from_this());
    InitObject();
}

// Looks are searched in list order (standard first, then file order), so with two looks for the
// same action the first one wins.
TPropertiesPtr TGuiObject::GetPropertiesByAction(int32_t action) const {
    for (const auto& p : properties)
        if (p->action == action) return p;
    return nullptr;
}

TPropertiesPtr TGuiObject::GetPropertiesByActionString(const std::string&) const { return nullptr; }

// ---------------------------------------------------------------- TGuiObject: pictures

void TGuiObject::_drawObjectScale(const TProperties& p) {
    // Picks the look's scale, else the standard scale, else a default TScale, then multiplies it
    // by the object's own scale factors.
    TScale sc = Either(p.scale, standardProps->scale).value_or(TScale{});
    plat::SetScale(sc.sx * scaleX, sc.sy * scaleY);
}

// Final alpha = look alpha × object alpha × factor; the cross-fade passes stepPer as the factor.
void TGuiObject::_drawObjectAlpha(const TProperties& p, float factor) {
    float a = Either(p.alpha, standardProps->alpha).value_or(TAlpha{}).a;
    plat::SetAlpha(a * alpha * factor);
}

// Without a colour in either look the platform colour is left unchanged.
void TGuiObject::_drawObjectRGB(const TProperties& p) {
    if (const auto& rgb = Either(p.rgb, standardProps->rgb)) SetColorRGB(*rgb);
}

void TGuiObject::_drawNormalImages() { _drawOnlyProps(current(), 1); }

// Uses the look's picture, else the standard one; with neither, nothing is drawn. The picture is
// drawn at the object's centre moved by the look's ADDDIM.
void TGuiObject::_drawOnlyProps(const TProperties& p, float alphaFactor) {
    const TImgPtr& img = p.img ? p.img : standardProps->img;
    if (!img) return;
    _drawObjectScale(p);
    _drawObjectAlpha(p, alphaFactor);
    _drawObjectRGB(p);
    const auto& off = Either(p.addDim, standardProps->addDim);
    DrawImg(img, dim.cx + Offset(off, true), dim.cy + Offset(off, false));
}

// The blended scale is set, read back from the platform and then multiplied by the object's scale
// factors.
void TGuiObject::_drawProperScale(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.scale, to.scale, standardProps->scale);
    SetScaleLerp(f.value_or(TScale{}), t.value_or(TScale{}), stepPer);
    float sx = 1, sy = 1;
    plat::GetScale(sx, sy);
    plat::SetScale(sx * scaleX, sy * scaleY);
}

void TGuiObject::_drawProperRGB(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.rgb, to.rgb, standardProps->rgb);
    // Ends returns both ends or neither, so testing f is enough to dereference t.
    if (f) SetColorRGB(LerpRGB(*f, *t, stepPer));
}

void TGuiObject::_drawProperAlpha(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.alpha, to.alpha, standardProps->alpha);
    // With no alpha in either look or the standard, full opacity is used.
    float a = f ? Lerp(f->a, t->a, stepPer) : 1.f;
    plat::SetAlpha(a * alpha);
}

float TGuiObject::CountXStep(const std::optional<TDim>& from, const std::optional<TDim>& to) const {
    return StepOffset(from, to, standardProps->addDim, stepPer, true);
}

float TGuiObject::CountYStep(const std::optional<TDim>& from, const std::optional<TDim>& to) const {
    return StepOffset(from, to, standardProps->addDim, stepPer, false);
}

// Used when the target look has no picture of its own. The current picture stays, and its scale,
// colour, alpha and offset move toward the target look by stepPer.
void TGuiObject::_drawImageStep() {
    const TProperties& a = current();
    const TProperties& d = *docProps;
    const TImgPtr& img = a.img ? a.img : standardProps->img;
    if (!img) return;
    _drawProperScale(a, d);
    _drawProperRGB(a, d);
    _drawProperAlpha(a, d);
    DrawImg(img, dim.cx + CountXStep(a.addDim, d.addDim), dim.cy + CountYStep(a.addDim, d.addDim));
}

// Three cases: no transition draws the current look. A target with its own picture draws the
// current look fully and the target over it at alpha stepPer. Otherwise one picture is drawn with
// blended values.
void TGuiObject::_drawImage() {
    if (!docProps) {
        _drawNormalImages();
    } else if (docProps->img) {
        // Cross-fade: the target picture fades in over the current one.
        _drawOnlyProps(current(), 1);
        _drawOnlyProps(*docProps, stepPer);
    } else {
        _drawImageStep();
    }
}

// ---------------------------------------------------------------- TGuiObject: texts

void TGuiObject::_drawMyText(const std::string& text, float x, float y, float sx, float sy) {
    plat::SetScale(sx, sy);
    plat::DrawText(text, x, y);
}

TScale TGuiObject::_drawTextScale(const TProperties& p) {
    return Either(p.tScale, standardProps->tScale).value_or(TScale{});
}

float TGuiObject::_drawTextAlpha(const TProperties& p) {
    return Either(p.tAlpha, standardProps->tAlpha).value_or(TAlpha{}).a;
}

std::optional<TRGB> TGuiObject::_drawTextRGB(const TProperties& p) { return Either(p.tRgb, standardProps->tRgb); }

std::optional<TRGB> TGuiObject::_drawTextRGBOutline(const TProperties& p) {
    return Either(p.outRgb, standardProps->outRgb);
}

plat::Font TGuiObject::_drawTextFont(const TProperties& p) {
    const auto& f = Either(p.font, standardProps->font);
    return f ? *f : nullptr;
}

std::optional<TShadow> TGuiObject::_drawTextShadow(const TProperties& p) {
    return Either(p.tShadow, standardProps->tShadow);
}

// Draws the text four times, offset one unit diagonally in each direction, in the outline colour
// at the text's alpha.
void TGuiObject::_drawTextPropsOutline(const std::string& text, float x, float y, const TScale& sc,
                                       const TRGB& outline, float a) {
    SetColorRGB(outline);
    plat::SetAlpha(a);
    for (float ox : {-1.f, 1.f})
        for (float oy : {-1.f, 1.f}) _drawMyText(text, x + ox, y + oy, sc.sx, sc.sy);
}

// x, y is the text's centre; the top-left corner is found from the scaled width and font height.
// Drawing order is outline, then shadow, then text, so the text lies on top. The shadow is black,
// skipped when its alpha is 0, and its alpha is scaled by shadowFactor. The text is white unless a
// colour is given.
void TGuiObject::drawTextAt(const std::string& text, const plat::Font& font, float x, float y, const TScale& sc,
                            const std::optional<TRGB>& rgb, float a, float shadowFactor,
                            const std::optional<TShadow>& sh, const std::optional<TRGB>& outline) {
    plat::SetFont(font);
    float w = plat::TextWidth(text) * sc.sx;
    float h = plat::FontHeight(font ? font : plat::DefaultFont()) * sc.sy;
    float tx = x - w / 2, ty = y - h / 2;
    if (outline) _drawTextPropsOutline(text, tx, ty, sc, *outline, a);
    if (sh && sh->a != 0) {
        plat::SetColor(0, 0, 0);
        plat::SetAlpha(sh->a * shadowFactor);
        _drawMyText(text, tx + sh->x, ty + sh->y, sc.sx, sc.sy);
    }
    plat::SetColor(255, 255, 255);
    if (rgb) SetColorRGB(*rgb);
    plat::SetAlpha(a);
    _drawMyText(text, tx, ty, sc.sx, sc.sy);
}

// Position = object centre + look ADDDIM + look TEXTADDDIM, each falling back to the standard
// look. An empty text draws nothing.
void TGuiObject::_drawTextProps(const TProperties& p, float opacity) {
    const std::string& text = TextOf(p, *standardProps);
    if (text.empty()) return;
    const auto& off = Either(p.addDim, standardProps->addDim);
    const auto& toff = Either(p.textAddDim, standardProps->textAddDim);
    float x = dim.cx + Offset(off, true) + Offset(toff, true);
    float y = dim.cy + Offset(off, false) + Offset(toff, false);
    float a = _drawTextAlpha(p) * alpha * opacity;
    // The shadow follows the object's alpha (and a cross-fade), not the text alpha.
    drawTextAt(text, _drawTextFont(p), x, y, _drawTextScale(p), _drawTextRGB(p), a, alpha * opacity,
               _drawTextShadow(p), _drawTextRGBOutline(p));
}

void TGuiObject::_drawNormalTexts() { _drawTextProps(current(), 1); }

// Unset scales on both ends fall back to a default TScale before blending.
TScale TGuiObject::_drawProperTextScale(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.tScale, to.tScale, standardProps->tScale);
    TScale a = f.value_or(TScale{}), b = t.value_or(TScale{});
    return TScale{Lerp(a.sx, b.sx, stepPer), Lerp(a.sy, b.sy, stepPer)};
}

std::optional<TRGB> TGuiObject::_drawProperTextRGB(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.tRgb, to.tRgb, standardProps->tRgb);
    if (!f) return std::nullopt;
    return LerpRGB(*f, *t, stepPer);
}

float TGuiObject::_drawProperTextAlpha(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.tAlpha, to.tAlpha, standardProps->tAlpha);
    return f ? Lerp(f->a, t->a, stepPer) : 1.f;
}

// Offsets and alpha of the shadow blend independently; no shadow on either end or the standard
// gives none.
std::optional<TShadow> TGuiObject::_drawProperTextShadow(const TProperties& from, const TProperties& to) {
    auto [f, t] = Ends(from.tShadow, to.tShadow, standardProps->tShadow);
    if (!f) return std::nullopt;
    return TShadow{Lerp(f->x, t->x, stepPer), Lerp(f->y, t->y, stepPer), Lerp(f->a, t->a, stepPer)};
}

// Font and outline colour come from the current look only and switch without blending; everything
// else moves toward the target look by stepPer.
void TGuiObject::_drawTextStep() {
    const TProperties& a = current();
    const TProperties& d = *docProps;
    const std::string& text = TextOf(a, *standardProps);
    if (text.empty()) return;
    float x = dim.cx + CountXStep(a.addDim, d.addDim) +
              StepOffset(a.textAddDim, d.textAddDim, standardProps->textAddDim, stepPer, true);
    float y = dim.cy + CountYStep(a.addDim, d.addDim) +
              StepOffset(a.textAddDim, d.textAddDim, standardProps->textAddDim, stepPer, false);
    float ta = _drawProperTextAlpha(a, d) * alpha;
    drawTextAt(text, _drawTextFont(a), x, y, _drawProperTextScale(a, d), _drawProperTextRGB(a, d), ta, alpha,
               _drawProperTextShadow(a, d), _drawTextRGBOutline(a));
}

// If the target look brings its own text or font, the two texts cross-fade: the current one fades
// out at 1 - stepPer while the target fades in at stepPer. Otherwise one text is drawn with
// blended values.
void TGuiObject::_drawText() {
    if (!docProps) {
        _drawNormalTexts();
    } else if (!docProps->txt.empty() || docProps->font) {
        _drawTextProps(current(), 1 - stepPer);
        _drawTextProps(*docProps, stepPer);
    } else {
        _drawTextStep();
    }
}

// Colour is reset to white between picture and text so a picture tint does not carry over to the
// text. Scale and alpha are reset at the end so later drawing is not affected.
void TGuiObject::draw() {
    if (!visible) return;
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    _drawImage();
    plat::SetColor(255, 255, 255);
    _drawText();
    plat::SetScale(1, 1);
    plat::SetAlpha(1);
}

// ---------------------------------------------------------------- TGuiObject: update

void TGuiObject::_updateOver() {
    const int32_t wasHeld = holded;
    over = clicked = holded = 0;
    if (!active) {
        TPropertiesPtr un = GetPropertiesByAction(GuiUnactive);
        actProps = un ? un : standardProps;
        docProps = nullptr;
        per = dPer = stepPer = 0;
        return;
    }
    // Outside the object dPer drops to 0 so the transition eases back; docProps stays set until
    // progress reaches 0, so the fade-out still uses the last target look.
    if (!Mouse || !Mouse->inRect(dim.x, dim.y, dim.w, dim.h)) {
        dPer = 0;
        actProps = standardProps;
    } else {
        over = 1;
        int32_t action = GuiOver;
        if (Mouse->leftHolded || Mouse->leftPressed) {
            action = GuiClick;
            holded = 1;
        }
        // Switching between OVER and CLICK restarts the transition from 0. docProps is null when
        // the object has no look for the action, and then the current look is drawn unchanged.
        if (action != lastAction) per = 0;
        lastAction = action;
        docProps = GetPropertiesByAction(action);
        dPer = 1;
    }
    // A release over the object and leaving it with the button down both
    // end a hold, and both count as the click.
    if (wasHeld && !holded) clicked = 1;
}

// The step is stepDelta × FrameDelta, and a negative stepDelta gives a step of 0. Linear progress
// per is mapped to stepPer = sin(per·π/2) to ease out; per = 0.5 gives about 0.707. The target
// look is dropped only once progress is back at 0 and headed for 0.
void TGuiObject::_updatePer() {
    float step = std::max(0.f, stepDelta) * FrameDelta;
    ApproachValue(per, dPer, step);
    stepPer = std::sin(per * float(M_PI) / 2);
    if (per == 0 && dPer == 0) docProps = nullptr;
}

void TGuiObject::update() {
    _updateOver();
    _updatePer();
}

// ---------------------------------------------------------------- TGui

TGui::~TGui() = default;

// Overwrites every object's alpha; the screen hook calls this before each update.
void TGui::setGuiAlpha(float a) {
    for (const auto& o : objects) o->alpha = a;
}

void TGui::setLuaUpdate(int32_t flag) { luaUpdate = flag; }

void TGui::printObjects() const {
    for (const auto& o : objects) plat::DebugLog("ob.id = " + o->id);
}

void TGui::show() { visible = 1; }
void TGui::hide() { visible = 0; }

// Records the line where the token started; tokens that are empty after trimming are dropped.
void TGui::AddToken() {
    std::string t = TrimCtl(txt);
    txt.clear();
    if (!t.empty()) tokens.push_back(TGuiTOken{tokenLine_, t});
}

// Space, newline and ';' separate tokens outside quotes. Quote characters are removed and only
// switch quoting, so "Hello world" becomes one token and a"b c" becomes "ab c". Newlines are
// counted inside quotes too, so line numbers stay right.
void TGui::parseTokens(const std::string& text) {
    tokens.clear();
    txt.clear();
    line = 1;
    quote = 0;
    tokenLine_ = 1;
    for (char c : text) {
        if (c == '"') {
            if (txt.empty() && !quote) tokenLine_ = line;
            quote = !quote;
            continue;
        }
        if (!quote && (c == ' ' || c == '\n' || c == ';')) {
            AddToken();
            if (c == '\n') line++;
            continue;
        }
        if (txt.empty()) tokenLine_ = line;
        if (c == '\n') line++;
        txt += c;
    }
    // An unclosed quote leaves its token pending; it is never added.
    if (!quote) AddToken();
}

// Reads the body of a block whose '{' openBlock has already consumed, up to its matching '}'.
std::optional<std::vector<TGuiEntryPtr>> TGui::readEntrys() {
    bool closed = false;
    auto entries = readBlock(0, closed);
    // A body that runs into the end of the file was cut short: half an
    // object is not built.
    if (entries && !closed) {
        Error("Block not closed by '}' at the end of the file!");
        return std::nullopt;
    }
    return entries;
}

// Each statement is one of name = value, name { ... } or a closing '}'. A value is exactly one
// token, so a lone "}" after '=' is taken as a value. If tokens run out, the block returns its
// entries with closed false. On error it returns nothing, and the tokens already consumed stay
// consumed.
std::optional<std::vector<TGuiEntryPtr>> TGui::readBlock(int depth, bool& closed) {
    closed = false;
    std::vector<TGuiEntryPtr> out;
    while (!tokens.empty()) {
        TGuiTOken name = tokens.front();
        tokens.pop_front();
        if (name.txt == "}") {
            closed = true;
            return out;
        }
        if (tokens.empty()) {
            Error("Not enough tokens in line " + std::to_string(name.line) + "!");
            return std::nullopt;
        }
        TGuiTOken op = tokens.front();
        tokens.pop_front();
        if (op.txt == "=") {
            if (tokens.empty()) {
                Error("Not enough tokens in line " + std::to_string(op.line) + "!");
                return std::nullopt;
            }
            auto e = std::make_shared<TGuiEntry>();
            e->name = name.txt;
            e->value = tokens.front().txt;
            tokens.pop_front();
            out.push_back(e);
        } else if (op.txt == "{") {
            if (depth >= kMaxBlockDepth) {
                Error("Blocks nested too deeply in line " + std::to_string(op.line) + "!");
                return std::nullopt;
            }
            bool subClosed = false;
            auto sub = readBlock(depth + 1, subClosed);
            // A nested body that runs out of tokens before its '}' is an error even though
            // readBlock itself returned entries.
            if (!sub || !subClosed) {
                Error("Not enough tokens in line " + std::to_string(name.line) + "!");
                return std::nullopt;
            }
            auto b = std::make_shared<TGuiBlock>();
            b->name = name.txt;
            b->entrys = std::move(*sub);
            out.push_back(b);
        } else {
            Error("Expected '=' or '{' but " + op.txt + " found in line " + std::to_string(op.line) + "!");
            return std::nullopt;
        }
    }
    return out;
}

// Object ids are stored in upper case but compared without regard to case; the first match wins.
TGuiObjectPtr TGui::GetObject(const std::string& id) const {
    for (const auto& o : objects)
        if (EqualsNoCase(o->id, id)) return o;
    return nullptr;
}

// Classes keep their written name and are looked up without regard to case; of two classes with
// one name the first declared wins. Only classes declared earlier in the file can be found.
TPropertiesPtr TGui::GetPropertiesClass(const std::string& name) const {
    std::string n = TrimCtl(name);
    for (const auto& p : propClasses)
        if (EqualsNoCase(p->id, n)) return p;
    return nullptr;
}

int32_t TGui::GetObjectAlign(const std::string& text) const {
    std::string u = UpperCase(TrimCtl(text));
    if (u == "LEFT") return AlignLeft;
    if (u == "RIGHT") return AlignRight;
    if (u == "UP") return AlignUp;
    if (u == "DOWN") return AlignDown;
    return AlignNone;
}

// The path is relative to the script's folder. A failed load is logged and yields no picture, so
// the look falls back to the standard picture.
TImgPtr TGui::GetObjectGFX(const std::string& picture) const {
    TImgPtr img = LoadImg(baseDir + TrimCtl(picture));
    if (!img) {
        Error("Couldn't load picture '" + picture + "' in " + myPath + "!");
        return nullptr;
    }
    MidHandleImg(img);
    return img;
}

// Reads up to four numbers as x y w h; missing ones keep their defaults. Example: "10 20 100 40"
// gives cx = 60, cy = 40.
TDim TGui::GetObjectDim(const std::string& text) const {
    auto n = Numbers(text);
    TDim d;
    if (n.size() > 0) d.x = n[0];
    if (n.size() > 1) d.y = n[1];
    if (n.size() > 2) d.w = n[2];
    if (n.size() > 3) d.h = n[3];
    d.cx = d.x + d.w / 2;
    d.cy = d.y + d.h / 2;
    return d;
}

// Each channel is truncated and clamped to 0..255, and missing channels are 255. Example: "300 -5"
// gives 255, 0, 255.
TRGB TGui::GetObjectRGB(const std::string& text) const {
    auto n = Numbers(text);
    auto channel = [&n](size_t i) { return i < n.size() ? float(std::clamp(TruncToInt(n[i]), 0, 255)) : 255.f; };
    return TRGB{channel(0), channel(1), channel(2)};
}

// Numbers are x, y and alpha. No numbers, or an alpha of 0, means no shadow.
std::optional<TShadow> TGui::GetObjectShadowData(const std::string& text) const {
    auto n = Numbers(text);
    if (n.empty()) return std::nullopt;
    TShadow s;
    s.x = n[0];
    if (n.size() > 1) s.y = n[1];
    if (n.size() > 2) s.a = n[2];
    if (s.a == 0) return std::nullopt;
    return s;
}

// Both factors are needed; a single number leaves the scale unset.
void TGui::GetObjectScaleData(TProperties& props, const std::string& text) const {
    auto n = Numbers(text);
    if (n.size() >= 2) props.scale = TScale{n[0], n[1]};
}

void TGui::GetObjectTextData(TProperties& props, const std::string& text) const {
    props.txt = IsTextRef(text) ? ResolveTextRef(text, baseDir) : text;
}

// Expects "path|size", for example "fonts/a.ttf|24", with a size from 1 to 512. A bad value is
// logged and the look keeps its previous font.
void TGui::GetObjectFontData(TProperties& props, const std::string& text) const {
    auto parts = SplitString(text, "|", "", "");
    int size = parts.size() >= 2 ? ParseIntPrefix(parts[1]) : 0;
    // Beyond this a glyph atlas page could not hold one glyph.
    if (parts.empty() || size <= 0 || size > 512) {
        Error("Bad font '" + text + "' in " + myPath + "!");
        return;
    }
    props.font = GetFont(baseDir + TrimCtl(parts[0]), size);
}

void TGui::GetTextScaleData(TProperties& props, const std::string& text) const {
    auto n = Numbers(text);
    if (n.size() >= 2) props.tScale = TScale{n[0], n[1]};
}

void TGui::GetTextRGBData(TProperties&, const std::string&) const {}

// Nested blocks are skipped, and keys are trimmed and matched in upper case. A later key
// overwrites an earlier one of the same name.
TPropertiesPtr TGui::ReadPropertiesOnly(const std::vector<TGuiEntryPtr>& entries) {
    auto p = std::make_shared<TProperties>();
    for (const auto& e : entries) {
        if (std::dynamic_pointer_cast<TGuiBlock>(e)) continue;
        const std::string key = UpperCase(TrimCtl(e->name));
        const std::string& v = e->value;
        if (key == "POSITION") p->dim = GetObjectDim(v);
        else if (key == "ALIGN") p->dimAlign = GetObjectAlign(v);
        else if (key == "ADDDIM") p->addDim = GetObjectDim(v);
        else if (key == "ALPHA") p->alpha = TAlpha{ParseFloatPrefix(v)};
        else if (key == "SCALE") GetObjectScaleData(*p, v);
        else if (key == "GFX") p->img = GetObjectGFX(v);
        else if (key == "RGB") p->rgb = GetObjectRGB(v);
        else if (key == "TXT") GetObjectTextData(*p, v);
        else if (key == "TEXTALPHA") p->tAlpha = TAlpha{ParseFloatPrefix(v)};
        else if (key == "TEXTSHADOW") p->tShadow = GetObjectShadowData(v);
        else if (key == "TEXTSCALE") GetTextScaleData(*p, v);
        else if (key == "TEXTRGB") {
            p->tRgb = GetObjectRGB(v);
            GetTextRGBData(*p, v);
        } else if (key == "FONT") GetObjectFontData(*p, v);
        else if (key == "TEXTOUTLINE") p->outRgb = GetObjectRGB(v);
        else if (key == "TEXTADDDIM") p->textAddDim = GetObjectDim(v);
        else if (key == "LUAONCLICK") p->onClick = v;
        else if (key == "LUAONOVER") p->onOver = v;
        else if (key == "PINTO") p->pinToString = UpperCase(TrimCtl(v));
        else if (key == "STEPDELTA") p->stepP = ParseFloatPrefix(v);
        else if (key == "PROPCLASS") {
            if (auto cls = GetPropertiesClass(v))
                p->copyFromProperties(*cls);
            else
                Error("Couldn't find properties class '" + v + "'!");
        }
        // Any other keyword is ignored.
    }
    return p;
}

// A standard look is built from the top-level entries only if at least one of them is not OVER,
// CLICK or UNACTIVE, and it is put first. Each block becomes a look whose action comes from its
// name. A top-level "OVER = name" takes a copy of that property class. Example: POSITION, then
// OVER = hot, then CLICK { ... } gives standard, over, click.
std::vector<TPropertiesPtr> TGui::ReadProperties(const std::vector<TGuiEntryPtr>& entries) {
    std::vector<TPropertiesPtr> list;
    bool hasStandard = false;
    for (const auto& e : entries)
        if (!std::dynamic_pointer_cast<TGuiBlock>(e) && ActionOfName(e->name) == GuiStandard) hasStandard = true;
    if (hasStandard) {
        auto s = ReadPropertiesOnly(entries);
        s->action = GuiStandard;
        list.push_back(s);
    }
    for (const auto& e : entries) {
        if (auto b = std::dynamic_pointer_cast<TGuiBlock>(e)) {
            auto p = ReadPropertiesOnly(b->entrys);
            p->action = ActionOfName(b->name);
            list.push_back(p);
        } else if (int32_t action = ActionOfName(e->name); action != GuiStandard) {
            addPropertiesClassToList(list, *e, action);
        }
    }
    return list;
}

// A copy is stored so the shared class stays unchanged; its id is cleared and it gets this action.
// Returns 1 when added, 0 when the class is missing.
int32_t TGui::addPropertiesClassToList(std::vector<TPropertiesPtr>& list, const TGuiEntry& entry, int32_t action) {
    auto cls = GetPropertiesClass(entry.value);
    if (!cls) {
        Error("Couldn't find properties class '" + entry.value + "'!");
        return 0;
    }
    auto copy = std::make_shared<TProperties>(*cls);
    copy->id.clear();
    copy->action = action;
    list.push_back(copy);
    return 1;
}

// An empty result is the error signal; callers test for emptiness.
std::vector<TPropertiesPtr> TGui::CheckPropertiesArray(const std::vector<TPropertiesPtr>& list) {
    if (list.empty()) {
        Error("Properties list empty!");
        return {};
    }
    if (list.front()->action != GuiStandard) {
        Error("No standard properties declared!");
        return {};
    }
    return list;
}

// Gives the standard look a colour, scale, alpha and offset, so every fallback to it finds a
// value. Text defaults are added only when the look has text.
void TGui::CheckStandardData(TProperties& p) {
    if (!p.rgb) p.rgb = TRGB{};
    if (!p.scale) p.scale = TScale{};
    if (!p.alpha) p.alpha = TAlpha{};
    if (!p.addDim) p.addDim = TDim{};
    if (!p.txt.empty()) {
        if (!p.tScale) p.tScale = TScale{};
        if (!p.tAlpha) p.tAlpha = TAlpha{};
        if (!p.tRgb) p.tRgb = TRGB{};
    }
}

// STEPDELTA sets the transition speed, 1 by default. The object is placed now, and placed again
// when pinning runs.
TGuiObjectPtr TGui::GiveObjectData(const TPropertiesPtr& standard, const std::vector<TPropertiesPtr>& looks,
                                   const std::string& id) {
    auto o = std::make_shared<TGuiObject>();
    o->standardProps = standard;
    o->actProps = standard;
    o->stepDelta = standard->stepP.value_or(1.f);
    o->id = id;
    o->properties = looks;
    o->InitObject();
    return o;
}

// Checks the token count before touching tokens, so front() after popping the name has a token.
// The name is consumed even when '{' is missing.
bool TGui::openBlock(size_t minTokens, const char* what, TGuiTOken& name) {
    if (tokens.size() < minTokens) {
        Error(std::string("Not enough tokens in ") + what + " declaration!");
        return false;
    }
    name = tokens.front();
    tokens.pop_front();
    if (tokens.front().txt != "{") {
        // Left in place: it may be the next statement's keyword.
        Error("Expected '{' but " + tokens.front().txt + " found in line " + std::to_string(tokens.front().line) +
              "!");
        return false;
    }
    tokens.pop_front();
    return true;
}

// The id is upper-cased; an empty body or a body without a standard look builds no object.
void TGui::addObject() {
    TGuiTOken idTok;
    if (!openBlock(3, "object", idTok)) return;
    const std::string id = UpperCase(idTok.txt);
    auto entries = readEntrys();
    if (!entries) return;
    if (entries->empty()) {
        Error("No data for object '" + id + "'!");
        return;
    }
    auto looks = CheckPropertiesArray(ReadProperties(*entries));
    if (looks.empty()) {
        Error("No standard properties for object '" + id + "'!");
        return;
    }
    CheckStandardData(*looks.front());
    objects.push_back(GiveObjectData(looks.front(), looks, id));
}

// An empty class is allowed. A class must appear before any look that names it, because lookup
// happens while reading.
void TGui::addPropClass() {
    TGuiTOken nameTok;
    if (!openBlock(2, "property class", nameTok)) return;
    auto entries = readEntrys();
    if (!entries) return;
    auto p = ReadPropertiesOnly(*entries);
    p->id = nameTok.txt;
    propClasses.push_back(p);
}

void TGui::addScript() {
    // A LUASCRIPT at the very end of the file is not run; its file name is
    // then skipped like any other stray token.
    if (tokens.size() < 3) return;
    std::string file = TrimCtl(tokens.front().txt);
    tokens.pop_front();
    std::string path = baseDir + file;
    auto text = plat::LoadText(path);
    if (!text) {
        Error("Couldn't read Lua script '" + path + "'!");
        return;
    }
    // The script is loaded and then its "start" function is called; failure at either step is
    // logged.
    luaObject = std::make_shared<TLuaScript>(path);
    if (!luaObject->load(*text) || !luaObject->call("start")) {
        Error("LUASCRIPT '" + path + "' failed: " + luaObject->lastError());
        // Whatever a failed script built up is of no use; give its memory back.
        luaObject.reset();
    }
}

// Anything that is not a keyword is skipped one token at a time, so parsing continues after a
// broken statement. Sizes are set before pins because aligning to a target reads the target's
// rectangle.
void TGui::readObjects() {
    while (!tokens.empty()) {
        std::string k = UpperCase(tokens.front().txt);
        tokens.pop_front();
        if (k == "OBJECT")
            addObject();
        else if (k == "PROPCLASS")
            addPropClass();
        else if (k == "LUASCRIPT")
            addScript();
    }
    CheckObjectsDims();
    CheckObjectsPins();
}

// No pins are set yet, so aligned objects sit at 0,0 until CheckObjectsPins places them.
void TGui::CheckObjectsDims() {
    for (const auto& o : objects) o->InitDim();
}

// Depth is the number of hops along the pin chain. Example: A pinned to B and B to C gives B depth
// 1 and A depth 2, so B is placed first. A chain longer than the number of objects means a loop
// that does not pass through o, such as A→B→C→B. A missing target is checked only for the object's
// own pin.
void TGui::CheckObjectsPins() {
    // Pin in order of depth so that an object aligned to a pinned object is
    // placed after it; a pin that would close a loop is refused.
    std::vector<std::pair<int, TGuiObjectPtr>> pinned;
    for (const auto& o : objects) {
        const std::string& target = o->standardProps->pinToString;
        if (target.empty()) continue;
        int depth = 0;
        bool loop = false;
        for (auto cur = o; cur && !cur->standardProps->pinToString.empty();) {
            cur = GetObject(cur->standardProps->pinToString);
            if (cur == o || ++depth > int(objects.size())) {
                loop = true;
                break;
            }
        }
        if (loop) {
            Error("Object '" + o->id + "' is pinned to itself through '" + target + "'!");
            continue;
        }
        if (!GetObject(target)) {
            Error("Couldn't find object '" + target + "' to pin '" + o->id + "' to!");
            continue;
        }
        pinned.emplace_back(depth, o);
    }
    // The stable sort keeps file order among objects of equal depth.
    std::stable_sort(pinned.begin(), pinned.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, o] : pinned) o->PinMeTo(GetObject(o->standardProps->pinToString));
}

// Walks a copy of the object list. When several objects report hover or a click in one frame, the
// last one in the list is kept. The click sound plays at most once per frame.
void TGui::update() {
    if (!visible) return;
    over = click = holded = nullptr;
    const std::vector<TGuiObjectPtr> list = objects;
    for (const auto& o : list) {
        o->update();
        if (o->over) over = o;
        if (o->clicked) click = o;
    }
    if (click && GlobalSnd) GlobalSnd->click();
}

void TGui::VectorMe(float dx, float dy, float t) {
    for (const auto& o : objects) o->VectorMe(dx, dy, t);
}

// True only in the frame the click was registered; the id is compared without regard to case.
int32_t TGui::clickedItem(const std::string& id) const { return click && EqualsNoCase(click->id, id) ? 1 : 0; }

int32_t TGui::overItem(const std::string& id) const { return over && EqualsNoCase(over->id, id) ? 1 : 0; }

// Objects are drawn in list order, so later objects are painted over earlier ones.
void TGui::draw() {
    if (!visible) return;
    for (const auto& o : objects)
        if (o->visible) o->draw();
}

// Failing to read the file, or finding zero bytes, leaves the GUI empty. baseDir keeps the
// trailing '/', so file names from the script are appended to it directly.
void TGui::LoadMe(const std::string& path) {
    myPath = ReplaceLang(path);
    auto text = plat::LoadText(myPath);
    if (!text) {
        Error("Couldn't read GUI script '" + myPath + "'!");
        return;
    }
    // Zero bytes in a script are damage (or UTF-16 without its mark).
    if (text->find('\0') != std::string::npos) {
        Error("GUI script '" + myPath + "' is damaged (zero bytes), not read!");
        return;
    }
    // Paths inside the script are relative to its folder.
    size_t slash = myPath.find_last_of('/');
    baseDir = slash == std::string::npos ? std::string() : myPath.substr(0, slash + 1);
    ReadingScript = myPath;
    parseTokens(*text);
    readObjects();
    ReadingScript.clear();
    if (objects.empty()) Error("GUI script '" + myPath + "' holds no objects!");
}

// The screen's update hook first sets the alpha of every object to the value it passes, then runs
// update.
void InstallGuiScreenHooks() {
    ScreenHooks.DrawGui = [](TGui& g) { g.draw(); };
    ScreenHooks.UpdateGui = [](TGui& g, float a) {
        g.setGuiAlpha(a);
        g.update();
    };
}

// The hooks are installed on every call. A GUI is returned even when loading failed, with no
// objects.
TGuiPtr LoadGui(const std::string& path) {
    InstallGuiScreenHooks();
    auto g = std::make_shared<TGui>();
    g->LoadMe(path);
    return g;
}
