// Text encodings. In memory every text is UTF-8; on disk a text file is
// UTF-16 (LE or BE) behind a byte-order mark, UTF-8 behind EF BB BF, or one
// byte per character (Latin-1). These helpers convert between the two worlds
// and never fail: whatever cannot be decoded becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The replacement character for anything that cannot be decoded.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Bytes of a text file -> UTF-8 without the mark. FF FE: UTF-16 LE, FE FF:
// UTF-16 BE, EF BB BF: UTF-8 (invalid sequences become U+FFFD), anything else:
// Latin-1. A truncated UTF-16 file decodes what is whole (an odd last byte is
// dropped); lone surrogates become U+FFFD.
std::string DecodeText(std::string_view bytes);

// UTF-8 -> bytes of a text file: one byte per character when every code point
// is below 256, otherwise UTF-16 LE behind the mark FF FE. The one-byte form is
// also given up when it would itself begin like a byte-order mark, so that
// whatever we write reads back as the same text.
std::string EncodeText(std::string_view utf8);

// Decodes the code point starting at byte `pos` and moves `pos` past it. An
// invalid or truncated sequence gives U+FFFD and skips its longest valid-looking
// prefix (at least one byte). Requires pos < s.size().
char32_t Utf8Next(std::string_view s, std::size_t& pos);

// Appends the UTF-8 form of `cp`; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-8 -> code points; invalid bytes become U+FFFD.
std::u32string Utf8ToU32(std::string_view utf8);
// Code points -> UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string U32ToUtf8(std::u32string_view text);
// Number of code points (invalid bytes counted as Utf8ToU32 counts them).
std::size_t Utf8Length(std::string_view utf8);
// The same text with every invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

}  // namespace plat
