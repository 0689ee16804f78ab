// The key-value file as found on the device: loading never breaks, a value stored afterwards is
// written whole and reads back, and the file left behind loads again.
#include "fuzz/FuzzSupport.h"
#include "platform/Prefs.h"

#include <memory>

using namespace kerno;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch().Put(Prefs::FileName, fuzz::Text(data, size));
    Prefs::Reset();
    Prefs::GetInt("MusicVolume");
    Prefs::GetFloat("SoundVolume");
    Prefs::GetString("Background");
    const int stored = static_cast<int>(size);
    fuzz::Check(Prefs::SetInt("FuzzRuns", stored), "the key-value file cannot be rewritten");
    Prefs::Reset();
    fuzz::Check(Prefs::GetInt("FuzzRuns", -1) == stored, "a stored value does not read back");
    return 0;
}
