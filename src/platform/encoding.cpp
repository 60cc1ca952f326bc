/*
 * Converts between in-memory UTF-8 and the on-disk text forms. Utf8Next is the single decoder
 * every UTF-8 reader here loops over, and AppendUtf8 the single encoder, so bad input becomes
 * U+FFFD in one consistent way. DecodeText chooses a decoder from the leading byte-order mark and
 * otherwise reads one byte per character. EncodeText does the reverse, falling back to marked
 * UTF-16 LE. The file-local helpers handle UTF-16 units and prefix tests.
 */
#include "platform/encoding.h"

namespace plat {

namespace {

// Covers both the high (D800–DBFF) and low (DC00–DFFF) halves.
bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// A continuation byte has the top bits 10.
bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Reads UTF-16 code units (little- or big-endian) from `body`; a trailing odd
// byte is ignored, so a file cut in the middle of a unit still decodes.
std::string DecodeUtf16(std::string_view body, bool littleEndian) {
    std::string out;
    out.reserve(body.size());
    const std::size_t units = body.size() / 2;
    // Picks the low and high byte by endianness: bytes 41 00 give 0x0041 read little-endian and
    // 0x4100 read big-endian.
    auto unitAt = [&](std::size_t k) -> char32_t {
        auto lo = static_cast<unsigned char>(body[2 * k + (littleEndian ? 0 : 1)]);
        auto hi = static_cast<unsigned char>(body[2 * k + (littleEndian ? 1 : 0)]);
        return static_cast<char32_t>(lo | (hi << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        char32_t u = unitAt(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 < units) {
                char32_t v = unitAt(k + 1);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    // e.g. D83D DE00: (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    ++k;
                    continue;
                }
            }
            // The following unit is not consumed here; it is decoded on its own in the next round.
            AppendUtf8(out, kReplacementChar);  // high surrogate without its partner
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacementChar);  // low surrogate on its own
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Code points from 0x10000 up become a surrogate pair, e.g. 0x1F600 minus 0x10000 is 0xF600,
// giving D83D then DE00. Each unit is written low byte first.
void AppendUtf16LE(std::string& out, char32_t cp) {
    auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// On an ASCII byte it returns at once. Otherwise it checks the lead byte, then each continuation
// byte, shifting six bits in per byte: E2 82 AC builds 0x2, then 0x82, then 0x20AC. C0, C1 and F5
// and above are never lead bytes.
char32_t Utf8Next(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // Number of continuation bytes and the allowed range of the first one
    // (the narrower ranges exclude overlong forms, surrogates and > U+10FFFF).
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;  // stray continuation byte or a byte that never starts a sequence
        return kReplacementChar;
    }
    std::size_t p = pos + 1;
    for (int k = 0; k < need; ++k, ++p) {
        if (p >= s.size()) {
            // A sequence cut off by the end of the text consumes all its remaining bytes.
            pos = p;
            return kReplacementChar;
        }
        const auto b = static_cast<unsigned char>(s[p]);
        const bool ok = (k == 0) ? (b >= lo && b <= hi) : IsCont(b);
        if (!ok) {
            // e.g. E2 82 41 yields U+FFFD with pos on the 41, so the next call returns 'A'.
            pos = p;  // the bad byte starts the next attempt
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos = p;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Input outside Unicode is clamped here, so callers may pass any char32_t.
    if (cp > 0x10FFFF || IsSurrogate(cp)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8ToU32(std::string_view utf8) {
    std::u32string out;
    // Each code point consumes at least one byte, so the byte count bounds the result size.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) out += Utf8Next(utf8, pos);
    return out;
}

std::string U32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    // Counts each U+FFFD from a bad sequence as one code point, as Utf8ToU32 does.
    for (std::size_t pos = 0; pos < utf8.size(); ++n) Utf8Next(utf8, pos);
    return n;
}

std::string SanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) AppendUtf8(out, Utf8Next(utf8, pos));
    return out;
}

// Marks are tested in order; the mark itself is stripped before decoding. Without a mark each byte
// becomes the code point of the same value, and bytes 0x80–0xFF grow to two UTF-8 bytes.
std::string DecodeText(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), true);
    if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return SanitizeUtf8(bytes.substr(3));
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// Scanning stops at the first code point of 256 or above. Invalid UTF-8 decodes to U+FFFD, which
// is above 255, so it forces UTF-16. Empty input gives an empty string.
std::string EncodeText(std::string_view utf8) {
    std::string narrow;
    narrow.reserve(utf8.size());
    bool fits = true;
    for (std::size_t pos = 0; pos < utf8.size() && fits;) {
        char32_t cp = Utf8Next(utf8, pos);
        if (cp < 256)
            narrow += static_cast<char>(cp);
        else
            fits = false;
    }
    // One-byte text that begins like a mark would be misread as UTF-16/UTF-8
    // when loaded again; UTF-16 keeps it intact.
    if (fits && !StartsWith(narrow, "\xFF\xFE") && !StartsWith(narrow, "\xFE\xFF") &&
        !StartsWith(narrow, "\xEF\xBB\xBF"))
        return narrow;

    // Re-reads the input from its start, since the one-byte attempt may have stopped partway.
    std::string out = "\xFF\xFE";
    out.reserve(2 + utf8.size() * 2);
    for (std::size_t pos = 0; pos < utf8.size();) AppendUtf16LE(out, Utf8Next(utf8, pos));
    return out;
}

}  // namespace plat
