// Text layout: wrapping, alignment and measuring against where the ink lands.
#include <vector>

#include "ui/text.h"
#include "ui_support.h"

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font = GetFont(kTestFontPath, 20);
        ASSERT_TRUE(font);
        plat::SetFont(font);
    }
    // Where the ink of `s` begins and ends relative to its drawing x.
    InkSpan InkOffsets(const std::string& s) {
        plat::Cls();
        plat::DrawText(s, 100, 600);
        plat::Flip();
        InkSpan i = InkIn(600, 640);
        return {i.left - 100, i.right - 100};
    }
    plat::Font font;
};

TEST_F(TextTest, FontCacheSharesFontsByPathAndSize) {
    size_t before = FontCache().size();
    std::string upper = kTestFontPath;
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The file name differs in case only: the same cached font, no second load.
    EXPECT_EQ(GetFont(upper, 20), font);
    auto f32 = GetFont(kTestFontPath, 32);
    EXPECT_NE(f32, font);
    EXPECT_GT(plat::FontHeight(f32), plat::FontHeight(font));
    EXPECT_EQ(GetFont(kTestFontPath, 32), f32);
    EXPECT_FALSE(GetFont("no/such/font.ttf", 20));
    EXPECT_FALSE(GetFont("no/such/font.ttf", 20));
    EXPECT_LE(FontCache().size(), before + 2);   // the missing one is remembered once
}

TEST_F(TextTest, FormatTextWrapTable) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const int two = CeilWidth("one two");
    const Case cases[] = {
        {"one two", two, {"one two"}},
        {"one two", 0, {"one", "two"}},
        {"one two three", two, {"one two", "three"}},
        {"one two three", two - 1, {"one", "two", "three"}},
        // A word wider than the width is a line of its own, wherever it stands.
        {"a extraordinarily b", CeilWidth("a b"), {"a", "extraordinarily", "b"}},
        {"extraordinarily a b", CeilWidth("a b"), {"extraordinarily", "a b"}},
        // The first word coming back later stays where it is.
        {"go to go", CeilWidth("go to"), {"go to", "go"}},
        // Two spaces make an empty word, which keeps its place.
        {"two  spaces", 1000, {"two  spaces"}},
    };
    for (const auto& c : cases) {
        auto ft = FormatText(c.text, font, c.width, 3);
        EXPECT_EQ(ft->texts, c.lines) << c.text << " / " << c.width;
        EXPECT_EQ(ft->lines, int(c.lines.size())) << c.text;
        EXPECT_EQ(ft->OneHeight, int(plat::FontHeight(font)) + 3);
        EXPECT_EQ(ft->Height, ft->lines * ft->OneHeight);
        EXPECT_EQ(ft->Width, c.width);
        EXPECT_EQ(ft->font, font);
    }
    auto empty = FormatText("", font, 200);
    EXPECT_EQ(empty->texts, std::vector<std::string>{""});
    EXPECT_EQ(empty->lines, 1);
    EXPECT_EQ(empty->OneHeight, 0);
    EXPECT_EQ(empty->Height, 0);
    EXPECT_FALSE(empty->font);
    // Laying out at load time leaves the caller's font alone.
    auto other = GetFont(kTestFontPath, 32);
    plat::SetFont(other);
    FormatText("one two", font, 10);
    EXPECT_EQ(plat::GetFont(), other);
}

TEST_F(TextTest, FormatedTextAlignmentsLandWhereMeasured) {
    const InkSpan hh = InkOffsets("HH");
    ASSERT_GE(hh.left, 0);
    const int width = CeilWidth("HH HH HH") + 5;
    auto ft = FormatText("HH HH HH HH", font, width);
    ASSERT_EQ(ft->texts, (std::vector<std::string>{"HH HH HH", "HH"}));
    const float tw = plat::TextWidth("HH");
    const int x = 100, y = 100, lh = ft->OneHeight;

    struct Case { int align; float lastLineX; };
    const Case cases[] = {
        {0, float(x)},
        {1, float(x + width / 2 - int(tw) / 2)},
        {2, float(x) + width - tw},
        {3, float(x)},   // justified: the last line stays left
        {9, float(x)},
    };
    for (const auto& c : cases) {
        plat::Cls();
        plat::SetColor(255, 255, 255);
        ft->Draw(x, y, c.align);
        plat::Flip();
        InkSpan last = InkIn(y + lh, y + 2 * lh - 1);
        EXPECT_NEAR(last.left, c.lastLineX + hh.left, 1) << "align " << c.align;
        EXPECT_NEAR(last.right, c.lastLineX + hh.right, 1) << "align " << c.align;
        InkSpan first = InkIn(y, y + lh - 1);
        if (c.align == 3) {
            // Spread to exactly Width: the last word ends where a right-aligned one would.
            EXPECT_NEAR(first.left, x + hh.left, 1);
            EXPECT_NEAR(first.right, x + width - tw + hh.right, 1);
        } else if (c.align == 0) {
            EXPECT_NEAR(first.right, x + plat::TextWidth("HH HH HH") - tw + hh.right, 1);
        }
    }
}

TEST_F(TextTest, OutlinedTextDrawsBlackRimAndColouredBody) {
    auto ft = FormatText("H", font, 200);
    plat::SetColor(128, 128, 128);
    plat::DrawRect(0, 0, 1024, 768);
    ft->DrawOutLined(100.7f, 100.7f, 255, 0, 0);
    EXPECT_EQ(ft->pomY, 100);
    plat::Flip();
    int w = 0, h = 0;
    auto px = plat::headless::PresentedFrame(w, h);
    auto at = [&](int x, int y, int ch) { return px[(size_t(y) * w + x) * 4 + ch]; };
    const int row = 100 + int(plat::FontAscent(font)) - 5;   // through the middle of the H
    int red = -1;
    for (int x = 90; x < 140 && red < 0; x++)
        if (at(x, row, 0) > 200 && at(x, row, 1) < 60) red = x;
    ASSERT_GT(red, 0);
    EXPECT_LT(at(red - 1, row, 1), 100);   // the rim next to the stem is not the grey ground
    EXPECT_NEAR(at(red - 5, row, 1), 128, 2);
    int cr, cg, cb;
    plat::GetColor(cr, cg, cb);
    EXPECT_EQ(cr, 255);
    EXPECT_EQ(cg, 0);
}

TEST_F(TextTest, TextBoxWordsLinesAndCentring) {
    auto box = NewTextBox("\\3sheriff! rides  west", font, 100000);
    ASSERT_EQ(box->lines.size(), 1u);
    const auto& words = box->lines[0]->words;
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0]->t, "sheriff");   // code and last character gone
    EXPECT_EQ(words[0]->c, 3);
    EXPECT_FLOAT_EQ(words[0]->width, plat::TextWidth("sheriff"));
    EXPECT_EQ(words[1]->c, 0);
    EXPECT_EQ(words[2]->t, "");          // two spaces: an empty word
    const float space = plat::TextWidth(" ");
    EXPECT_FLOAT_EQ(box->lines[0]->width,
                    plat::TextWidth("sheriff") + plat::TextWidth("rides") + plat::TextWidth("west") + 3 * space);

    // A line takes a word while line + space + word fits, edges included.
    const float aabb = plat::TextWidth("aa") + space + plat::TextWidth("bb");
    auto wrapped = NewTextBox("aa bb cc", font, aabb);
    ASSERT_EQ(wrapped->lines.size(), 2u);
    EXPECT_EQ(wrapped->lines[0]->words.size(), 2u);
    EXPECT_EQ(wrapped->lines[1]->words[0]->t, "cc");
    auto narrower = NewTextBox("aa bb cc", font, aabb - 0.5f);
    ASSERT_EQ(narrower->lines.size(), 2u);
    EXPECT_EQ(narrower->lines[0]->words.size(), 1u);
    EXPECT_EQ(narrower->lines[1]->words.size(), 2u);
    EXPECT_FLOAT_EQ(wrapped->standardHeight,
                    plat::TextHeight("ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmnoprstuvwxyz01234556789()"));
    EXPECT_FLOAT_EQ(wrapped->height, 2 * wrapped->standardHeight);
    EXPECT_TRUE(NewTextBox("", font, 100)->lines.empty());
    EXPECT_EQ(NewTextBox("", font, 100)->height, 0);

    // The block is centred on the point; a 200 x 60 box drawn at the screen centre starts at (412, 354).
    wrapped->width = 200;
    wrapped->height = 60;
    wrapped->Draw(512, 384, 0);
    EXPECT_FLOAT_EQ(wrapped->BaseX, 412);
    EXPECT_FLOAT_EQ(wrapped->baseY, 354);
}

TEST_F(TextTest, TextBoxAlignmentsOnScreen) {
    const InkSpan hh = InkOffsets("HH");
    auto box = NewTextBox("HH", font, 300);
    const float lw = box->lines[0]->width;
    struct Case { int align; float lineX; };   // x of the line, relative to BaseX
    const Case cases[] = {{0, 0}, {1, 300 - lw}, {2, 150 - lw / 2}, {3, -1}, {7, -1}};
    for (const auto& c : cases) {
        plat::Cls();
        box->Draw(400, 300, c.align);
        plat::Flip();
        InkSpan ink = InkIn(0, 767);
        if (c.lineX < 0) {
            EXPECT_EQ(ink.left, -1) << "align " << c.align << " draws nothing";
            continue;
        }
        EXPECT_NEAR(ink.left, int(box->BaseX + c.lineX) + hh.left, 1) << "align " << c.align;
    }
}

TEST_F(TextTest, FitTextBoxPicksTheLargestFontThatFits) {
    std::vector<plat::Font> fonts;
    for (int size : {36, 28, 20, 16}) fonts.push_back(GetFont(kTestFontPath, size));
    const std::string text = "a long trail across the dry plains to the silver town by the river";
    const float at20 = NewTextBox(text, fonts[2], 300)->height;
    const float at16 = NewTextBox(text, fonts[3], 300)->height;
    ASSERT_GT(NewTextBox(text, fonts[1], 300)->height, at20);
    EXPECT_EQ(FitTextBox(text, fonts, 300, at20)->font, fonts[2]);
    EXPECT_EQ(FitTextBox(text, fonts, 300, at16 - 1)->font, fonts[3]);   // none fits: the smallest
    EXPECT_EQ(FitTextBox(text, fonts, 300, 1e6f)->font, fonts[0]);
}

TEST_F(TextTest, DrawTextAreaRowsAndHeight) {
    const int L = int(plat::TextHeight("A")) + 2;
    struct Case { const char* text; int width; int rows; };
    const Case cases[] = {
        {"one two three", CeilWidth("one two"), 2},
        {"one two three", CeilWidth("one two three"), 1},
        {"a extraordinarily b", CeilWidth("a b"), 3},   // the long word on its own row, no blank row
        {"extraordinarily", 5, 1},
        {"", 100, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DrawTextArea(c.text, -1000, -1000, float(c.width), "left", -1, font, 2), L * c.rows)
            << c.text;
    }
    // A null font keeps the current one.
    auto big = GetFont(kTestFontPath, 32);
    plat::SetFont(big);
    EXPECT_EQ(DrawTextArea("x", -1000, -1000, 100, "", -1, nullptr, 0), int(plat::FontHeight(big)));
    EXPECT_EQ(plat::GetFont(), big);
}

TEST_F(TextTest, DrawTextAreaAlignmentNames) {
    const InkSpan hh = InkOffsets("HH");
    const float tw = plat::TextWidth("HH");
    const int x = 100, y = 100;
    const float width = 300;
    struct Case { const char* name; float lineX; };
    const Case cases[] = {
        {"center ", x + width / 2 - float(int(tw) / 2)},
        {" Right", x + width - tw},
        {"", float(x)},
        {"middle", float(x)},
        {"JUSTIFY", float(x)},   // a one-line block: its last line is left-aligned
    };
    for (const auto& c : cases) {
        plat::Cls();
        DrawTextArea("HH", x, y, width, c.name, -1, font, 0);
        plat::Flip();
        InkSpan ink = InkIn(y, y + 40);
        EXPECT_NEAR(ink.left, c.lineX + hh.left, 1) << "'" << c.name << "'";
    }
    // Justified rows spread to the width; the last row stays left.
    const float w2 = float(CeilWidth("HH HH") + 5);
    plat::Cls();
    const int h = DrawTextArea("HH HH HH", x, y, w2, "justify", -1, font, 0);
    plat::Flip();
    const int L = int(plat::TextHeight("A"));
    ASSERT_EQ(h, 2 * L);
    InkSpan row0 = InkIn(y, y + L - 1), row1 = InkIn(y + L, y + 2 * L - 1);
    EXPECT_NEAR(row0.left, x + hh.left, 1);
    EXPECT_NEAR(row0.right, x + w2 - tw + hh.right, 1);
    EXPECT_NEAR(row1.left, x + hh.left, 1);
    EXPECT_NEAR(row1.right, x + hh.right, 1);
}
