// Scrambled texts as they come from a server or the configuration file: unscrambling never breaks, and
// any valid UTF-8 text comes back unchanged from scrambling and unscrambling.
#include "fuzz/FuzzSupport.h"
#include "protocol/Scrambling.h"

using namespace kerno;

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        if (n == 4) return false;
        if (n == 0) {
            ++i;
            continue;
        }
        if (i + n >= s.size()) return false;
        unsigned cp = c & (0x3F >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            const unsigned char t = s[i + k];
            if ((t >> 6) != 2) return false;
            cp = cp << 6 | (t & 0x3F);
        }
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

bool LooksScrambled(std::string_view s) {
    return s.starts_with("[{723") && s.ends_with("}]");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const std::string plain = Scrambling::XorDecrypt(text);
    if (IsUtf8(plain) && !LooksScrambled(plain))
        fuzz::Check(Scrambling::XorDecrypt(Scrambling::XorEncrypt(plain)) == plain,
                    "unscrambled text does not come back");
    if (!IsUtf8(text) || LooksScrambled(text)) return 0;
    const std::string scrambled = Scrambling::XorEncrypt(text);
    fuzz::Check(LooksScrambled(scrambled), "a scrambled text lacks its marks");
    fuzz::Check(Scrambling::XorDecrypt(scrambled) == text, "a text does not come back from scrambling");
    return 0;
}
