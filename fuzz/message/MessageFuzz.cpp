// A message text as the router and the room receive it, alone or as a "#" batch: reading never
// breaks, and the text form of what was read reads back to the same text form.
#include "fuzz/FuzzSupport.h"
#include "protocol/MessageStruct.h"
#include "protocol/TextFields.h"

using namespace kerno;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::string& text : TextFields::Split(fuzz::Text(data, size), '#')) {
        MessageStruct m;
        if (!m.DeSerialize(text)) continue;
        const std::string form = m.Serialize();
        MessageStruct again;
        fuzz::Check(again.DeSerialize(form), "the text form of a message does not read");
        fuzz::Check(again.Serialize() == form, "the text form changes on a second round trip");
        MessageStruct moved = again;
        moved.ChangerPlayerId(m.PlayerSender, m.PlayerTarget);
    }
    return 0;
}
