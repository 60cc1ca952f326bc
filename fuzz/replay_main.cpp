// Runs a fuzz target once over each file named on the command line, so the
// corpora (and any crash a fuzzing run found) are checked by every build,
// with any compiler; libFuzzer itself is only needed to search for new inputs.
// Every target is linked in under its own name: replay TARGET FILE...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define X(name) extern "C" int FuzzOne_##name(const uint8_t* data, size_t size);
FUZZ_TARGET_TABLE
#undef X

namespace {

using Entry = int (*)(const uint8_t*, size_t);

Entry Find(const char* name) {
#define X(target) \
    if (std::strcmp(name, #target) == 0) return FuzzOne_##target;
    FUZZ_TARGET_TABLE
#undef X
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET FILE...\n", argv[0]);
        return 2;
    }
    const Entry run = Find(argv[1]);
    if (!run) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%d inputs replayed through %s\n", argc - 2, argv[1]);
    return 0;
}
