// Styles, element files and buttons driven by scripted input.
#include <chrono>
#include <cmath>

#include "core/rcm.h"
#include "core/sound.h"
#include "ui_support.h"

namespace hl = plat::headless;

namespace {

// Counts the effects asked for, so a test sees "click" without audio files.
class CountingSnd : public TGlobalSnd {
public:
    // Each effect name is appended in call order, so the click test can compare the whole list
    // against exactly three "click" entries.
    std::vector<std::string> played;
    // Records the name instead of playing anything. The using-declaration below keeps the base
    // class's other playMySound overloads visible, because declaring this one override would
    // otherwise hide them.
    void playMySound(const std::string& what) override { played.push_back(what); }
    using TGlobalSnd::playMySound;
};

// One frame of a screen that draws its first layer: the contract's order.
void Frame(TEkran& s) {
    // The order matters. Update runs before draw, so hover and click state from this frame's input
    // shows in this frame's picture. Draw records where each button stands, and later hit tests
    // need that position.
    plat::Cls();
    FrameUpdate();
    s._updateScreenElements();
    s._drawElementsLayer(0, 0);
    FrameFlip();
}

// dynamic_pointer_cast gives null both for a missing element and for one of another kind, so one
// ASSERT_TRUE on the result checks the lookup and the element type together.
template <typename T>
std::shared_ptr<T> As(const TScreenElementPtr& e) {
    return std::dynamic_pointer_cast<T>(e);
}

}  // namespace

// Adds nothing to UiGameTest. Each test loads the startup UI itself through LoadStartupUi.
class ElementsTest : public UiGameTest {};

// The startup styles are expected as exactly three classes, in the order the file declares them,
// with Heading first.
TEST_F(ElementsTest, StylesAndButtonPlatesLoadAsAtStartup) {
    LoadStartupUi();
    ASSERT_EQ(Classes.size(), 3u);
    const TClass& h = *Classes[0];
    EXPECT_EQ(h.name, "Heading");
    EXPECT_EQ(h.look.font, GetFont(root + "gfx/fonts/font.ttf", 28));
    ASSERT_TRUE(h.look.font);
    // The nine values are the base, over and click colours, three channels each. The over and
    // click values 1..6 are distinct, so a swapped field would show up here.
    EXPECT_EQ(std::vector<int>({h.look.baseR, h.look.baseG, h.look.baseB, h.look.overR, h.look.overG, h.look.overB, h.look.clickR, h.look.clickG, h.look.clickB}),
              std::vector<int>({246, 231, 193, 1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(h.look.shadowAlpha, 0.5f);
    EXPECT_EQ(h.look.shadowADX, 2);
    EXPECT_EQ(h.look.shadowADY, 3);
    EXPECT_EQ(std::vector<int>({h.look.isOutline, h.look.outR, h.look.outG, h.look.outB}), std::vector<int>({1, 10, 20, 30}));
    EXPECT_EQ(h.look.align, 1);
    EXPECT_EQ(h.look.stripeN, 2);
    // Outline colour is read only when the flag is set.
    const TClass& plain = *Classes[2];
    // The third style has the outline flag clear, so its outline colour fields stay zero even if
    // the file holds numbers for them.
    EXPECT_EQ(std::vector<int>({plain.look.isOutline, plain.look.outR, plain.look.outG, plain.look.outB}), std::vector<int>({0, 0, 0, 0}));

    // An upper-case name still finds the second style. The message-box count before and after
    // shows that only the failed lookup raises a box, exactly one, and then returns null.
    EXPECT_EQ(FindClass("BUTTON"), Classes[1]);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    EXPECT_EQ(FindClass("Nope"), nullptr);
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_NE(hl::MessageBoxes().back().find("Cant find the Class: Nope"), std::string::npos);

    // Each plate i must load and be 100 + 10*i pixels wide, so plate 0 is 100 and plate 2 is 120.
    // This catches a path list and an image list that are out of step.
    for (int i = 0; i < kButtonBackCount; i++) {
        ASSERT_TRUE(ButtonBackImages[size_t(i)]) << i;
        EXPECT_EQ(ImgWidth(ButtonBackImages[size_t(i)]), 100 + 10 * i) << ButtonBackImagePaths[size_t(i)];
    }
}

// A single element file that uses every element kind is checked field by field after loading.
TEST_F(ElementsTest, ElementFileWithEveryKindLoadsItsFields) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/elements_all.dat", 0, 0);
    EXPECT_EQ(s.ElementsUrl, "gfx/gui/test/elements_all.dat");
    EXPECT_TRUE(hl::MessageBoxes().empty());   // "heading" finds "Heading"
    // The file's kind-7 element is skipped, so only six elements remain, and their ids run 1 to 6
    // in file order.
    ASSERT_EQ(s.allElements.size(), 6u);       // the kind-7 element is skipped
    for (int i = 0; i < 6; i++) EXPECT_EQ(s.allElements[size_t(i)]->id, i + 1);

    auto img = As<TSEImg>(s.GetElementById(1));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->name, "Backdrop");
    // The standard position equals the loaded position when loading at offset 0,0. The scale is
    // read as two separate numbers, 2 and 1.5.
    EXPECT_EQ(std::vector<float>({img->x, img->y, img->standardX, img->standardY, img->scx, img->scy}),
              std::vector<float>({100, 50, 100, 50, 2, 1.5f}));
    ASSERT_TRUE(img->img);
    // The picture's size is 80x40, with its handle at 10,5.
    EXPECT_EQ(std::vector<float>({img->img->w, img->img->h, img->img->hx, img->img->hy}),
              std::vector<float>({80, 40, 10, 5}));
    ASSERT_EQ(img->subObjects.size(), 1u);
    // A sub-object entry is the very same shared element that the id lookup returns, not a copy.
    EXPECT_EQ(img->subObjects[0], s.GetElementById(6));

    auto title = As<TSEText>(s.GetElementById(2));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->txt, "The sheriff rides at dawn");   // from the text reference
    EXPECT_EQ(title->look.font, Classes[0]->look.font);
    EXPECT_EQ(std::vector<int>({title->look.baseR, title->look.baseG, title->look.baseB}), std::vector<int>({246, 231, 193}));
    EXPECT_FLOAT_EQ(title->look.shadowAlpha, 0.5f);
    EXPECT_EQ(std::vector<int>({title->look.shadowADX, title->look.shadowADY, title->look.isOutline, title->look.outR, title->look.outG,
                                title->look.outB}),
              std::vector<int>({2, 3, 1, 10, 20, 30}));
    // The style gives align 1 and the element's own align 2 overrides it. The other look fields
    // still come from the Heading style.
    EXPECT_EQ(title->look.align, 2);   // the element's own align wins over the style's 1
    EXPECT_FLOAT_EQ(title->width, 400);
    ASSERT_TRUE(title->ft);
    EXPECT_EQ(title->ft->Width, 400);
    EXPECT_EQ(title->ft->font, title->look.font);

    auto ok = As<TSEButton>(s.GetElementByName("OK"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->id, 3);
    EXPECT_EQ(ok->txt, "Ride on");
    EXPECT_EQ(ok->look.font, Classes[1]->look.font);
    EXPECT_EQ(std::vector<int>({ok->look.baseR, ok->look.baseG, ok->look.baseB, ok->look.overR, ok->look.overG, ok->look.overB, ok->look.clickR,
                                ok->look.clickG, ok->look.clickB, ok->look.stripeN}),
              std::vector<int>({200, 180, 140, 255, 255, 0, 255, 0, 0, 1}));
    // No "::width": the caption's own width, on one line; no "::dim": the
    // caption box grown by 5 on every side.
    const float w = std::ceil(TextWidthIn(ok->look.font, "Ride on"));
    // With no "::width" the width is the caption's measured width, rounded up. With no "::dim" the
    // box is that width by the font height, grown by 5 on each side. For example, w=60 and H=20
    // give (-35, -15, 70, 30).
    EXPECT_FLOAT_EQ(ok->width, w);
    ASSERT_EQ(ok->ft->lines, 1);
    const int H = ok->ft->Height;
    EXPECT_EQ(H, int(plat::FontHeight(ok->look.font)));
    EXPECT_EQ(std::vector<int>({ok->bx, ok->by, ok->bw, ok->bh}),
              std::vector<int>({int(-(w / 2 + 5)), -(H / 2 + 5), int(w + 10), H + 10}));

    auto cancel = As<TSEButton>(s.GetElementByName("cancel"));
    ASSERT_TRUE(cancel);
    // Cancel states its own box and width, so neither is derived from the caption as OK's are.
    EXPECT_EQ(std::vector<int>({cancel->bx, cancel->by, cancel->bw, cancel->bh}), std::vector<int>({-60, -20, 120, 40}));
    EXPECT_FLOAT_EQ(cancel->width, 150);
    EXPECT_EQ(cancel->ft->Width, 150);
    EXPECT_EQ(cancel->look.align, 2);
    EXPECT_EQ(cancel->iAmSpecialButton, 1);
    EXPECT_EQ(cancel->look.stripeN, 3);
    // The element's own font size of 30 replaces the font its style would give.
    EXPECT_EQ(cancel->look.font, GetFont(root + "gfx/fonts/font.ttf", 30));   // its own font beats the style's

    auto anchor = s.GetElementByName("Anchor");
    ASSERT_TRUE(anchor);
    // The anchor has no kind-specific data, so it is loaded as a plain base element rather than as
    // any subclass.
    EXPECT_EQ(typeid(*anchor), typeid(TScreenElement));
    EXPECT_EQ(anchor->x, 10);
    EXPECT_EQ(anchor->y, 20);
    ASSERT_EQ(anchor->subObjects.size(), 2u);
    EXPECT_EQ(anchor->subObjects[0], s.GetElementById(6));
    // An unknown sub id still takes a slot, as a null entry, so any code that walks subObjects
    // must check for null.
    EXPECT_EQ(anchor->subObjects[1], nullptr);   // id 99 names nothing

    auto note = As<TSEText>(s.GetElementByName("note"));
    ASSERT_TRUE(note);
    // Text shorter than a reference form stays literal instead of being looked up.
    EXPECT_EQ(note->txt, "[x]");   // too short to be a reference
    EXPECT_EQ(note->look.shadowAlpha, 0);
    EXPECT_EQ(note->look.isOutline, 0);
    EXPECT_EQ(std::vector<int>({note->look.baseR, note->look.baseG, note->look.baseB}), std::vector<int>({0, 255, 0}));

    // The file declares two layers and each one becomes an entry in screenElements.
    ASSERT_EQ(s.screenElements.size(), 2u);
    auto ids = [&](size_t layer) {
        std::vector<int> out;
        for (const auto& e : s.screenElements[layer]) out.push_back(e->id);
        return out;
    };
    EXPECT_EQ(ids(0), std::vector<int>({1, 2, 3, 4}));
    // Layer 1 lists element 5 and then element 3, so one element can sit in two layers. Unlike
    // subObjects, an id that names nothing (42) is left out of a layer rather than kept as null.
    EXPECT_EQ(ids(1), std::vector<int>({5, 3}));   // 42 names nothing

    // Loading again makes new elements.
    auto before = s.allElements[0];
    s.LoadScreenElements("gfx/gui/test/elements_all.dat", 0, 0);
    EXPECT_EQ(s.allElements.size(), 6u);
    EXPECT_NE(s.allElements[0], before);
}

// A missing element file leaves the screen empty. Lookups, click queries and drawing must all
// still work without failing.
TEST_F(ElementsTest, MissingAndBrokenElementFilesGiveWhatTheyCan) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/nothing-here.dat", 0, 0);
    EXPECT_TRUE(s.allElements.empty());
    EXPECT_TRUE(s.screenElements.empty());
    EXPECT_EQ(s.GetElementByName("Yes"), nullptr);
    EXPECT_EQ(s.isButtonClicked("Yes"), 0);
    // Drawing a screen with no layers must simply do nothing.
    s._drawElementsLayer(0, 0);

    // Counts far beyond the contents, and elements that contain themselves.
    WritePng("x.png", 1, 1, 0, 0, 0);
    // The declared counts of 2000000000 are far beyond the two elements actually present. Element
    // 1 lists itself among its subs, and element 2 lists element 1 twice.
    std::ofstream(root + "broken.dat") << "elements {\n\ti = 2000000000\n"
                                          "\telement1 {\n\t\ttype = -1\n\t\tid = 1\n\t\tsubs = 9, 1, 2\n\t}\n"
                                          "\telement2 {\n\t\ttype = -1\n\t\tid = 2\n\t\tsubs = 1, 1\n\t}\n}\n"
                                          "layers {\n\ti = 2000000000\n\tlayer1 {\n\t\telements = 2000000000\n"
                                          "\t\te1 = 1\n\t\te2 = 2\n\t}\n}\n";
    // The 20-second bound fails the test if the loader tries to walk the declared counts instead
    // of the file's contents.
    auto start = std::chrono::steady_clock::now();
    s.LoadScreenElements("broken.dat", 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Only the two element blocks that exist are created.
    ASSERT_EQ(s.allElements.size(), 2u);
    ASSERT_FALSE(s.screenElements.empty());
    // The layer still gets both of its listed elements despite its huge declared count.
    EXPECT_EQ(s.screenElements[0].size(), 2u);
    // Drawing ends: no element reaches itself any more.
    s._drawElementsLayer(0, 0);
    // No element may keep itself as a sub-object, otherwise drawing sub-objects recursively would
    // never end.
    for (const auto& e : s.allElements)
        for (const auto& sub : e->subObjects) EXPECT_NE(sub, e);
}

// Hit tests are checked on the four edges of the Yes button's box, just inside and just outside.
TEST_F(ElementsTest, HitBoxEdgesCount) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    auto yes = As<TSEButton>(s.GetElementByName("Yes"));
    ASSERT_TRUE(yes);
    // Drawing records the button's place. The box is relative to the centre, so it spans x
    // 340..460 and y 475..525.
    yes->draw(0, 0);   // centre (400, 500), box (-60, -25, 120, 50)
    struct Case { float x, y; int over; };
    // The edges are inclusive. 340 = 400-60 and 460 = 400+60 hit, while 339 and 461 miss. Likewise
    // 475 and 525 hit, while 474 and 526 miss.
    const Case cases[] = {{400, 500, 1}, {340, 475, 1}, {460, 525, 1}, {339, 500, 0},
                          {461, 500, 0}, {400, 474, 0}, {400, 526, 0}};
    for (const auto& c : cases) {
        Mouse->x = c.x;
        Mouse->y = c.y;
        EXPECT_EQ(yes->isOver(), c.over) << c.x << "," << c.y;
    }
    // Drawn with an offset, the box moves along.
    yes->draw(100, 0);
    // With an x offset of 100 the centre moves to 500, so x 550 lies on the shifted right edge at
    // 500+60-10... inside the box.
    Mouse->x = 550;
    Mouse->y = 500;
    EXPECT_EQ(yes->isOver(), 1);
}

// A hovered button shows its plate and switches its caption from the base colour to the over
// colour.
TEST_F(ElementsTest, HoverShowsThePlateAndTheOverColour) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    auto yes = As<TSEButton>(s.GetElementByName("Yes"));
    ASSERT_TRUE(yes);
    // Input is scheduled by frame number. The pointer is placed away from the button now and moves
    // onto it two frames later.
    const int f = hl::FramesPresented();
    hl::MouseMoveTo(900, 700, f);
    hl::MouseMoveTo(400, 500, f + 2);
    // Counts caption pixels in a colour, inside the caption box.
    auto captionPixels = [&](Rgb c) {
        int n = 0;
        for (int y = 500 - yes->ft->Height / 2; y < 500 + yes->ft->Height / 2; y++)
            for (int x = 400 - int(yes->width) / 2; x < 400 + int(yes->width) / 2; x++) {
                Rgb p = PixelAt(x, y);
                n += std::abs(p.r - c.r) < 8 && std::abs(p.g - c.g) < 8 && std::abs(p.b - c.b) < 8;
            }
        return n;
    };
    const Rgb plate{10, 160, 0}, base{200, 180, 140}, over{255, 255, 0};
    // These two frames run before the pointer arrives, so the button must still be in its resting
    // look.
    Frame(s);
    Frame(s);
    EXPECT_EQ(yes->dOverP, 0);
    // The point (350,484) lies inside the 110 x 40 plate but left of the caption. The plate is
    // green, so a green value of 0 means the plate is not drawn.
    Rgb off = PixelAt(400 - 50, 484);   // inside the 110 x 40 plate, left of the caption
    EXPECT_EQ(off.g, 0);
    EXPECT_GT(captionPixels(base), 0);
    EXPECT_EQ(captionPixels(over), 0);

    // This third frame is the one the pointer reaches, at f+2.
    Frame(s);   // the pointer arrives: update sees it before the draw
    EXPECT_EQ(yes->dOverP, 1);
    EXPECT_EQ(s.isButtonOver("YES"), 1);
    EXPECT_EQ(s.isButtonOver("No"), 0);
    Rgb on = PixelAt(400 - 50, 484);
    // Plate colour is compared with a tolerance of 2 to allow for blending.
    EXPECT_NEAR(on.r, plate.r, 2);
    EXPECT_NEAR(on.g, plate.g, 2);
    EXPECT_GT(captionPixels(over), 0);
    EXPECT_EQ(captionPixels(base), 0);
}

// A click is reported on the frame of release, and only when both the press and the release happen
// over the button.
TEST_F(ElementsTest, ClickCountsOnReleaseOverTheButton) {
    LoadStartupUi();
    auto snd = std::make_shared<CountingSnd>();
    // Replacing the global sound object records the effects that clicks ask for.
    GlobalSnd = snd;
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    // Without this first draw the buttons have no recorded position and nothing could be clicked.
    Frame(s);   // draws once, so the buttons know where they are

    // Each step moves the pointer, applies the press action, runs one frame and then reads the Yes
    // button's click.
    struct Step { float x, y; int press; };   // press: 1 down, -1 up, 2 down and up at once, 0 nothing
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> clicksPerFrame;
    };
    // The 624,500 release is over the other button, so Yes gets no click. A press and release in
    // the same frame counts as a click on that same frame.
    const Case cases[] = {
        {"press and release inside", {{400, 500, 1}, {400, 500, 0}, {410, 505, -1}, {410, 505, 0}}, {0, 0, 1, 0}},
        {"press outside, release inside", {{100, 100, 1}, {400, 500, 0}, {400, 500, -1}}, {0, 0, 1}},
        {"press inside, release outside", {{400, 500, 1}, {100, 100, 0}, {100, 100, -1}}, {0, 0, 0}},
        {"release over the other button", {{400, 500, 1}, {624, 500, -1}}, {0, 0}},
        {"tap inside one frame", {{400, 500, 2}, {400, 500, 0}}, {1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        for (const auto& st : c.steps) {
            // Events are queued for the current frame number, so the Frame call that follows
            // consumes them.
            const int f = hl::FramesPresented();
            hl::MouseMoveTo(st.x, st.y, f);
            if (st.press > 0) hl::MousePress(1, f);
            if (st.press < 0 || st.press == 2) hl::MouseRelease(1, f);
            Frame(s);
            got.push_back(s.isButtonClicked("yes"));
        }
        EXPECT_EQ(got, c.clicksPerFrame) << c.what;
        // Moving the clock 500 ms between cases keeps a click from falling inside the previous
        // one's 100 ms sound window.
        hl::AdvanceClock(500);   // clicks closer than 100 ms sound once
    }
    // Only the three real clicks sounded, once each.
    EXPECT_EQ(snd->played, std::vector<std::string>({"click", "click", "click"}));
    EXPECT_EQ(s.isButtonClicked("Nobody"), 0);
}

// An inactive button still tracks hover and shows it, but never reports a click or a hold.
TEST_F(ElementsTest, InactiveButtonHoversButNeverClicks) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    // Buttons are named case-insensitively, so "yes" reaches the element named "Yes".
    s.SetButtonActive("yes", 0);
    auto yes = As<TSEButton>(s.GetElementByName("Yes"));
    EXPECT_EQ(yes->active, 0);
    Frame(s);
    int f = hl::FramesPresented();
    hl::MouseMoveTo(400, 500, f);
    hl::MousePress(1, f);
    // The release lands one frame after the press, as a normal click would.
    hl::MouseRelease(1, f + 1);
    int clicks = 0, holds = 0;
    for (int i = 0; i < 3; i++) {
        Frame(s);
        clicks += s.isButtonClicked("Yes");
        holds += yes->isHolded();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(yes->clickP, 0);
    EXPECT_EQ(yes->dOverP, 1);   // the plate and over colour still show
    EXPECT_EQ(s.isButtonOver("Yes"), 1);

    // A hidden button is not drawn but still answers hover tests.
    s.SetELState("Yes", 0, 1);
    EXPECT_EQ(yes->visible, 0);
    Frame(s);
    EXPECT_EQ(s.isButtonOver("Yes"), 1);
}

// Clicks need a recorded position, and only drawing records one.
TEST_F(ElementsTest, ButtonNeverDrawnIsNotClickableWhereItStands) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    int f = hl::FramesPresented();
    hl::MouseMoveTo(400, 500, f);
    hl::MousePress(1, f);
    hl::MouseRelease(1, f + 1);
    int clicks = 0;
    for (int i = 0; i < 3; i++) {
        plat::Cls();
        FrameUpdate();
        // The draw is deliberately skipped, so the button never learns where it stands, and the
        // press at its would-be centre hits nothing.
        s._updateScreenElements();   // updated, never drawn
        FrameFlip();
        clicks += s.isButtonClicked("Yes");
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(s.isButtonOver("Yes"), 0);
}

// The click flash rises towards 1 while the button is held, and falls back to 0 once it is
// released.
TEST_F(ElementsTest, ClickFlashRisesWhileHeldAndFalls) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    auto yes = As<TSEButton>(s.GetElementByName("Yes"));
    yes->draw(0, 0);
    // A FrameDelta of 1 makes each update a single whole step, so the counts below can be compared
    // exactly.
    FrameDelta = 1;
    Mouse->x = 400;
    Mouse->y = 500;
    Mouse->leftHolded = 1;
    // Ten held updates bring clickP from 0 to 0.5, a rise of 0.05 per update at FrameDelta 1,
    // while the target dClickP is 1.
    for (int i = 0; i < 10; i++) yes->update();
    EXPECT_FLOAT_EQ(yes->dClickP, 1);
    EXPECT_NEAR(yes->clickP, 0.5f, 1e-5);
    // The flash alpha is sin(clickP*pi/2), so clickP 0.5 gives sin(45 degrees), about 0.707.
    EXPECT_NEAR(std::sin(yes->clickP * M_PI / 2), std::sin(M_PI / 4), 1e-5);   // the flash alpha
    // Twenty more steps would reach 1.5, but clickP is clamped at its target of 1.
    for (int i = 0; i < 20; i++) yes->update();
    EXPECT_FLOAT_EQ(yes->clickP, 1);   // stops at the target
    Mouse->leftHolded = 0;
    // At a fall of 0.25 per update, three updates take 1 down to 0.25. Two more reach 0 and stay
    // there, rather than going to -0.25.
    yes->ClickDecSpeed = 0.25f;
    for (int i = 0; i < 3; i++) yes->update();
    EXPECT_FLOAT_EQ(yes->clickP, 0.25f);
    yes->update();
    yes->update();
    EXPECT_FLOAT_EQ(yes->clickP, 0);
}

// Red hit boxes are drawn only when cheats are on and D is held.
TEST_F(ElementsTest, RedHitBoxesOnlyWithCheatsWhileDIsHeld) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    // D is held from this frame on, through both passes of the loop.
    hl::KeyPress(plat::KEY_D, hl::FramesPresented());
    for (int cheats : {0, 1}) {
        CheatsEnabled = cheats;
        Frame(s);
        // The point (400,475) is on the top edge (500-25) and (340,500) is on the left edge
        // (400-60) of the Yes box.
        Rgb top = PixelAt(400, 475), left = PixelAt(340, 500);   // on the Yes box's edges
        EXPECT_EQ(top.r == 255 && top.g == 0 && top.b == 0, cheats == 1) << cheats;
        EXPECT_EQ(left.r == 255 && left.g == 0 && left.b == 0, cheats == 1) << cheats;
    }
    hl::KeyRelease(plat::KEY_D, hl::FramesPresented());
    Frame(s);
    // Once D is released, the box edge is no longer red.
    EXPECT_NE(PixelAt(400, 475).r, 255);
}

// A text element without shadow or outline is drawn at the caller's alpha, and it follows the draw
// offset.
TEST_F(ElementsTest, TextElementAlphaAndOffsets) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    auto q = As<TSEText>(s.GetElementByName("Question"));   // style "Plain": green, no shadow, no outline
    ASSERT_TRUE(q);
    // The element's own alpha is full, so any dimming can only come from the global alpha set
    // below.
    q->a = 1;
    // Without shadow or outline the caller's alpha applies, not the element's.
    auto brightestGreen = [] {
        int best = 0;
        for (int y = 280; y < 360; y++)
            for (int x = 300; x < 730; x++) best = std::max(best, PixelAt(x, y).g);
        return best;
    };
    // At a global alpha of 0.5, pure green over black blends to about 255*0.5, that is 128.
    plat::SetAlpha(0.5f);
    q->draw(0, 0);
    plat::Flip();
    EXPECT_NEAR(brightestGreen(), 128, 3);
    // Drawn at the offset: the text moves with it; centred in its 400 width.
    plat::Cls();
    plat::SetAlpha(1);
    q->draw(0, 40);
    plat::Flip();
    // With a 40-pixel downward offset no ink is left above row 330, and the text appears in rows
    // 335..400.
    InkSpan top = InkIn(0, 330, 0, 1023), moved = InkIn(335, 400, 0, 1023);
    EXPECT_EQ(top.left, -1);
    ASSERT_GE(moved.left, 0);
    // The ink's midpoint should be the text's box centre, 312 + 400/2 = 512, within 3 pixels.
    EXPECT_NEAR((moved.left + moved.right) / 2.0, 312 + 400 / 2, 3);
}
