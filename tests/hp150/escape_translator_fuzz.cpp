// Any bytes through the HP-150 console's escape translator: no byte gives more than the
// promised output, text without an escape comes out unchanged, and nothing stays held back
// once a byte of no escape sequence follows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hp150/escape_translator.h"

namespace {

std::string translate(const uint8_t* data, size_t size, hp150::EscapeTranslator& translator) {
    std::string shown;
    uint8_t out[hp150::EscapeTranslator::max_output];
    for (size_t i = 0; i < size; ++i) {
        const size_t count = translator.feed(data[i], out);
        if (count > hp150::EscapeTranslator::max_output) {
            std::abort();
        }
        shown.append(reinterpret_cast<const char*>(out), count);
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hp150::EscapeTranslator translator;
    const std::string shown = translate(data, size, translator);
    if (std::memchr(data, 0x1B, size) == nullptr &&
        (shown.size() != size || std::memcmp(shown.data(), data, size) != 0)) {
        std::abort();
    }
    // A byte that belongs to no escape sequence lets go of whatever was held back.
    const uint8_t end = 0;
    const std::string rest = translate(&end, 1, translator);
    if (rest.empty() || rest.back() != '\0') {
        std::abort();
    }
    return 0;
}
