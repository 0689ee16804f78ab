/*
 * Checks that Desktop::OpenUrl refuses local files, script and custom schemes, bare paths and near
 * misses such as a leading blank.
 */
#include "platform/sdl/Desktop.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(DesktopTest, OnlyWebAndMailAddressesAreOpened) {
    for (const char* url : {"file:///etc/passwd", "kerno://join?room=3", "javascript:alert(1)", "",
                            "/usr/bin/x", "httpx://a", " https://a.example"})
        EXPECT_FALSE(Desktop::OpenUrl(url)) << url;
}

} // namespace
} // namespace kerno
