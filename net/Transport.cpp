/*
 * Builds a picture message and passes it to the virtual SendPicture, which lets a transport choose
 * its own way of sending it.
 */
#include "net/Transport.h"

#include "base/Log.h"
#include "net/ReceivedData.h"

namespace kerno {

void Transport::SendBytes(const std::string& type, const std::string& filename,
                          const std::string& imageBytes) {
    if (filename.empty()) return;
    Log::w("Sending Picture " + type + " / " + filename, 4);
    SendPicture(ReceivedData::PictureMessage(type, filename, imageBytes));
}

} // namespace kerno
