/*
 * Checks how text files are loaded and split into numbered lines, how out-of-range or missing
 * lines are reported, how bracketed text references and the language and base-directory
 * placeholders resolve, and how words, booleans and blend names are parsed.
 */
#include "core/globals.h"
#include "core/textfile.h"
#include "test_support.h"

TEST(TextFile, LineCountFollowsLineFeeds) {
    TempDir d;
    // Each case gives the expected line count and the text of the last line, which is fetched by
    // its 1-based number.
    struct Case { const char* text; int lines; std::string last; };
    const Case cases[] = {
        {"one\ntwo\n", 2, "two"},
        {"one\ntwo", 2, "two"},
        {"one\n\nthree\n", 3, "three"},
        {"a\r\nb\r\n", 2, "b\r"},   // a CR stays on its line
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        // The same file name is rewritten for every case, so each load sees only that case's text.
        auto f = LoadTxtFile(d.write("t.txt", c.text));
        ASSERT_EQ(f->lines(), c.lines) << c.text;
        if (c.lines) {
            EXPECT_EQ(GetTxtLine(f, c.lines), c.last);
        }
    }
}

TEST(TextFile, OutOfRangeLinesAndMissingFile) {
    TempDir d;
    auto f = LoadTxtFile(d.write("t.txt", "first\nsecond\n"));
    EXPECT_EQ(GetTxtLine(f, 1), "first");
    // Numbering starts at 1, so 0 and negatives fall out of range just as 3 does past two lines.
    for (int n : {0, 3, -1}) EXPECT_EQ(GetTxtLine(f, n), "(BEYOND TEXT ARRAY LENGTH!)");
    // A missing file still loads as an empty, non-null text with no lines.
    auto missing = LoadTxtFile(d.file("nope.txt"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->lines(), 0);
    EXPECT_EQ(GetTxtLine(missing, 1), "(BEYOND TEXT ARRAY LENGTH!)");
}

TEST(TextFile, LanguageAndReferences) {
    TempDir d;
    d.write("txt/en/tips.txt", "zero is not a line\nsecond line\n");
    std::string base = d.str() + "/";
    EXPECT_EQ(ResolveTextRef("[txt/#LANG#/tips.txt|2]", base), "second line");
    EXPECT_EQ(ResolveTextRef("[txt/#LANG#/tips.txt|   2]", base), "second line");
    EXPECT_EQ(ResolveTextRef("[txt/#LANG#/tips.txt|9]", base), "(BEYOND TEXT ARRAY LENGTH!)");
    EXPECT_EQ(ReplaceLang("#LANG#/x/#LANG#"), "en/x/en");
    EXPECT_EQ(ReplaceBaseDir("[BDIR]gfx/a.png"), DataRoot + "gfx/a.png");
    EXPECT_TRUE(IsTextRef("[a.txt|1]"));
    EXPECT_FALSE(IsTextRef("[a|1]"));   // five characters: not a reference
}

TEST(TextFile, Splitters) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitLines("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (V{"a", "", "b"}));
    // Each single space separates: the double space gives one empty word, and the trailing space
    // adds none.
    EXPECT_EQ(SplitWords("one  two "), (V{"one", "", "two"}));
    EXPECT_EQ(SplitWords(""), V{});
}

TEST(TextFile, ParseBoolAndBlend) {
    struct Case { const char* in; int b; int blend; };
    const Case cases[] = {
        {"truE", 1, 0},
        {"FALSE", 0, 0}, {"1", 1, 1}, {"0", 0, 0}, {"2", 2, 2}, {"abc", 0, 0},
        {"lightblend", 0, 4}, {"MaskBlend", 0, 1}, {"SOLIDBLEND", 0, 2}, {"alphablend", 0, 3},
        {"shadeblend", 0, 5},
        // Far out of range: clamped, never undefined.
        {"1e30", 2147483647, 2147483647}, {"-1e30", -2147483647 - 1, -2147483647 - 1},
        {"1e400", 2147483647, 2147483647}, {"2.9", 2, 2},
    };
    // The same string goes to both parsers: numbers read as integers, truncated and clamped to the
    // int range; "true"/"false" and the blend names match in any letter case.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBool(c.in), c.b) << c.in;
        EXPECT_EQ(ParseBlend(c.in), c.blend) << c.in;
    }
}
