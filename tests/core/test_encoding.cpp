// Text encodings of files on disk and the UTF-8 helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.h"

using plat::DecodeText;
using plat::EncodeText;

namespace {

// "Aé€😀" in the encodings a data file may use.
const std::string kSampleUtf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
// The explicit length of 10 is needed because the bytes contain zeros, and a plain literal would
// end at the first one after "A". That gives five 16-bit units, low byte first: one each for A, é
// and €, and two (a surrogate pair) for the emoji.
const std::string kSampleUtf16LE = std::string("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
// Same five units with the high byte of each unit first; the explicit length again keeps the
// embedded zeros.
const std::string kSampleUtf16BE = std::string("\0A\0\xE9\x20\xAC\xD8\x3D\xDE\x00", 10);
// UTF-8 form of U+FFFD, the replacement character that decoding emits for any unit or sequence it
// cannot complete.
const std::string kFFFD = "\xEF\xBF\xBD";

}  // namespace

// The leading mark alone chooses the encoding. Without a mark every byte is one Latin-1 character,
// so the two bytes "\xC3\xA9" become two characters and four UTF-8 bytes. A mark followed by
// nothing decodes to empty text.
TEST(DecodeText, PicksTheEncodingByMark) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"empty", "", ""},
        {"no mark is Latin-1", "caf\xE9 \xFF\x80", "caf\xC3\xA9 \xC3\xBF\xC2\x80"},
        {"UTF-8 mark is dropped", "\xEF\xBB\xBF" + kSampleUtf8, kSampleUtf8},
        {"UTF-16 LE", "\xFF\xFE" + kSampleUtf16LE, kSampleUtf8},
        {"UTF-16 BE", "\xFE\xFF" + kSampleUtf16BE, kSampleUtf8},
        {"mark only", "\xFF\xFE", ""},
        {"UTF-8 bytes without mark read as Latin-1", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
        {"NUL survives", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.utf8) << c.what;
}

// In UTF-16 a lone trailing byte is dropped without a trace. A surrogate that cannot be paired
// becomes exactly one U+FFFD, whether it sits at the end, is cut mid-unit, or is followed by a
// plain unit, and that following unit still decodes normally.
TEST(DecodeText, BrokenInputDecodesWhatIsWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"odd trailing byte dropped", "\xFF\xFE" + std::string("A\0B", 3), "A"},
        {"high surrogate at the end", "\xFF\xFE" + std::string("A\0\x3D\xD8", 4), "A" + kFFFD},
        {"high surrogate cut mid-unit", "\xFF\xFE" + std::string("A\0\x3D\xD8\x00", 5),
         "A" + kFFFD},
        {"lone low surrogate", "\xFF\xFE" + std::string("\x00\xDE" "B\0", 4), kFFFD + "B"},
        {"high surrogate before a plain unit", "\xFF\xFE" + std::string("\x3D\xD8" "B\0", 4),
         kFFFD + "B"},
        {"BE odd trailing byte", "\xFE\xFF" + std::string("\0A\0", 3), "A"},
        {"invalid UTF-8 after the mark", "\xEF\xBB\xBF" "a\xFF" "b\xC3", "a" + kFFFD + "b" + kFFFD},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.utf8) << c.what;
}

// While every character is at most U+00FF the output is raw Latin-1 with no mark, so "é" is
// written as the single byte 0xE9.
TEST(EncodeText, OneBytePerCharacterWhileEverythingIsLatin1) {
    EXPECT_EQ(EncodeText(""), "");
    EXPECT_EQ(EncodeText("abc {\n"), "abc {\n");
    EXPECT_EQ(EncodeText("caf\xC3\xA9 \xC3\xBF"), "caf\xE9 \xFF");
}

// A single character above U+00FF switches the whole output, not just that character, to UTF-16 LE
// behind an FF FE mark. For example, U+0100 is written as the bytes 00 01.
TEST(EncodeText, ANonLatin1CharacterSwitchesTheWholeFileToUtf16LE) {
    // "é€😀" after "A": the € forces UTF-16, the emoji needs a surrogate pair.
    EXPECT_EQ(EncodeText(kSampleUtf8), "\xFF\xFE" + kSampleUtf16LE);
    // U+0100 is the first character that does not fit in one byte.
    EXPECT_EQ(EncodeText("x\xC4\x80"), std::string("\xFF\xFE" "x\0\x00\x01", 6));
}

// Written as one byte per character, these texts would begin with bytes that DecodeText reads as a
// mark, so they would come back as different text. The encoder must therefore fall back to UTF-16
// for them even though they fit in Latin-1.
TEST(EncodeText, OneByteTextThatLooksLikeAMarkIsWrittenAsUtf16) {
    // "ÿþ" and "ï»¿" as text: in one byte each they would be taken for a mark.
    for (std::string text : {"\xC3\xBF\xC3\xBEx", "\xC3\xBE\xC3\xBFx", "\xC3\xAF\xC2\xBB\xC2\xBFx"}) {
        std::string bytes = EncodeText(text);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        EXPECT_EQ(DecodeText(bytes), text);
    }
}

TEST(EncodeText, RoundTripsThroughDecodeText) {
    for (std::string text :
         {std::string(""), std::string("plain\r\n"), std::string("Z\xC3\xBC" "rich"), kSampleUtf8,
          std::string("\xE4\xB8\xAD\xE6\x96\x87"), std::string("a\0b", 3)}) {
        // The cases reach each writer branch: empty text, ASCII with CR LF, Latin-1, characters
        // beyond Latin-1 including a surrogate pair, and an embedded NUL that must survive both
        // directions.
        EXPECT_EQ(DecodeText(EncodeText(text)), text);
    }
}

// A stray or truncated sequence costs one U+FFFD. Overlong forms, encoded surrogates and values
// past U+10FFFF are rejected byte by byte, so "\xF4\x90\x80\x80" yields four replacements. A
// truncated lead followed by ASCII yields one replacement, and the ASCII is kept.
TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u32string cps;
    } cases[] = {
        {"valid mix", kSampleUtf8, U"A\u00E9\u20AC\U0001F600"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"truncated 3-byte at end", "a\xE2\x82", U"a\uFFFD"},
        {"truncated 3-byte before ASCII", "\xE2\x82" "b", U"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong 3-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"never-valid byte", "\xFF", U"\uFFFD"},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::Utf8ToU32(c.utf8), c.cps) << c.what;
        // Utf8Length must count exactly the code points Utf8ToU32 produces, replacements included.
        EXPECT_EQ(plat::Utf8Length(c.utf8), c.cps.size()) << c.what;
    }
}

TEST(Utf8, EncodesCodePointsAndReplacesTheImpossibleOnes) {
    EXPECT_EQ(plat::U32ToUtf8(U"A\u00E9\u20AC\U0001F600"), kSampleUtf8);
    // Surrogate values and 0x110000 have no UTF-8 form, so each is written as U+FFFD and the valid
    // 'x' after them is kept.
    std::u32string bad = {0xD800, 0xDFFF, 0x110000, 'x'};
    EXPECT_EQ(plat::U32ToUtf8(bad), kFFFD + kFFFD + kFFFD + "x");
    EXPECT_EQ(plat::Utf8Length(""), 0u);
    // The lead byte dangling at the end becomes a single replacement character.
    EXPECT_EQ(plat::SanitizeUtf8("ok\xC3"), "ok" + kFFFD);
}
