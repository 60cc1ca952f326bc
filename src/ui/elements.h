// Screen elements: the pictures, labels and buttons a screen lists in its
// element file, each text or button dressed by a named style from
// "data/classes.txt". Screens find them by name and ask buttons for hover
// and clicks; the screen base (screen.h) loads and draws them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/mathutil.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/text.h"

class TRCMFile;

// ---------------------------------------------------------------- styles

// How a style dresses a text or a button: a text uses the font, the colour,
// the shadow, the outline and the alignment; a button the font, its colours
// at rest, under the pointer and pressed, and its hover plate.
struct TStyleLook {
    plat::Font font;
    int baseR = 0, baseG = 0, baseB = 0;
    int overR = 0, overG = 0, overB = 0;
    int clickR = 0, clickG = 0, clickB = 0;
    float shadowAlpha = 0;       // 0: no shadow
    int shadowADX = 0, shadowADY = 0;
    int isOutline = 0;
    int outR = 0, outG = 0, outB = 0;
    int align = 0;               // 0 left, 1 centred, 2 right, 3 justified
    int stripeN = 0;             // ButtonBackImages slot of the hover plate
};

class TClass {
public:
    std::string name;
    TStyleLook look;

    virtual ~TClass() = default;
    // Reads style n ("classes::class" + n) of the style file.
    virtual void Load(const TRCMFile& file, int n);
};
using TClassPtr = std::shared_ptr<TClass>;

// Every style, loaded once at start-up by LoadClasses.
extern std::vector<TClassPtr> Classes;
// Reads DataRoot + "data/classes.txt" into Classes (appending).
void LoadClasses();
// First style of that name, ignoring case. None: a message box names the
// missing style (a data error a designer must see) and null is returned.
TClassPtr FindClass(const std::string& name);

// ---------------------------------------------------------------- button plates

// The hover plates behind buttons, chosen by a style's or button's stripeN.
inline constexpr int kButtonBackCount = 10;
extern std::array<TImgPtr, kButtonBackCount> ButtonBackImages;
extern const std::array<const char*, kButtonBackCount> ButtonBackImagePaths;
// Loads the ten plates from DataRoot + ButtonBackImagePaths, in slot order.
void LoadButtonBackImages();

// ---------------------------------------------------------------- elements

class TScreenElement;
using TScreenElementPtr = std::shared_ptr<TScreenElement>;

// Kind -1: a plain position holder that draws its sub-elements.
class TScreenElement {
public:
    // Sub-element ids as read from "::subs"; the screen turns them into
    // subObjects once every element of the file exists.
    std::vector<std::string> subIds;
    // The sub-elements in "::subs" order; an id that names no element is an
    // empty slot, which drawing skips.
    std::vector<TScreenElementPtr> subObjects;
    int id = 0;
    std::string name;
    float x = 0, y = 0;
    int visible = 1;   // 0: not drawn (a hidden button still answers hover tests)
    int active = 1;    // 0: a button ignores clicks and holds
    float a = 1;       // element alpha
    float standardX = 0, standardY = 0;   // position as read from the file

    virtual ~TScreenElement() = default;
    // Moves the element to its position in the file + (dx, dy).
    virtual void UpdateXYByData(float dx, float dy);
    virtual void SetState(int visible, int active);
    // Each sub-element drawn with this element's (x, y) as its offset.
    virtual void DrawSubs();
    virtual void draw(float dx, float dy);
    // Dresses a text or a button in the style; a null style leaves it as it is.
    virtual void SetMyClass(const TClassPtr& style);
};

// Kind 0: a picture.
class TSEImg : public TScreenElement {
public:
    TImgPtr img;
    float scx = 1, scy = 1;

    // Multiplies the current drawing scale by (scx, scy) and leaves it so:
    // later elements of the same pass draw at that scale too.
    void draw(float dx, float dy) override;
};

// Kind 1: a wrapped text with the style's shadow and outline.
class TSEText : public TScreenElement {
public:
    TStyleLook look;             // an element's own "::align" overrides the style's
    std::string txt;
    float width = 0;             // wrapping width; 0 puts every word on its own line
    TFormatedTextPtr ft;

    void SetMyClass(const TClassPtr& style) override;
    void draw(float dx, float dy) override;
    // Lays txt out in font at width.
    virtual void Setup();
};

// Kind 2: a caption with a hit box, a hover plate and a click flash.
class TSEButton : public TScreenElement {
public:
    // An element's own "::stripeN" and "::font" override the style's; its
    // "::align" is kept as read, but the caption is always centred.
    TStyleLook look;
    std::string txt;
    float width = 0;             // caption box width; 0 at Setup: the caption's own width
    TFormatedTextPtr ft;
    int bx = 0, by = 0, bw = 0, bh = 0;   // hit box around the centre
    float dOverP = 0;            // 1 while the pointer is over the button
    float clickP = 0, dClickP = 0;
    int cx = 0, cy = 0;          // centre where it was last drawn
    int iAmSpecialButton = 0;    // 1: the plate shows even without hover
    float ClickIncSpeed = 0.05f, ClickDecSpeed = 0.05f;

    void SetMyClass(const TClassPtr& style) override;
    void draw(float dx, float dy) override;
    // Buttons draw their caption; no picture is made for them.
    virtual plat::Image CreateMyImage(int r, int g, int b);
    virtual void Setup();
    virtual void _drawDebug();
    virtual void _drawBackStripe();
    virtual void _drawNormal();
    virtual void _drawClick();
    virtual void _updateClickAndOver();
    // Once per frame for every button of the running screen.
    virtual void update();
    // Hit tests use the centre of the last draw: a button never drawn sits at (0, 0).
    virtual int isOver();
    // Counts on release over the button, wherever the press was.
    virtual int isClicked();
    virtual int isHolded();
    virtual void SetActive(int active);

private:
    void drawCaption();
};

// Element readers for element n ("elements::element" + n) of an element
// file. The image reader passes queued/deferred to LoadImg.
TScreenElementPtr ReadPlainElement(const TRCMFile& file, int n);
TScreenElementPtr ReadImageElement(const TRCMFile& file, int n, int queued, int deferred);
TScreenElementPtr ReadTextElement(const TRCMFile& file, int n);
TScreenElementPtr ReadButtonElement(const TRCMFile& file, int n);
