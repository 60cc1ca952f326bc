/*
 * Provides case conversion, case-insensitive comparison, trimming, quote-aware splitting, number
 * formatting and lenient number parsing for the game's text. Case changes work byte by byte on
 * UTF-8, covering ASCII and the Latin-1 letters after a C3 lead byte, so the output keeps the
 * input's byte length. The parsers read the numeric prefix after leading blanks and control bytes,
 * return 0 when there is none, and clamp out-of-range values instead of failing.
 */
#include "core/strutil.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/encoding.h"

namespace {

// In UTF-8 the Latin-1 letters U+00C0..U+00FF are C3 80..C3 BF, so changing
// their case is a change of the second byte by 0x20. C3 is never a
// continuation byte, so looking one byte back is enough to know where we are.
constexpr unsigned char kLatin1Lead = 0xC3;

// Example: "é" is C3 A9; A9 follows C3, so it becomes 89, giving C3 89, "É". An A9 byte not
// preceded by C3 is left as it is.
unsigned char UpperAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // à (A0) .. þ (BE), skipping ÷ (B7)
    if (i > 0 && static_cast<unsigned char>(s[i - 1]) == kLatin1Lead && c >= 0xA0 && c <= 0xBE &&
        c != 0xB7)
        return static_cast<unsigned char>(c - 0x20);
    return c;
}

unsigned char LowerAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // À (80) .. Þ (9E), skipping × (97)
    if (i > 0 && static_cast<unsigned char>(s[i - 1]) == kLatin1Lead && c >= 0x80 && c <= 0x9E &&
        c != 0x97)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the leading bytes of 32 or below, that is, the space and the ASCII control characters.
std::size_t SkipCtl(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32) ++i;
    return i;
}

// Steps i over a '+' or '-' standing at text[i]; true for a '-'.
bool SkipSign(std::string_view text, std::size_t& i) {
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
    return text[i++] == '-';
}

// Length in bytes of `quote` when it is exactly one character standing at
// text[i], else 0. Quotes are single characters; longer strings never match.
std::size_t QuoteAt(std::string_view text, std::size_t i, std::string_view quote) {
    if (quote.empty() || text.compare(i, quote.size(), quote) != 0) return 0;
    return plat::Utf8Length(quote) == 1 ? quote.size() : 0;
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(UpperAt(text, i));
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(LowerAt(text, i));
    return out;
}

// Compares byte by byte through UpperAt, so "ÉTÉ" and "été" match, while strings of different byte
// lengths never do.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAt(a, i) != UpperAt(b, i)) return false;
    return true;
}

// A text made only of blanks trims to an empty view.
std::string_view TrimCtlView(std::string_view text) {
    std::size_t b = SkipCtl(text);
    std::size_t e = text.size();
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

std::string TrimCtl(std::string_view text) { return std::string(TrimCtlView(text)); }

std::vector<std::string> SplitString(std::string_view text, std::string_view separator,
                                     std::string_view openQuote, std::string_view closeQuote) {
    // Quote characters are dropped from the pieces, and separators inside quotes stay as text.
    // Empty pieces between separators are kept, but a trailing one is not: "a,,b," split on ","
    // gives "a", "", "b", and "\"x,y\",z" with '"' quotes gives "x,y" and "z".
    std::vector<std::string> result;
    std::string piece;
    const bool quotes = !openQuote.empty() && !closeQuote.empty();
    bool open = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if ((!quotes || !open) && !separator.empty() &&
            text.compare(i, separator.size(), separator) == 0) {
            result.push_back(std::move(piece));
            piece.clear();
            i += separator.size();
            continue;
        }
        if (quotes) {
            if (!open) {
                if (std::size_t n = QuoteAt(text, i, openQuote)) {
                    open = true;
                    i += n;
                    continue;
                }
            }
            // A close quote is consumed wherever it is met, including when no quote is open.
            if (std::size_t n = QuoteAt(text, i, closeQuote)) {
                open = false;
                i += n;
                continue;
            }
        }
        piece += text[i];
        ++i;
    }
    if (!piece.empty()) result.push_back(std::move(piece));
    return result;
}

std::string FormatG9(float value) {
    char buf[64];
    // %#.9g keeps the point and trailing zeros, so 0.5f gives "0.500000000"; nine significant
    // digits carry a float through a text round trip unchanged.
    int n = std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(value));
    if (n < 0) return "0";
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n)
                                                                        : sizeof buf - 1);
}

double ParseNumberPrefix(std::string_view text) {
    std::size_t i = SkipCtl(text);
    const bool negative = SkipSign(text, i);
    const std::size_t mantStart = i;
    std::size_t digits = 0;
    // Decimal position of the first non-zero digit, used only to tell an
    // overflow from an underflow when the value is out of range.
    long long firstNonZeroPos = LLONG_MIN;
    long long intDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0' && firstNonZeroPos == LLONG_MIN) firstNonZeroPos = intDigits;
        ++intDigits;
        ++digits;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        long long frac = 0;
        while (i < text.size() && IsDigit(text[i])) {
            if (text[i] != '0' && firstNonZeroPos == LLONG_MIN) firstNonZeroPos = intDigits + frac;
            ++frac;
            ++digits;
            ++i;
        }
    }
    // Without a mantissa digit the text is not a number, so "e5" or "." gives 0.
    if (digits == 0) return 0.0;
    long long exponent = 0;
    // An exponent counts only when a digit follows the e and its sign; "2e" and "2e+" read as 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool expNeg = SkipSign(text, j);
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                // Past 100000 the exponent stops growing, which keeps it within long long while it
                // still marks the value as out of range.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNeg) exponent = -exponent;
            i = j;
        }
    }
    // An all-zero mantissa returns a signed zero at once, whatever its exponent, so "0e999" gives
    // 0.
    if (firstNonZeroPos == LLONG_MIN) return negative ? -0.0 : 0.0;

    double value = 0.0;
    const char* first = text.data() + mantStart;
    const char* last = text.data() + i;
    // The sign was stepped over and is left out of this parse; it is applied at the end.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The value is about 10^(intDigits - firstNonZeroPos - 1 + exponent):
        // a positive power overflowed, a negative one underflowed.
        long long magnitude = intDigits - firstNonZeroPos - 1 + exponent;
        value = magnitude > 0 ? DBL_MAX : 0.0;
    } else if (result.ec != std::errc{}) {
        value = 0.0;
    }
    return negative ? -value : value;
}

float ParseFloatPrefix(std::string_view text) {
    double v = ParseNumberPrefix(text);
    // Doubles beyond float range are clamped, so "1e39" gives FLT_MAX rather than infinity.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int ParseIntPrefix(std::string_view text) {
    std::size_t i = SkipCtl(text);
    const bool negative = SkipSign(text, i);
    long long v = 0;
    // Reads only an optional sign and digits, so "3.9" gives 3 and "x" gives 0.
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // The magnitude saturates at INT_MAX + 1, so "-2147483648" gives INT_MIN exactly and long
        // digit runs cannot overflow long long.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Truncates toward zero, so -3.7 gives -3. NaN gives 0, and values beyond the int range saturate.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}
