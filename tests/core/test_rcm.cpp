// The hierarchical data files and the string helpers they are built on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/rcm.h"
#include "core/strutil.h"
#include "platform/encoding.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The settings file our worked example is built on; nesting is by tabs.
const std::string kExample =
    "settings {\n"
    "\tsoundVolume = 80\n"
    "\timg = \"gfx/point.png\", \"gfx/mouse.png\"\n"
    "\tratio = 0.75\n"
    "\tlevel {\n"
    "\t\tmoves = 20, 25\n"
    "\t}\n"
    "}\n";

template <class F>
std::string DebugOutputOf(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

TRCMFilePtr Parse(const std::string& text) {
    auto f = NewRCMFile();
    f->LoadFromText(text);
    return f;
}

// A temporary folder per test, removed afterwards.
class RcmFiles : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("dustrider-rcm-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

// Deterministic bytes for the garbage tests.
std::string Garbage(std::size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (auto& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ string helpers

TEST(SplitString, Cases) {
    struct Case {
        std::string text, sep, open, close;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a::b::c", "::", "", "", {"a", "b", "c"}},
        {"1,,2", ",", "", "", {"1", "", "2"}},
        {"a,b,", ",", "", "", {"a", "b"}},
        {"", ",", "", "", {}},
        {",a", ",", "", "", {"", "a"}},
        {",", ",", "", "", {""}},
        {"a, b", ",", "", "", {"a", " b"}},
        {"a:::b", "::", "", "", {"a", ":b"}},
        {"x:", "::", "", "", {"x:"}},  // a separator that does not fit is text
        {"a==b", "=", "", "", {"a", "", "b"}},
        {"abc", "", "", "", {"abc"}},  // an empty separator never cuts
        {"\"a,b\",c", ",", "\"", "\"", {"a,b", "c"}},
        {"x [a|b] y|z", "|", "[", "]", {"x a|b y", "z"}},
        {"a]b|c", "|", "[", "]", {"ab", "c"}},          // a stray closing quote is dropped
        {"\"a,b", ",", "\"", "\"", {"a,b"}},            // an unclosed quote runs to the end
        {"\"a,b\"", ",", "\"", "", {"\"a", "b\""}},     // one quote alone means no quoting
        {"\xC2\xAB" "a,b\xC2\xBB,c", ",", "\xC2\xAB", "\xC2\xBB", {"a,b", "c"}},
        {"a\xE2\x82\xAC" "b", "\xE2\x82\xAC", "", "", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, c.sep, c.open, c.close), c.pieces)
            << "text '" << c.text << "' sep '" << c.sep << "'";
}

TEST(CaseMapping, LettersAToZAndLatin1Only) {
    EXPECT_EQ(UpperCase("abcXYZ 1_ \xC3\xA0\xC3\xA9\xC3\xBE \xC3\xB7 \xC3\xBF \xC3\x9F \xC4\x85"),
              "ABCXYZ 1_ \xC3\x80\xC3\x89\xC3\x9E \xC3\xB7 \xC3\xBF \xC3\x9F \xC4\x85");
    EXPECT_EQ(LowerCase("ABCxyz \xC3\x80\xC3\x89\xC3\x9E \xC3\x97 \xC3\x9F \xC4\x84"),
              "abcxyz \xC3\xA0\xC3\xA9\xC3\xBE \xC3\x97 \xC3\x9F \xC4\x84");
    EXPECT_TRUE(EqualsNoCase("Sound Volume", "SOUND volume"));
    EXPECT_TRUE(EqualsNoCase("caf\xC3\xA9", "CAF\xC3\x89"));
    EXPECT_FALSE(EqualsNoCase("\xC3\xB7", "\xC3\x97"));  // ÷ and × are not a letter pair
    EXPECT_FALSE(EqualsNoCase("ab", "abc"));
}

TEST(TrimCtl, RemovesEverythingUpToSpaceAtBothEnds) {
    EXPECT_EQ(TrimCtl("\t\r\n x  y \r\n"), "x  y");
    EXPECT_EQ(TrimCtl(" \t "), "");
    EXPECT_EQ(TrimCtl(std::string("\x01" "a\x1F\0", 4)), "a");
    EXPECT_EQ(TrimCtl("\xC2\xA0" "a"), "\xC2\xA0" "a");  // a no-break space is not control
    EXPECT_EQ(TRCMFile::myTrim(" 1*2* "), "1020");
}

TEST(NumberText, FormatG9) {
    EXPECT_EQ(FormatG9(1.0f), "1.00000000");
    EXPECT_EQ(FormatG9(0.5f), "0.500000000");
    EXPECT_EQ(FormatG9(0.0f), "0.00000000");
    EXPECT_EQ(FormatG9(-2.25f), "-2.25000000");
    EXPECT_EQ(FormatG9(0.1f), "0.100000001");
    EXPECT_EQ(FormatG9(1e10f), "1.00000000e+10");
    EXPECT_EQ(FormatG9(123456789.0f), "123456792.");
}

TEST(NumberText, ParseFloatPrefixReadsTheLongestNumberAtTheStart) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {" 80", 80},      {"\t 0.75", 0.75f}, {"12abc", 12},    {"1.5.3", 1.5f},
        {"-", 0},         {"abc", 0},         {"", 0},          {"1e3", 1000},
        {"1e", 1},        {"2e+", 2},         {"+5", 5},        {".5", 0.5f},
        {"-.5", -0.5f},   {"5.", 5},          {"0x10", 0},      {"- 5", 0},
        {"1,5", 1},       {"00012", 12},      {"nan", 0},       {"inf", 0},
        {"1e-999", 0},    {"1e999", FLT_MAX}, {"-1e39", -FLT_MAX},
        {"1.00000000", 1}, {"0.500000000", 0.5f},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFloatPrefix(c.text), c.value) << c.text;
}

TEST(NumberText, ParseIntPrefixAndTruncToInt) {
    EXPECT_EQ(ParseIntPrefix(" 20"), 20);
    EXPECT_EQ(ParseIntPrefix(" 2.9"), 2);
    EXPECT_EQ(ParseIntPrefix("-7x"), -7);
    EXPECT_EQ(ParseIntPrefix("+3"), 3);
    EXPECT_EQ(ParseIntPrefix("x1"), 0);
    EXPECT_EQ(ParseIntPrefix("99999999999"), INT_MAX);
    EXPECT_EQ(ParseIntPrefix("-2147483648"), INT_MIN);
    EXPECT_EQ(ParseIntPrefix("-99999999999"), INT_MIN);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e30), INT_MAX);
    EXPECT_EQ(TruncToInt(-1e30), INT_MIN);
}

// ------------------------------------------------------------------ the worked example

TEST_F(RcmFiles, WorkedExampleQueriesAndSave) {
    WriteBytes("example.txt", kExample);
    TRCMFilePtr f = LoadRCMFile(Path("example.txt"));
    EXPECT_EQ(f->_grupa->_id, "MAINGROUP");
    EXPECT_EQ(f->_path, Path("example.txt"));
    EXPECT_TRUE(fs::path(f->_realPath).is_absolute());

    EXPECT_EQ(f->getFloat("settings::soundVolume", 0, 0), 80.0f);
    EXPECT_EQ(f->getString("settings::img", 1), "gfx/mouse.png");
    EXPECT_EQ(f->getString("settings::img", 0), "gfx/point.png");
    EXPECT_EQ(f->getString("settings::soundVolume", 0), " 80");
    EXPECT_EQ(f->getFloat("SETTINGS::LEVEL::moves", 1, 0), 25.0f);
    EXPECT_EQ(f->getFloat("settings::level::moves", 2, 0), 0.0f);
    EXPECT_EQ(f->getString("settings::nothing", 0), "");
    EXPECT_EQ(f->getFloat("other::soundVolume", 0, 0), 0.0f);
    EXPECT_EQ(f->getFloat("settings::ratio", 0, 0), 0.75f);

    f->setFloat("settings::level::bonus", 3, 0);
    f->setString("extra::title", "Hi", 0);
    ASSERT_TRUE(f->save(Path("saved.txt")));
    EXPECT_EQ(ReadBytes("saved.txt"),
              "settings {\n"
              "\tsoundVolume = 80\n"
              "\timg = \"gfx/point.png\", \"gfx/mouse.png\"\n"
              "\tratio =  0.75\n"
              "\tlevel {\n"
              "\t\tmoves = 20, 25\n"
              "\t\tbonus = 3\n"
              "\t}\n"
              "\n"
              "}\n"
              "\n"
              "extra {\n"
              "\ttitle = \"Hi\"\n"
              "}\n"
              "\n");
}

TEST_F(RcmFiles, SavedFileReadsBackToTheSameTree) {
    auto f = NewRCMFile();
    EXPECT_EQ(f->_grupa->_id, "");
    f->setFloat("profile::level", 7);
    f->setFloat("profile::speed", 0.5f);
    f->setString("profile::name", "Z\xC3\xBC" "rich, Texas");
    f->setString("profile::hats", "black", 1);
    ASSERT_TRUE(f->save(Path("p.txt")));
    EXPECT_EQ(ReadBytes("p.txt")[0], 'p');  // all Latin-1: one byte per character

    auto g = LoadRCMFile(Path("p.txt"));
    EXPECT_EQ(g->getFloat("profile::level"), 7.0f);
    EXPECT_EQ(g->getFloat("profile::speed"), 0.5f);
    EXPECT_EQ(g->getString("profile::name"), "Z\xC3\xBC" "rich, Texas");
    EXPECT_EQ(g->getString("profile::hats", 0), "");
    EXPECT_EQ(g->getString("profile::hats", 1), "black");
    // A value read back keeps its leading space unless it is a whole number, so
    // each load and save adds a space in front of it; the value stays the same.
    EXPECT_THAT(g->ToString(), HasSubstr("\tspeed =  0.500000000\n"));
    auto again = Parse(g->ToString());
    EXPECT_THAT(again->ToString(), HasSubstr("\tspeed =   0.500000000\n"));
    EXPECT_EQ(again->getFloat("profile::speed"), 0.5f);
    EXPECT_EQ(again->getString("profile::name"), "Z\xC3\xBC" "rich, Texas");

    // One character beyond Latin-1 and the writer switches to UTF-16 LE.
    f->setString("profile::name", "\xE2\x98\x85 Sheriff");
    ASSERT_TRUE(f->save(Path("p.txt")));
    const std::string bytes = ReadBytes("p.txt");
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEp\0", 4));
    EXPECT_EQ(LoadRCMFile(Path("p.txt"))->getString("PROFILE::NAME"), "\xE2\x98\x85 Sheriff");
}

TEST_F(RcmFiles, ReadsEveryEncodingByItsMark) {
    const std::string text = "g {\n\tname = \"Jos\xC3\xA9\"\n\tn = 4\n}\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (char32_t cp : plat::Utf8ToU32(text)) {
        utf16le += static_cast<char>(cp & 0xFF);
        utf16le += static_cast<char>(cp >> 8);
        utf16be += static_cast<char>(cp >> 8);
        utf16be += static_cast<char>(cp & 0xFF);
    }
    const std::string latin1 = "g {\n\tname = \"Jos\xE9\"\n\tn = 4\n}\n";
    for (const std::string& bytes : {utf16le, utf16be, "\xEF\xBB\xBF" + text, latin1}) {
        WriteBytes("enc.txt", bytes);
        auto f = LoadRCMFile(Path("enc.txt"));
        EXPECT_EQ(f->getString("g::name"), "Jos\xC3\xA9");
        EXPECT_EQ(f->getFloat("g::n"), 4.0f);
    }
}

// ------------------------------------------------------------------ reading rules

TEST(RcmRead, ValueTypesAndStringCutting) {
    auto f = Parse(
        "g {\n"
        "\tneg = -5\n"
        "\tdot = .5\n"
        "\tplus = +5\n"
        "\ttight =\"a\"\n"
        "\tlist = \"a, b\", \"c\"\n"
        "\tholes = 1,,3\n"
        "\ttrail = 1, 2,\n"
        "\ttwice = 1 = 2\n"
        "\tnone =\n"
        "\tcrlf = \"x\"\r\n"
        "}\n");
    struct Case {
        const char* name;
        int32_t type;
        std::vector<std::string> values;
    } cases[] = {
        {"neg", 1, {" -5"}},
        {"dot", 0, {""}},    // ".5" is a string and loses " ." and "5"
        {"plus", 0, {""}},
        {"tight", 0, {""}},  // no space after "=": the cut eats the quote and the letter
        {"list", 0, {"a, b", "c"}},
        {"holes", 1, {" 1", "", "3"}},
        {"trail", 1, {" 1", " 2"}},
        {"twice", 1, {" 1 "}},
        {"none", 0, {""}},
        {"crlf", 0, {"x"}},
    };
    auto g = f->_grupa->getGroup("g");
    ASSERT_TRUE(g);
    for (const auto& c : cases) {
        auto e = g->getEntry(c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->_type, c.type) << c.name;
        EXPECT_EQ(e->_value, c.values) << c.name;
    }
    EXPECT_EQ(f->getFloat("g::neg"), -5.0f);
    EXPECT_EQ(f->getFloat("g::holes", 1), 0.0f);
    EXPECT_EQ(f->getFloat("g::holes", 2), 3.0f);
    EXPECT_EQ(f->getFloat("g::holes", -1), 0.0f);
    EXPECT_EQ(f->getString("g::list", -1), "");
}

TEST(RcmRead, FinalBraceWithoutLineFeedReadsTheSame) {
    const std::string body = "a {\n\tx = 1\n\tb {\n\t\ty = \"q\"\n\t}\n}";
    auto with = Parse(body + "\n");
    auto without = Parse(body);
    EXPECT_EQ(without->_txt, body + "\n");
    EXPECT_EQ(without->getFloat("a::x"), 1.0f);
    EXPECT_EQ(without->getString("a::b::y"), "q");
    EXPECT_EQ(without->ToString(), with->ToString());
}

TEST(RcmRead, QuirksOurFilesMustAvoid) {
    auto f = Parse(
        "note\n"
        "g {\n"
        "\ta = 1\n"
        "\tjunk\n"
        "\tb = 2\n"
        "\tsub {\n"
        "\t\tc = 3\n"
        "\t}\n"
        "\tlate = 4\n"
        "\tsame = 5}\n"
        "top = 6\n"
        "g {\n"
        "\td = 7\n"
        "}\n"
        "last = 8");
    // A line without "=" is glued (without its line feed) to the next name.
    EXPECT_EQ(f->getFloat("g::a"), 0.0f);
    EXPECT_EQ(f->getFloat("noteg::a"), 1.0f);
    EXPECT_EQ(f->getFloat("noteg::b"), 0.0f);
    EXPECT_EQ(f->getFloat("noteg::junk\tb"), 2.0f);
    // An entry after a sub-group carries the sub-group's header in its name.
    EXPECT_EQ(f->getFloat("noteg::sub::c"), 3.0f);
    EXPECT_EQ(f->getFloat("noteg::late"), 0.0f);
    EXPECT_EQ(f->getFloat("noteg::sub \tlate"), 4.0f);
    // An entry closed by "}" on its line, or by the end of the text, is dropped.
    EXPECT_EQ(f->getString("noteg::same"), "");
    EXPECT_EQ(f->getString("last"), "");
    // The root's entry text still holds the header "noteg " of the group before.
    EXPECT_EQ(f->getFloat("top"), 0.0f);
    EXPECT_EQ(f->getFloat("noteg top"), 6.0f);
    // A repeated group name: lookups take the first.
    EXPECT_EQ(f->getFloat("g::d"), 7.0f);
    EXPECT_EQ(f->getFloat("NOTEG::D"), 0.0f);
    // Names are trimmed, lookups ignore case in Latin-1 too.
    auto h = Parse("  Caf\xC3\xA9 Bar \t{\n\t Sp\xC3\xA4t = 1\n}\n");
    EXPECT_EQ(h->getFloat("CAF\xC3\x89 BAR::SP\xC3\x84T"), 1.0f);
    // Entries of the root itself are read (one-piece path) but never written.
    auto r = Parse("top = 6\na {\n\tx = 1\n}\n");
    EXPECT_EQ(r->getFloat("top"), 6.0f);
    EXPECT_EQ(r->ToString(), "a {\n\tx = 1\n}\n\n");
}

TEST(RcmRead, AnUnclosedGroupIsKeptAndItsTextReadAgain) {
    // The quoted brace opens a group (only the balance check skips quotes). That
    // group runs to the end of the text it was given, which stops one character
    // short of the brace that closes "a", so it stays unclosed; "a" then reads
    // the same lines again itself.
    auto f = Parse("a {\n\tx = \"{\"\n\ty = 1\n}\n");
    auto a = f->_grupa->getGroup("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->_listaWpisow.size(), 2u);
    EXPECT_EQ(a->_listaWpisow[0]->_id, "x");
    EXPECT_EQ(a->_listaWpisow[0]->_value, std::vector<std::string>{""});
    EXPECT_EQ(f->getFloat("a::y"), 1.0f);
    ASSERT_EQ(a->_listaGrup.size(), 1u);
    EXPECT_EQ(a->_listaGrup[0]->_id, "x = \"");
    EXPECT_EQ(a->_listaGrup[0]->_pos, 0u);
    ASSERT_EQ(a->_listaGrup[0]->_listaWpisow.size(), 1u);
    EXPECT_EQ(a->_listaGrup[0]->_listaWpisow[0]->_id, "\"\ty");
    EXPECT_EQ(f->_grupa->_listaGrup.size(), 1u);
}

// ------------------------------------------------------------------ writing rules

TEST(RcmWrite, NumberAndStringEntries) {
    auto f = Parse("g {\n\tread = 20, 0.75, 1.50, -3\n\ts = \"x\"\n}\n");
    f->setFloat("g::half", 0.5f);
    f->setFloat("g::whole", 1);
    f->setFloat("g::gap", 5, 3);
    f->setString("g::words", "x", 2);
    f->setFloat("g::s", 2);                        // an existing string entry stays a string
    f->setFloat("G::READ", 9, 1);                  // found despite the capitals
    f->setString("g::read", "oops", 2);            // an existing number entry stays a number
    EXPECT_EQ(f->ToString(),
              "g {\n"
              "\tread = 20, 9, 0, -3\n"  // "oops" is no number: written as 0
              "\ts = \"2.00000000\"\n"
              "\thalf = 0.500000000\n"
              "\twhole = 1\n"
              "\tgap = 0, 0, 0, 5\n"
              "\twords = \"\", \"\", \"x\"\n"
              "}\n\n");
    EXPECT_EQ(f->getString("g::gap", 3), "5.00000000");
    EXPECT_EQ(f->getString("g::read", 1), "9.00000000");
}

TEST(RcmWrite, GroupsWithoutEntriesAndRootEntries) {
    auto f = NewRCMFile();
    f->setFloat("a::b::c", 1);
    f->setFloat("rootOnly", 2);
    EXPECT_EQ(f->ToString(), "a {\n\n\tb {\n\t\tc = 1\n\t}\n\n}\n\n");
    EXPECT_EQ(f->getFloat("rootOnly"), 2.0f);
    // An empty group name writes neither header nor brace.
    f->setString("::x", "y");
    EXPECT_EQ(f->getString("::x"), "y");
    EXPECT_THAT(f->ToString(), HasSubstr("}\n\n\tx = \"y\"\n"));
}

TEST(RcmWrite, BadIndexesAndPathsChangeNothing) {
    auto f = NewRCMFile();
    std::string log = DebugOutputOf([&] {
        f->setString("g::v", "x", -1);
        f->setFloat("g::w", 1, 1 << 30);
        f->setString("", "x");
    });
    EXPECT_THAT(log, HasSubstr("-1"));
    EXPECT_THAT(log, HasSubstr("empty path"));
    auto g = f->_grupa->getGroup("g");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->_listaWpisow.empty());
    EXPECT_EQ(f->getString(""), "");
    EXPECT_EQ(f->getFloat("::"), 0.0f);

    TRCMEntry e;
    EXPECT_EQ(TRCMEntry::createArray(3), std::vector<std::string>(3));
    EXPECT_TRUE(TRCMEntry::createArray(-2).empty());
    EXPECT_TRUE(e.setValue("a", 1));
    EXPECT_EQ(e._value, (std::vector<std::string>{"", "a"}));
}

TEST(RcmWrite, PrintGoesToTheDebugOutput) {
    auto f = Parse(kExample);
    std::string all = DebugOutputOf([&] { f->printAll(); });
    EXPECT_THAT(all, HasSubstr("MAINGROUP{"));
    EXPECT_THAT(all, HasSubstr("\tsettings{"));
    EXPECT_THAT(all, HasSubstr("\t\tsoundVolume = 80"));
    EXPECT_THAT(all, HasSubstr("\t\t\tmoves = 20, 25"));
    std::string one = DebugOutputOf([&] { EXPECT_EQ(f->getFloat("settings::level::moves", 0, 1), 20.0f); });
    EXPECT_THAT(one, HasSubstr("level{"));
    EXPECT_THAT(one, Not(HasSubstr("settings{")));
}

// ------------------------------------------------------------------ failures and bad input

TEST_F(RcmFiles, MissingFileGivesDebugLineAndDefaults) {
    const std::string path = Path("nope/missing.txt");
    TRCMFilePtr f;
    std::string log = DebugOutputOf([&] { f = LoadRCMFile(path); });
    EXPECT_THAT(log, HasSubstr("Napotkano problem : Nie znaleziono pliku : " + path));
    EXPECT_EQ(f->_grupa->_id, "");
    EXPECT_TRUE(f->_grupa->_listaGrup.empty());
    EXPECT_EQ(f->getFloat("settings::soundVolume"), 0.0f);
    EXPECT_EQ(f->getString("settings::img"), "");
}

TEST_F(RcmFiles, UnbalancedBracesLeaveTheFileEmpty) {
    WriteBytes("bad.txt", "a {\n\tx = 1\n\tb {\n\t\ty = 2\n}\n");
    TRCMFilePtr f;
    std::string log = DebugOutputOf([&] { f = LoadRCMFile(Path("bad.txt")); });
    EXPECT_THAT(log, HasSubstr("Napotkano problem : Blad nawiasow klamrowych! \"{\" - 2 \"}\" - 1"));
    EXPECT_TRUE(f->_grupa->_listaGrup.empty());
    EXPECT_EQ(f->getFloat("a::x"), 0.0f);

    // Braces between double quotes are not counted.
    auto q = NewRCMFile();
    q->_txt = "a {\n\tt = \"}{}\"\n}\n";
    EXPECT_EQ(q->checkGroups(), 1);
    q->_txt = "a {\n\tt = }\n}\n";
    EXPECT_EQ(DebugOutputOf([&] { EXPECT_EQ(q->checkGroups(), 0); }).empty(), false);
}

TEST_F(RcmFiles, FailedSaveReportsAndReturnsFalse) {
    auto f = Parse(kExample);
    const std::string path = Path("no/such/folder/out.txt");
    std::string log = DebugOutputOf([&] { EXPECT_FALSE(f->save(path)); });
    EXPECT_THAT(log, HasSubstr("Napotkano problem : "));
    EXPECT_THAT(log, HasSubstr(path));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RcmFiles, TruncatedUtf16File) {
    std::string bytes = plat::EncodeText(kExample + "\xE2\x82\xAC\n");  // € forces UTF-16
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Cut one byte off: the half line feed is lost, the rest reads as usual.
    WriteBytes("cut.txt", bytes.substr(0, bytes.size() - 1));
    auto f = LoadRCMFile(Path("cut.txt"));
    EXPECT_EQ(f->getFloat("settings::level::moves", 1), 25.0f);
    // Cut in the middle: unbalanced braces, an empty file, no crash.
    WriteBytes("cut.txt", bytes.substr(0, bytes.size() / 2 + 1));
    std::string log = DebugOutputOf([&] { f = LoadRCMFile(Path("cut.txt")); });
    EXPECT_THAT(log, HasSubstr("Blad nawiasow klamrowych"));
    EXPECT_TRUE(f->_grupa->_listaGrup.empty());
}

TEST(RcmBadInput, DeepNestingIsRefusedWithoutOverflowingTheStack) {
    const std::string deep = std::string(100000, '{') + std::string(100000, '}') + "\n";
    TRCMFilePtr f;
    std::string log = DebugOutputOf([&] { f = Parse(deep); });
    EXPECT_THAT(log, HasSubstr("nested"));
    EXPECT_EQ(f->_grupa->_id, "MAINGROUP");
    EXPECT_TRUE(f->_grupa->_listaGrup.empty());

    // Moderate nesting is read normally.
    std::string ok;
    for (int i = 0; i < 50; ++i) ok += "n {\n";
    ok += "v = 1\n";
    for (int i = 0; i < 50; ++i) ok += "}\n";
    std::string path;
    for (int i = 0; i < 50; ++i) path += "n::";
    EXPECT_EQ(Parse(ok)->getFloat(path + "v"), 1.0f);

    // Unbalanced deep nesting only gets the brace message.
    log = DebugOutputOf([&] { f = Parse(std::string(100000, '{')); });
    EXPECT_THAT(log, HasSubstr("\"{\" - 100000 \"}\" - 0"));
}

TEST(RcmBadInput, QuotedBracesCannotMakeTheReaderRunAway) {
    // Every quoted "{" opens a group that never closes, and each one is read
    // again by its parent: without a limit this takes 2^n steps.
    for (int n : {30, 90, 5000}) {
        const std::string text = "g {\n\tt = \"" + std::string(static_cast<std::size_t>(n), '{') +
                                 "\"\n\tv = 1\n}\n";
        TRCMFilePtr f;
        std::string log = DebugOutputOf([&] { f = Parse(text); });
        EXPECT_THAT(log, HasSubstr("Napotkano problem : ")) << n;
        EXPECT_TRUE(f->_grupa->_listaGrup.empty()) << n;
        EXPECT_EQ(f->ToString(), "") << n;
    }
}

TEST(RcmBadInput, TenMegabyteLines) {
    const std::string big(10u << 20, 'x');
    auto f = Parse("g {\n\tbig = \" " + big + "\"\n\tafter = 7\n}\n");
    EXPECT_EQ(f->getString("g::big").size(), big.size() + 1);
    EXPECT_EQ(f->getFloat("g::after"), 7.0f);
    // A long line with no "=" is glued to the next name and does no harm.
    auto h = Parse(big + "\ng {\n\tv = 1\n}\n");
    EXPECT_EQ(h->_grupa->_listaGrup.size(), 1u);
    EXPECT_EQ(h->_grupa->_listaGrup[0]->_id.size(), big.size() + 1);
    // Many values on one line.
    std::string many = "g {\n\tn = 1";
    for (int i = 0; i < 200000; ++i) many += ", 2";
    auto m = Parse(many + "\n}\n");
    EXPECT_EQ(m->getFloat("g::n", 200000), 2.0f);
}

TEST(RcmBadInput, BinaryGarbage) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::string bytes = Garbage(1 << 20, seed);
        if (seed == 2) bytes = "\xFF\xFE" + bytes;  // as UTF-16
        if (seed == 3) bytes = "\xEF\xBB\xBF" + bytes;
        std::string text = plat::DecodeText(bytes);
        EXPECT_EQ(plat::SanitizeUtf8(text), text);
        // Balance the braces so the reader itself has to walk the garbage.
        long open = 0, close = 0;
        bool quoted = false;
        for (char c : text) {
            if (c == '"') quoted = !quoted;
            else if (!quoted && c == '{') ++open;
            else if (!quoted && c == '}') ++close;
        }
        if (quoted) text += '"';
        text += std::string(static_cast<std::size_t>(open > close ? open - close : 0), '}');
        text = std::string(static_cast<std::size_t>(close > open ? close - open : 0), '{') + text;
        TRCMFilePtr f;
        DebugOutputOf([&] { f = Parse(text); });
        EXPECT_TRUE(f->_grupa);
        DebugOutputOf([&] { f->getFloat("a::b::c", 3, 1); });
        const std::string out = f->ToString();
        EXPECT_EQ(plat::DecodeText(plat::EncodeText(out)), out);
    }
}
