// kerno-artgen [OUT_DIR] [GROUP...]: draws the game's pictures into OUT_DIR (default assets/images).
// Groups: cards uno extras portraits flags felt emoji brand; all when none is named.
#include "Brand.h"
#include "CardExtras.h"
#include "Emoji.h"
#include "Felt.h"
#include "Flags.h"
#include "FrenchCards.h"
#include "Portraits.h"
#include "UnoCards.h"

#include <cairo.h>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace kerno::art;

int main(int argc, char** argv) {
    const std::map<std::string, std::function<bool(const std::string&)>> groups = {
        {"cards", DrawFrenchCards},   {"uno", DrawUnoCards}, {"extras", DrawCardExtras},
        {"portraits", DrawPortraits}, {"flags", DrawFlags},  {"felt", DrawFelts},
        {"emoji", DrawEmoji},         {"brand", DrawBrand},
    };
    std::string out = "assets/images";
    std::set<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (groups.count(a))
            wanted.insert(a);
        else if (i == 1)
            out = a;
        else {
            std::fprintf(stderr, "kerno-artgen: unknown group %s\n", a.c_str());
            return 2;
        }
    }
    bool ok = true;
    for (const auto& [name, draw] : groups)
        if (wanted.empty() || wanted.count(name)) ok = draw(out) && ok;
    // Font caches released, so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? 0 : 1;
}
