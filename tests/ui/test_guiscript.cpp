// GUI script files: the reader, the looks and their placement, the
// per-frame hover/click behaviour, drawing, and the Lua sandbox.
#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "test_support.h"
#include "ui/guiscript.h"
#include "ui/luasandbox.h"
#include "ui/text.h"
#include "ui_support.h"

namespace {

// Each test gets a scratch gui folder holding three solid pictures, red 20x10, green 20x10 and
// blue 30x30, plus a labels text file.
class GuiScriptTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Scripts are loaded from base + "sub/", so relative picture and text paths resolve from
        // there.
        base = dir.str() + "/gui/";
        std::filesystem::create_directories(base + "sub");
        // A FrameDelta of 1 makes each update advance easing by exactly one STEPDELTA. TearDown
        // restores it.
        FrameDelta = 1;
        Png("sub/red.png", 20, 10, 255, 0, 0);
        Png("sub/green.png", 20, 10, 0, 255, 0);
        Png("sub/blue.png", 30, 30, 0, 0, 255);
        // The file's three lines are "Zero", "First line" and "Second line". The reference
        // "[...|2]" picks "First line", the file's second line.
        dir.write("txt/labels.txt", "Zero\nFirst line\nSecond line\n");
    }
    void TearDown() override {
        FrameDelta = 1;
        UiTest::TearDown();
    }
    // Writes an opaque solid rectangle. An ASSERT failure inside this void helper returns only
    // from the helper.
    void Png(const std::string& rel, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        ASSERT_TRUE(plat::SavePNG(base + rel, px, w, h, 5));
    }
    // Writes the script as gui/sub/<name> and loads it.
    TGuiPtr Load(const std::string& text, const std::string& name = "test.gui") {
        // The script is written under gui/sub/ so that its relative paths resolve from that
        // folder.
        dir.write("gui/sub/" + name, text);
        return LoadGui(base + "sub/" + name);
    }
    // Loads with the debug output captured.
    TGuiPtr LoadCapturing(const std::string& text, std::string& log) {
        // Parse errors go to stderr, so they are captured around the load only.
        testing::internal::CaptureStderr();
        auto g = Load(text);
        log = testing::internal::GetCapturedStderr();
        return g;
    }
    // This sets the mouse state directly, bypassing queued input. "held" is the button being down
    // and "pressed" is the frame the press began.
    void PointAt(float x, float y, int held = 0, int pressed = 0) {
        Mouse->x = x;
        Mouse->y = y;
        Mouse->leftHolded = held;
        Mouse->leftPressed = pressed;
    }

    TempDir dir;
    std::string base;
};

// ---------------------------------------------------------------- tokens

TEST_F(GuiScriptTest, TokensSplitOnSpacesLineFeedsAndSemicolonsAndKeepQuotedSpaces) {
    // Each case lists the expected tokens and the line on which each token starts.
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
        std::vector<int> lines;
    };
    // Quotes keep spaces, semicolons and line feeds inside one token, and that token is tagged
    // with its opening line. A carriage return before a line feed leaves no token.
    const Case cases[] = {
        {"A B;C\nD", {"A", "B", "C", "D"}, {1, 1, 1, 2}},
        {"X = \"430 347\"\n\tY = 2", {"X", "=", "430 347", "Y", "=", "2"}, {1, 1, 1, 2, 2, 2}},
        {"  ;;\n\n  Z\r\n", {"Z"}, {3}},
        {"\"a;b\nc\" d", {"a;b\nc", "d"}, {1, 2}},
        // An unclosed quote swallows the rest into a token that is never added.
        {"K = \"never closed\nOBJECT A { }", {"K", "="}, {1, 1}},
    };
    // A fresh TGui for each case keeps tokens from earlier cases out of the result.
    for (const auto& c : cases) {
        TGui g;
        g.parseTokens(c.text);
        std::vector<std::string> got;
        std::vector<int> lines;
        for (const auto& t : g.tokens) {
            got.push_back(t.txt);
            lines.push_back(t.line);
        }
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// ---------------------------------------------------------------- reading

TEST_F(GuiScriptTest, ScriptWithEveryStatementLoadsToTheExpectedObjects) {
    // start() is run after loading. It stores "21-ok" in the global started, and the test reads
    // that back at the end.
    dir.write("gui/sub/start.lua", "function start()\n  started = string.format('%d-%s', 3 * 7, 'ok')\nend\n");
    // A font is written as path|size, here size 20.
    const std::string font = std::string(kTestFontPath) + "|20";
    auto g = Load(std::string(R"(
PROPCLASS hot {
    RGB = "10 20"
    ALPHA = 0.5
    POSITION = "999 999"
    TXT = "from class"
}
PROPCLASS press { SCALE = "0.5 0.25" }
OBJECT base {
    POSITION = "100 200 500 500"
    ADDDIM = "5 -5"
    GFX = "red.png"
    ALPHA = 0.75
    SCALE = "2"
    TXT = "[../../txt/labels.txt|2]"
    TEXTALPHA = 0.5
    TEXTSHADOW = "2 3 0.4"
    TEXTSCALE = "1.5 1.25"
    TEXTRGB = "1 2 3"
    FONT = ")") + "../../../../../.." + font + R"("
    TEXTOUTLINE = "7 8 9"
    TEXTADDDIM = "4 6"
    LUAONCLICK = onBase
    LUAONOVER = overBase
    STEPDELTA = 0.1
    RGB = "200 100 50"
    PROPCLASS = hot
    ALPHA = 0.25
    OVER { GFX = "green.png" }
    CLICK = press
    UNACTIVE { PROPCLASS = hot; TXT = "own" }
    WHATEVER = ignored
}
OBJECT label { POSITION = "10 20"; TXT = "Hello" }
OBJECT left { GFX = "blue.png"; PINTO = base; ALIGN = LEFT; ADDDIM = "1 2" }
OBJECT right { GFX = "blue.png"; PINTO = BASE; ALIGN = right }
OBJECT up { GFX = "blue.png"; PINTO = base; ALIGN = UP }
OBJECT down { GFX = "blue.png"; PINTO = base; ALIGN = DOWN }
OBJECT follower { GFX = "blue.png"; PINTO = base; POSITION = "3 4" }
LUASCRIPT start.lua
stray tokens are skipped
)");
    // The PROPCLASS blocks do not become objects. Objects keep file order, and their ids are
    // stored upper-cased.
    ASSERT_EQ(g->objects.size(), 7u);
    std::vector<std::string> ids;
    for (const auto& o : g->objects) ids.push_back(o->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"BASE", "LABEL", "LEFT", "RIGHT", "UP", "DOWN", "FOLLOWER"}));
    ASSERT_EQ(g->propClasses.size(), 2u);

    // GetObject matches ids case-insensitively, so "Base" finds BASE.
    auto baseObj = g->GetObject("Base");
    ASSERT_TRUE(baseObj);
    const TProperties& s = *baseObj->standardProps;
    EXPECT_EQ(s.action, GuiStandard);
    EXPECT_FLOAT_EQ(s.dim->x, 100);
    EXPECT_FLOAT_EQ(s.dim->w, 500);
    EXPECT_FLOAT_EQ(s.addDim->y, -5);
    // ALPHA 0.75 comes first, then the class's 0.5, then 0.25. The last assignment wins.
    EXPECT_FLOAT_EQ(s.alpha->a, 0.25f);           // set after the class: overrides it
    // A one-number SCALE is not taken as a scale of 2.
    EXPECT_FALSE(s.scale.has_value() && s.scale->sx == 2) << "SCALE needs two numbers";
    // The RGB set before PROPCLASS survives, so the class fills only fields still unset at that
    // point, while later statements overwrite it.
    EXPECT_FLOAT_EQ(s.rgb->g, 100);               // set before the class: wins over it
    // The reference "../../txt/labels.txt" resolves relative to gui/sub/, the script's own folder.
    EXPECT_EQ(s.txt, "First line");               // reference relative to the script's folder
    EXPECT_FLOAT_EQ(s.tAlpha->a, 0.5f);
    EXPECT_FLOAT_EQ(s.tShadow->y, 3);
    EXPECT_FLOAT_EQ(s.tShadow->a, 0.4f);
    EXPECT_FLOAT_EQ(s.tScale->sy, 1.25f);
    EXPECT_FLOAT_EQ(s.tRgb->b, 3);
    ASSERT_TRUE(s.font.has_value());
    EXPECT_TRUE(*s.font);
    EXPECT_FLOAT_EQ(s.outRgb->r, 7);
    EXPECT_FLOAT_EQ(s.textAddDim->y, 6);
    EXPECT_EQ(s.onClick, "onBase");
    EXPECT_EQ(s.onOver, "overBase");
    EXPECT_FLOAT_EQ(baseObj->stepDelta, 0.1f);
    // The standard look gets a scale of 1 when no valid SCALE was given.
    EXPECT_EQ(s.scale->sx, 1) << "the standard look is completed with scale 1";

    // There are four looks: standard, OVER, CLICK and UNACTIVE.
    ASSERT_EQ(baseObj->properties.size(), 4u);
    ASSERT_TRUE(baseObj->GetPropertiesByAction(GuiOver)->img);
    EXPECT_FLOAT_EQ(ImgWidth(baseObj->GetPropertiesByAction(GuiOver)->img), 20);
    auto click = baseObj->GetPropertiesByAction(GuiClick);
    ASSERT_TRUE(click);
    EXPECT_FLOAT_EQ(click->scale->sy, 0.25f);
    auto un = baseObj->GetPropertiesByAction(GuiUnactive);
    ASSERT_TRUE(un);
    EXPECT_EQ(un->txt, "own");
    EXPECT_FLOAT_EQ(un->rgb->g, 20);
    // The class's RGB "10 20" has no blue, and the missing channel reads as 255.
    EXPECT_FLOAT_EQ(un->rgb->b, 255);              // missing channel
    // The class's POSITION is ignored wherever the class is applied.
    EXPECT_FALSE(un->dim.has_value()) << "a class never gives a position";

    // The picture decides the size, whatever POSITION says.
    EXPECT_FLOAT_EQ(baseObj->dim.w, 20);
    EXPECT_FLOAT_EQ(baseObj->dim.h, 10);
    EXPECT_FLOAT_EQ(baseObj->dim.x, 105);
    EXPECT_FLOAT_EQ(baseObj->dim.y, 195);
    EXPECT_FLOAT_EQ(baseObj->dim.cx, 115);
    EXPECT_FLOAT_EQ(baseObj->dim.cy, 200);

    // Without a picture, the text in its font.
    auto label = g->GetObject("label");
    // A null font means the default font, and its height sets the label's height.
    EXPECT_FLOAT_EQ(label->dim.w, TextWidthIn(nullptr, "Hello"));
    EXPECT_FLOAT_EQ(label->dim.h, plat::FontHeight(plat::DefaultFont()));

    // Pinned objects: ALIGN against the target's rectangle, then ADDDIM.
    struct Pin {
        const char* id;
        float x, y;
    };
    // The base rectangle is x 105, y 195, 20x10, and blue is 30x30. "right" ends at base's right
    // edge: 125-30. "down" ends at base's bottom: 205-30. "follower" is its POSITION plus base's
    // POSITION plus base's ADDDIM: 3+100+5 and 4+200-5.
    for (const Pin& p : {Pin{"left", 105 + 1, 195 - 10 + 2}, Pin{"right", 125 - 30, 185}, Pin{"up", 100, 195},
                         Pin{"down", 100, 205 - 30}, Pin{"follower", 3 + 100 + 5, 4 + 200 - 5}}) {
        auto o = g->GetObject(p.id);
        EXPECT_FLOAT_EQ(o->dim.x, p.x) << p.id;
        EXPECT_FLOAT_EQ(o->dim.y, p.y) << p.id;
        EXPECT_EQ(o->pinTo.lock(), baseObj) << p.id;
    }
    // Every object pinned to the base is also listed among its children, five in all.
    EXPECT_EQ(baseObj->objects.size(), 5u);

    // LUASCRIPT loaded start.lua and ran start(), and the state is kept for later queries.
    ASSERT_TRUE(g->luaObject);
    EXPECT_EQ(g->luaObject->globalAsString("started"), "21-ok");
}

TEST_F(GuiScriptTest, SyntaxErrorsAreReportedAndOnlyTheBrokenStatementIsDropped) {
    struct Case {
        std::string script;
        std::string message;
        bool nextLoads;   // a statement follows that must still load
    };
    // Two hundred nested unnamed blocks go past the nesting limit, and the closing braces never
    // come.
    std::string deep = "OBJECT A { ALPHA = 1 ";
    for (int i = 0; i < 200; i++) deep += "X { ";
    // Each case pairs a broken script with its expected message, and says whether a statement
    // appended after it must still load.
    const Case cases[] = {
        {"OBJECT A { POSITION 1 }", "ERROR: Expected '=' or '{' but 1 found in line 1!", true},
        {"OBJECT A { }", "ERROR: No data for object 'A'!", true},
        {"OBJECT A { OVER { ALPHA = 1 } }", "ERROR: No standard properties for object 'A'!", true},
        {"OBJECT A ALPHA = 1 }", "ERROR: Expected '{' but ALPHA found in line 1!", true},
        {"PROPCLASS p {\n ALPHA 1 }", "ERROR: Expected '=' or '{' but 1 found in line 2!", true},
        {"OBJECT A { PROPCLASS = nowhere }", "ERROR: Couldn't find properties class 'nowhere'!", true},
        {"OBJECT A { ALPHA = 1; OVER = nowhere }", "ERROR: Couldn't find properties class 'nowhere'!", true},
        {"OBJECT A { ALPHA = 1; PINTO = nobody }", "ERROR: Couldn't find object 'NOBODY' to pin 'A' to!", true},
        {"OBJECT A { ALPHA = 1; PINTO = B }\nOBJECT B { ALPHA = 1; PINTO = A }", "is pinned to itself", true},
        {"OBJECT A { FONT = \"x.ttf\" }", "ERROR: Bad font 'x.ttf'", true},
        {deep, "ERROR: Blocks nested too deeply", true},
        // The file ends inside a look.
        {"OBJECT A {\n OVER {\n ALPHA = 1", "ERROR: Not enough tokens in line 2!", false},
        {"OBJECT A { ALPHA =", "ERROR: Not enough tokens in line 1!", false},
    };
    // This object is appended after each case that continues, to prove the parser recovers.
    const std::string good = "\nOBJECT GOOD { POSITION = \"1 2\" }\n";
    for (const auto& c : cases) {
        std::string log;
        auto g = LoadCapturing(c.nextLoads ? c.script + good : c.script, log);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.script << "\n--- got:\n" << log;
        if (c.nextLoads) {
            EXPECT_TRUE(g->GetObject("GOOD")) << "the next statement still loads after: " << c.script;
        }
        // Parse errors (missing data, unexpected tokens, running out of tokens, deep nesting) drop
        // object A. Failed lookups of a class, pin target or font are only reported.
        if (c.message.find("No ") != std::string::npos || c.message.find("Expected") != std::string::npos ||
            c.message.find("tokens") != std::string::npos || c.message.find("deeply") != std::string::npos) {
            EXPECT_FALSE(g->GetObject("A")) << "the broken statement is dropped: " << c.script;
        }
    }
    // The script ends inside a statement: reported, nothing created, no crash.
    std::string log;
    // A lone OBJECT keyword runs out of tokens before its name.
    auto g = LoadCapturing("OBJECT", log);
    EXPECT_NE(log.find("ERROR: Not enough tokens in object declaration!"), std::string::npos);
    EXPECT_TRUE(g->objects.empty());
    g = LoadCapturing("", log);
    EXPECT_TRUE(g->objects.empty());
    testing::internal::CaptureStderr();
    // A file that cannot be read still yields an empty GUI rather than null.
    g = LoadGui(base + "sub/missing.gui");
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR: Couldn't read GUI script"), std::string::npos);
    EXPECT_TRUE(g->objects.empty());
}

// #LANG# in the path becomes the language folder, "en" here.
TEST_F(GuiScriptTest, LangCodeInThePathAndAScriptThatEndsWithLuascript) {
    dir.write("gui/en/x.gui", "OBJECT A { POSITION = 1 }\nLUASCRIPT start.lua");
    dir.write("gui/en/start.lua", "function start() error('must not run') end");
    testing::internal::CaptureStderr();
    auto g = LoadGui(base + "#LANG#/x.gui");
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(g->objects.size(), 1u);
    // LUASCRIPT as the very last token has no name after it, so no script runs, and the error
    // inside start() never appears.
    EXPECT_FALSE(g->luaObject) << "a LUASCRIPT that ends the file is not run";
    EXPECT_EQ(log.find("must not run"), std::string::npos);
}

// ---------------------------------------------------------------- update

TEST_F(GuiScriptTest, HoverEasesInBySineOverTenFramesAtStepDeltaOneTenth) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png; STEPDELTA = 0.1; OVER { GFX = green.png } }");
    auto a = g->GetObject("A");
    // The point (110,105) lies inside A, which spans 100..120 by 100..110.
    PointAt(110, 105);
    std::vector<float> eased;
    for (int f = 0; f < 12; f++) {
        g->update();
        eased.push_back(a->stepPer);
    }
    EXPECT_EQ(g->over, a);
    EXPECT_EQ(a->docProps, a->GetPropertiesByAction(GuiOver));
    // Each update adds 0.1 to the linear progress, and stepPer is sin(progress*pi/2). After frame
    // f that is sin((f+1)*0.1*pi/2).
    for (int f = 0; f < 9; f++) EXPECT_NEAR(eased[size_t(f)], std::sin((f + 1) * 0.1 * M_PI / 2), 1e-4) << f;
    EXPECT_LT(eased[8], 1) << "not there after nine frames";
    // The tenth update reaches exactly 1, so the progress is clamped rather than left just short.
    EXPECT_FLOAT_EQ(eased[9], 1);
    EXPECT_FLOAT_EQ(a->per, 1);

    // Leaving eases back out; the target look is dropped once back at 0.
    PointAt(0, 0);
    for (int f = 0; f < 9; f++) g->update();
    EXPECT_TRUE(a->docProps);
    g->update();
    // Ten float steps of 0.1 may leave a tiny remainder, so an eleventh update is allowed before
    // checking for 0.
    g->update();   // ten steps of 0.1 in floats may leave a sliver for an eleventh
    EXPECT_FLOAT_EQ(a->per, 0);
    EXPECT_FALSE(a->docProps);
    EXPECT_FALSE(g->over);
}

// A click is reported once: either on release over the object, or when the pointer leaves it with
// the button still down.
TEST_F(GuiScriptTest, ClicksCountOnReleaseOrWhenLeavingWithTheButtonDown) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png; CLICK { ALPHA = 0.5 } }");
    auto a = g->GetObject("A");
    // Press, release over it: one click, on the release.
    PointAt(110, 105, 1, 1);
    g->update();
    EXPECT_FALSE(g->click);
    EXPECT_EQ(a->docProps, a->GetPropertiesByAction(GuiClick));
    PointAt(110, 105, 0, 0);
    g->update();
    // The click appears on the release frame and clears on the next update.
    EXPECT_EQ(g->click, a);
    EXPECT_TRUE(g->clickedItem("a"));
    g->update();
    EXPECT_FALSE(g->click);

    // Press, move off, release elsewhere: one click, when the pointer leaves.
    PointAt(110, 105, 1, 1);
    g->update();
    // Still held, but not a new press: leaving the object reports the click right away.
    PointAt(300, 300, 1, 0);
    g->update();
    EXPECT_EQ(g->click, a);
    PointAt(300, 300, 0, 0);
    g->update();
    EXPECT_FALSE(g->click);
}

// Inactive objects show their UNACTIVE look and never set over or click.
TEST_F(GuiScriptTest, InactiveObjectsShowTheirUnactiveLookAndNeverReport) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png; UNACTIVE { GFX = green.png } }\n"
                  "OBJECT B { POSITION = \"100 100\"; GFX = red.png }");
    auto a = g->GetObject("A");
    // SetState(1, 0) makes B inactive, as the actProps check on A below shows.
    g->GetObject("B")->SetState(1, 0);
    a->SetState(1, 0);
    PointAt(110, 105, 1, 1);
    g->update();
    PointAt(110, 105, 0, 0);
    g->update();
    EXPECT_FALSE(g->over);
    EXPECT_FALSE(g->click);
    EXPECT_EQ(a->actProps, a->GetPropertiesByAction(GuiUnactive));
    EXPECT_EQ(g->GetObject("B")->actProps, g->GetObject("B")->standardProps);

    plat::Cls();
    g->draw();
    plat::Flip();
    Rgb px = PixelAt(100, 100);
    // B covers the same spot, is drawn after A, and has no UNACTIVE picture, so red shows and
    // green is 0.
    EXPECT_EQ(px.g, 0) << "B (drawn last) is on top";
    g->GetObject("B")->SetState(0, 0);
    plat::Cls();
    g->draw();
    plat::Flip();
    px = PixelAt(100, 100);
    // With B no longer drawn over it, A's green UNACTIVE picture shows with no fade-in.
    EXPECT_EQ(px.g, 255) << "A shows its UNACTIVE picture at once";
    EXPECT_EQ(px.r, 0);
}

// When objects overlap, only the last one in file order reports hover and click.
TEST_F(GuiScriptTest, OverlappingObjectsReportOnlyTheLastInFileOrder) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png }\n"
                  "OBJECT B { POSITION = \"105 100\"; GFX = red.png }\n"
                  "OBJECT C { POSITION = \"500 500\"; GFX = red.png }");
    PointAt(110, 105, 1, 1);
    g->update();
    PointAt(110, 105);
    g->update();
    EXPECT_TRUE(g->overItem("b"));
    EXPECT_FALSE(g->overItem("A"));
    EXPECT_TRUE(g->clickedItem("B"));
    EXPECT_FALSE(g->clickedItem("A"));
    // A still records the click itself. It is only the GUI-level report that prefers B.
    EXPECT_TRUE(g->GetObject("A")->clicked) << "A itself saw the click";
    // A hidden GUI is frozen.
    g->hide();
    PointAt(510, 505);
    g->update();
    EXPECT_TRUE(g->overItem("B"));
}

// ---------------------------------------------------------------- drawing and sliding

TEST_F(GuiScriptTest, DrawsTheCurrentLookAndCrossFadesToATargetPicture) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png; STEPDELTA = 0.5; OVER { GFX = green.png } }\n"
                  "OBJECT S { POSITION = \"300 300\"; GFX = red.png; STEPDELTA = 1; CLICK { SCALE = \"3 3\" } }");
    auto draw = [&] {
        plat::Cls();
        g->draw();
        plat::Flip();
    };
    draw();
    EXPECT_EQ(PixelAt(110, 105).r, 255);
    EXPECT_EQ(PixelAt(110, 105).g, 0);

    PointAt(110, 105);
    // At STEPDELTA 0.5 one update gives sin(45 degrees), about 0.707. Green is drawn at that alpha
    // over red, leaving about 75 of red.
    g->update();   // per 0.5: the green picture at alpha sin(45 deg) over red
    draw();
    Rgb half = PixelAt(110, 105);
    EXPECT_NEAR(half.g, 255 * std::sin(M_PI / 4), 4);
    EXPECT_NEAR(half.r, 255 * (1 - std::sin(M_PI / 4)), 4);
    g->update();
    draw();
    EXPECT_EQ(PixelAt(110, 105).g, 255);

    // A target without its own picture scales the current one instead.
    EXPECT_EQ(PixelAt(300 + 10 - 25, 305).r, 0);
    PointAt(310, 305, 1, 1);
    g->update();
    draw();
    EXPECT_EQ(PixelAt(300 + 10 - 25, 305).r, 255) << "three times as wide about its centre";

    // A GUI alpha of 0 hides everything.
    g->setGuiAlpha(0);
    draw();
    EXPECT_EQ(PixelAt(110, 105).g, 0);
}

// VectorMe places objects at the remembered centre plus the offset times (1 - progress).
TEST_F(GuiScriptTest, VectorMeSlidesFromAnOffsetToTheRememberedCentre) {
    auto g = Load("OBJECT A { POSITION = \"100 100\"; GFX = red.png }");
    auto a = g->GetObject("A");
    // At progress 0 the object is a full 680 below, at 0.5 it is 340 below, and at 1 it is home at
    // (110,105).
    g->VectorMe(0, 680, 0);
    EXPECT_FLOAT_EQ(a->dim.cy, 105 + 680);
    g->VectorMe(0, 680, 0.5f);
    EXPECT_FLOAT_EQ(a->dim.cy, 105 + 340);
    g->VectorMe(0, 680, 1);
    EXPECT_FLOAT_EQ(a->dim.cx, 110);
    EXPECT_FLOAT_EQ(a->dim.cy, 105);
    EXPECT_FLOAT_EQ(a->dim.y, 100) << "the hit rectangle moves along";
}

// GetClose returns a colour near the original, clamped to 0..255 and made of whole numbers.
TEST(GuiValueTypes, GetCloseStaysWithinSpreadAndChannelRange) {
    plat::headless::Init();
    // A fixed seed makes the 200 random draws the same on every run.
    plat::SeedRnd(7);
    TRGB c{250, 3, 128};
    for (int i = 0; i < 200; i++) {
        // With a spread of 10, r 250 stays in 240..255 and g 3 stays in 0..13, because of the
        // clamp.
        TRGB d = c.GetClose(10);
        EXPECT_LE(d.r, 255);
        EXPECT_GE(d.r, 240);
        EXPECT_GE(d.g, 0);
        EXPECT_LE(d.g, 13);
        EXPECT_NEAR(d.b, 128, 10);
        EXPECT_EQ(d.b, std::trunc(d.b));
    }
    // Red goes 0 + 0.25*100 = 25 and blue goes 200 + 0.25*(0-200) = 150.
    TRGB m = LerpRGB(TRGB{0, 100, 200}, TRGB{100, 100, 0}, 0.25f);
    EXPECT_FLOAT_EQ(m.r, 25);
    EXPECT_FLOAT_EQ(m.b, 150);
    plat::ShutdownBackend();
}

// ---------------------------------------------------------------- Lua sandbox

// A script that tries to reach outside: it must fail with the file and line
// on the debug output, leave the machine alone, and not stop the GUI loading.
TEST_F(GuiScriptTest, LuaScriptsCannotReachTheMachineAndFailWithFileAndLine) {
    // The test checks that "victim" still exists and that "made" never appears after each script.
    const std::string victim = dir.write("victim.txt", "keep me");
    const std::string made = dir.file("made.txt");
    struct Case {
        std::string body;    // line 2 of the script
        std::string expect;  // in the debug line
    };
    // Each body tries one escape or exhausting trick, paired with the text its error must contain.
    const Case cases[] = {
        {"os.execute('touch " + made + "')", "global 'os'"},
        {"io.open('" + made + "', 'w'):write('x')", "global 'io'"},
        {"os.remove('" + victim + "')", "global 'os'"},
        {"dofile('" + victim + "')", "global 'dofile'"},
        {"loadfile('" + victim + "')()", "global 'loadfile'"},
        {"require('io')", "global 'require'"},
        {"loadstring('return 1')()", "global 'loadstring'"},
        {"load(function() return nil end)", "global 'load'"},
        {"setfenv(1, {})", "global 'setfenv'"},
        {"getfenv(0).x = 1", "global 'getfenv'"},
        {"debug.getinfo(1)", "global 'debug'"},
        {"package.loadlib('libc.so.6', 'system')", "global 'package'"},
        {"collectgarbage('stop')", "global 'collectgarbage'"},
        {"coroutine.create(print)", "global 'coroutine'"},
        {"string.dump(start)", "field 'dump'"},
        {"math.randomseed(1)", "field 'randomseed'"},
        {"while true do end", "ran too long"},
        {"while true do pcall(function() while true do end end) end", "ran too long"},
        {"local s = string.rep('', 1e12)", "string.rep result too large"},
        {"local s = ('a'):rep(20000); s:find('.-.-.-.-b')", "ran too long"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", "memory"},
    };
    for (const auto& c : cases) {
        const std::string luaPath = base + "sub/evil.lua";
        dir.write("gui/sub/evil.lua", "function start()\n  " + c.body + "\nend\n");
        std::string log;
        // LUASCRIPT comes before the object, so a failing script must not stop the parsing that
        // follows.
        auto g = LoadCapturing("LUASCRIPT evil.lua\nOBJECT A { POSITION = \"1 2\" }", log);
        EXPECT_NE(log.find("ERROR: LUASCRIPT '" + luaPath + "' failed: "), std::string::npos) << c.body << log;
        EXPECT_NE(log.find(c.expect), std::string::npos) << c.body << "\n" << log;
        // A memory failure carries no file-and-line location, so that check is skipped for it.
        if (c.expect != "memory") {
            EXPECT_NE(log.find("evil.lua:2:"), std::string::npos) << "file and line for: " << c.body << "\n" << log;
        }
        EXPECT_TRUE(g->GetObject("A")) << "the GUI goes on after: " << c.body;
        // After a failure the Lua state is discarded rather than kept half-run.
        EXPECT_FALSE(g->luaObject) << "a failed script's state is dropped";
        EXPECT_FALSE(std::filesystem::exists(made)) << c.body;
        EXPECT_TRUE(std::filesystem::exists(victim)) << c.body;
    }
}

// The sandbox still offers the table, math, string, select, pcall, error and print functions.
TEST(LuaSandbox, WhatAGuiScriptNeedsStillWorks) {
    TLuaScript s("ok.lua");
    ASSERT_TRUE(s.load(R"(
        local t = {}
        for i = 1, 5 do table.insert(t, i * i) end
        function start()
            result = table.concat(t, ",") .. "|" .. math.floor(7.9) .. "|" .. ("x"):rep(3) ..
                     "|" .. select('#', 1, 2) .. "|" .. tostring(pcall(error, "caught")) ..
                     "|" .. string.gsub("a-b", "%-", "+")
            print("hello", 1, nil, true, t)
        end
    )")) << s.lastError();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.call("start")) << s.lastError();
    std::string log = testing::internal::GetCapturedStderr();
    // The result joins the squares 1..25, floor(7.9) = 7, "xxx", the argument count 2, pcall's
    // false, and gsub's first result "a+b".
    EXPECT_EQ(s.globalAsString("result"), "1,4,9,16,25|7|xxx|2|false|a+b");
    // print writes to stderr with the prefix "lua: ", separating values by tabs.
    EXPECT_NE(log.find("lua: hello\t1\tnil\ttrue\ttable"), std::string::npos) << log;
    // A call after a stopped endless loop starts with a fresh budget.
    ASSERT_TRUE(s.load("function spin() while true do end end"));
    // spin is stopped. The next call gets a fresh budget, so start succeeds.
    EXPECT_FALSE(s.call("spin"));
    EXPECT_TRUE(s.call("start")) << s.lastError();
}

// Scripts that spend their time where the instruction count cannot see it,
// or that try to outlive the stop in their own error handlers: each is
// stopped within a second, with a message naming the script.
TEST(LuaSandbox, EveryWayOfRunningLongIsStoppedWithinASecond) {
    // These loops run inside C library calls or error handlers, out of reach of a plain
    // instruction count.
    const char* cases[] = {
        // Lua runs xpcall's handler with the count hook off.
        "xpcall(function() while true do end end, function() while true do end end)",
        "while true do xpcall(function() while true do end end, function(e) return e end) end",
        "while true do pcall(function() while true do end end) end",
        // Caught, and the function returns at once: still a stop.
        "return pcall(function() while true do end end)",
        // Work inside the string library's C loops.
        "local s = ('a'):rep(40000); s:find('.-b')",
        "for i = 1, 2000 do local s = ('x'):rep(1e6) end",
        "local s = ('a'):rep(30000); s:gsub('(a*)%1b', '')",
        "local s = ('a'):rep(2e6); while true do s:upper() end",
        // ... and the table library's.
        "local t = {} for i = 1, 200000 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
    };
    for (const char* body : cases) {
        TLuaScript s("gui/slow.lua");
        ASSERT_TRUE(s.load(std::string("function start()\n  ") + body + "\nend\n")) << s.lastError();
        // Wall-clock time is measured, because these cases slip past instruction counting.
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(s.call("start")) << body;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(ms, 1000) << body;
        EXPECT_NE(s.lastError().find("gui/slow.lua:2: stopped"), std::string::npos) << body << ": " << s.lastError();
    }
}

// A precompiled chunk is refused, and its error mentions "precompiled".
TEST(LuaSandbox, RefusesBytecodeSyntaxErrorsAndMissingStart) {
    TLuaScript bytecode("b.lua");
    EXPECT_FALSE(bytecode.load(std::string("\x1bLua\x51\x00", 6) + "junk"));
    EXPECT_NE(bytecode.lastError().find("precompiled"), std::string::npos);

    TLuaScript syntax("s.lua");
    EXPECT_FALSE(syntax.load("x = 1\nfunction start( end"));
    // A syntax error reports the chunk name together with the failing line.
    EXPECT_NE(syntax.lastError().find("s.lua:2:"), std::string::npos) << syntax.lastError();

    TLuaScript noStart("n.lua");
    ASSERT_TRUE(noStart.load("x = 1"));
    EXPECT_FALSE(noStart.call("start"));
    EXPECT_NE(noStart.lastError().find("no function 'start'"), std::string::npos);

    // A metatable on the globals cannot turn the lookup of start into a hang.
    TLuaScript trap("t.lua");
    // An __index function on the globals that never returns makes looking up start hang. It must
    // still end with "ran too long".
    ASSERT_TRUE(trap.load("setmetatable(_G, {__index = function() while true do end end})"));
    EXPECT_FALSE(trap.call("start"));
    EXPECT_NE(trap.lastError().find("ran too long"), std::string::npos) << trap.lastError();
}

}  // namespace
