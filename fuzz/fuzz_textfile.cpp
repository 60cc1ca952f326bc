// libFuzzer target for the localised text files: arbitrary bytes read the
// way a damaged text file would be (decoding, lines, line numbers, text
// references into it, and the flag and blend words read from such lines).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/textfile.h"
#include "fuzz_support.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratch("txt/t.txt", bytes);
    TTxtFilePtr file = LoadTxtFile(path);
    fuzz::Require(file != nullptr);

    // Every line is valid UTF-8 without a line feed, and the count matches
    // what the numbered lookups accept.
    for (const std::string& line : file->txt) {
        fuzz::Require(plat::SanitizeUtf8(line) == line);
        fuzz::Require(line.find('\n') == std::string::npos);
    }
    const int n = file->lines();
    fuzz::Require(GetTxtLine(file, 0) == "(BEYOND TEXT ARRAY LENGTH!)");
    fuzz::Require(GetTxtLine(file, n + 1) == "(BEYOND TEXT ARRAY LENGTH!)");
    if (n > 0) fuzz::Require(GetTxtLine(file, n) == file->txt.back());

    // The first lines as the element loaders meet them: references (into
    // this very file), flags, blends and words.
    for (int k = 0; k < n && k < 8; ++k) {
        const std::string& line = file->txt[std::size_t(k)];
        if (IsTextRef(line)) (void)ResolveTextRef(line, fuzz::Scratch() + "/txt/");
        (void)ParseBool(line);
        (void)ParseBlend(line);
        (void)SplitWords(line);
        (void)ReplaceLang(line);
    }
    return 0;
}
