/*
 * Checks how incoming data and server addresses are read. Batches are split into messages for the
 * Network queue, pictures are recognised by a fixed-size header and stored below a root folder,
 * and addresses are broken into host, port, scheme and path. The picture tests use a temporary
 * folder and clear the static queue before and after, since OnTextData fills it.
 */
#include "net/ReceivedData.h"

#include "net/Network.h"
#include "net/ServerAddress.h"
#include "tests/base/ReadAll.h"
#include "tests/base/TempDataDir.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(ReceivedDataTest, BatchesSplitAtHashWithoutEmptyPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // The '#' may end a message or merely separate two, so the last piece counts without one.
    // Leading, doubled and lone separators yield no piece.
    for (const Case& c : std::vector<Case>{{"R;a#P;b#", {"R;a", "P;b"}},
                                           {"R;a", {"R;a"}},
                                           {"#R;a##P;b", {"R;a", "P;b"}},
                                           {"", {}},
                                           {"###", {}}})
        EXPECT_EQ(ReceivedData::SplitBatch(c.text), c.pieces) << c.text;
}

TEST(ReceivedDataTest, PictureMessageHasAFiftyByteBlankPaddedHeader) {
    const std::string m = ReceivedData::PictureMessage("F_Modern", "Female_01", "\x89PNG");
    // "I;F_Modern;Female_01" has 20 characters, so 30 blanks bring it to 50 and the picture bytes
    // start at a fixed offset.
    EXPECT_EQ(m, "I;F_Modern;Female_01" + std::string(30, ' ') + "\x89PNG");
    // A header too long is cut at 50 bytes.
    EXPECT_EQ(ReceivedData::PictureMessage("Pictures", std::string(60, 'n'), "x").size(), 51u);
}

class ReceivedPictureTest : public ::testing::Test {
protected:
    void SetUp() override { Network::ClearReceivedMessages(); }
    void TearDown() override { Network::ClearReceivedMessages(); }
    TempDataDir dir;
    // Built from dir.path, so dir has to stay declared above it: members are initialized in
    // declaration order.
    ReceivedData received{dir.path};
};

TEST_F(ReceivedPictureTest, TextDataGoesToTheQueueAndPicturesToTheirFolder) {
    received.OnTextData("R;GN#P;PYT#");
    // Same entry point as the batch above: the header alone sends this to a file instead of the
    // queue. A name that has an extension keeps it.
    received.OnTextData(ReceivedData::PictureMessage("Robot", "MR001.jpg", "jpeg bytes"));
    EXPECT_EQ(Network::ReceivedMessages(), (std::vector<std::string>{"R;GN", "P;PYT"}));
    EXPECT_EQ(ReadAll(dir.path / "Robot" / "MR001.jpg"), "jpeg bytes");
    EXPECT_TRUE(received.ImageReceived);
}

TEST_F(ReceivedPictureTest, TypesAndNamesAreSinglePathComponents) {
    struct Case {
        std::string type, name, stored; // stored: "" when refused
    };
    // Only the last component of type and name is used: "a/../../Flag" becomes Flag and "../x"
    // becomes x, with .png added where no extension is given. A component that is "..", an empty
    // name and a name with a blank are refused.
    for (const Case& c : std::vector<Case>{{"Flag", "../x", "Flag/x.png"},
                                           {"Pictures", "P_12.png", "Pictures/P_12.png"},
                                           {"a/../../Flag", "LB", "Flag/LB.png"},
                                           {"..", "x", ""},
                                           {"Flag", "..", ""},
                                           {"Flag", "", ""},
                                           {"Flag", "a b", ""}}) {
        const std::filesystem::path path =
            received.StorePicture(ReceivedData::PictureMessage(c.type, c.name, "bytes"));
        EXPECT_EQ(path.empty() ? "" : path.lexically_relative(dir.path).string(), c.stored)
            << c.type << "/" << c.name;
    }
    EXPECT_TRUE(received.StorePicture("I;Flag").empty()); // shorter than its header
    EXPECT_FALSE(std::filesystem::exists(dir.path.parent_path() / "x.png"));
}

TEST(ServerAddressTest, ReadsHostPortSchemeAndPath) {
    struct Case {
        std::string text;
        std::optional<std::string> hostPort;
        bool tls = false;
        std::string path = "/WS";
    };
    // Rows that leave out tls and path expect no TLS and "/WS". A missing port becomes 52520, but
    // "h:" is refused, as a colon promises a port. A bare "::1" gains brackets so that its port
    // can be told apart.
    for (const Case& c : std::vector<Case>{{"games.example", "games.example:52520"},
                                           {"10.0.0.2:6000", "10.0.0.2:6000"},
                                           {"tls://games.example:443", "games.example:443", true},
                                           {"ws://h:8080/WS", "h:8080"},
                                           {"wss://h/play", "h:52520", true, "/play"},
                                           {"[::1]:7000", "[::1]:7000"},
                                           {"::1", "[::1]:52520"},
                                           {"h:", std::nullopt},
                                           {"h:99999", std::nullopt},
                                           {"h:12x", std::nullopt},
                                           {"ftp://h", std::nullopt},
                                           {"", std::nullopt}}) {
        std::optional<ServerAddress> a = ServerAddress::Parse(c.text, 52520);
        ASSERT_EQ(a.has_value(), c.hostPort.has_value()) << c.text;
        // For a refused address there are no fields to compare, and c.hostPort is empty as well.
        if (!a) continue;
        EXPECT_EQ(a->HostPort(), *c.hostPort) << c.text;
        EXPECT_EQ(a->tls, c.tls) << c.text;
        EXPECT_EQ(a->path, c.path) << c.text;
    }
}

} // namespace
} // namespace kerno
