// libFuzzer target for the data-file reader: arbitrary bytes go through the
// file decoding, the reader, the path queries and setters and the writer, the
// way a damaged settings or level file would. Besides crashes (with the
// sanitizers) it stops on broken invariants of the text encodings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/rcm.h"
#include "platform/encoding.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// A path to the first entry of the first group, and one into the first
// group's first sub-group, so queries and setters meet names that came
// out of the input.
void ExerciseQueries(TRCMFile& file) {
    // Copies, not references: the setters below may grow the lists.
    const TRCMGroupPtr root = file._grupa;
    if (!root || root->_listaGrup.empty()) return;
    const TRCMGroupPtr g = root->_listaGrup.front();
    std::string prefix = g->_id + "::";
    if (!g->_listaWpisow.empty()) {
        const std::string path = prefix + g->_listaWpisow.front()->_id;
        (void)file.getString(path, 0);
        (void)file.getFloat(path, 1, 0);
        file.setFloat(path, 2.5f, 2);
        file.setString(path, "x", 1);
    }
    if (!g->_listaGrup.empty()) prefix += g->_listaGrup.front()->_id + "::";
    (void)file.getFloat(prefix + "missing", 0, 1);
    file.setString(prefix + "new", "v\xC4\x80", 0);  // beyond Latin-1: written as UTF-16
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Whatever the bytes, the decoded text is valid UTF-8 and survives writing.
    const std::string text = plat::DecodeText(bytes);
    Require(plat::SanitizeUtf8(text) == text);
    Require(plat::DecodeText(plat::EncodeText(text)) == text);
    Require(plat::U32ToUtf8(plat::Utf8ToU32(text)) == text);

    TRCMFile file;
    file.LoadFromText(text);
    ExerciseQueries(file);
    const std::string out = file.ToString();
    Require(plat::SanitizeUtf8(out) == out);
    Require(plat::DecodeText(plat::EncodeText(out)) == out);

    // Reading what we wrote must be as safe as reading the input.
    TRCMFile again;
    again.LoadFromText(out);
    (void)again.ToString();
    return 0;
}
