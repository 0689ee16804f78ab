/*
 * Checks how a byte stream is cut into frames, each a JSON header giving the data length, a blank
 * line, then the data. Feed appends received bytes in pieces of any size and Next takes out one
 * frame per call, so a reader repeats Next until it stops answering Frame. A refused header leaves
 * the codec broken for good, whatever is fed afterwards.
 */
#include "protocol/FrameCodec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {
namespace {

// Stops on Broken as well as on NeedMore, so the caller gets the complete frames but not the
// reason they ended.
std::vector<std::string> drain(FrameCodec& codec) {
    std::vector<std::string> frames;
    std::string data;
    while (codec.Next(data) == FrameCodec::Result::Frame) frames.push_back(data);
    return frames;
}

TEST(FrameCodec, EncodesTheLengthHeaderTheSeparatorAndTheData) {
    EXPECT_EQ(FrameCodec::Encode(";;S;PCC;1002;1002;;;;;VK;;;;;3;;"),
              "{\"len\":32}\r\n\r\n;;S;PCC;1002;1002;;;;;VK;;;;;3;;");
    EXPECT_EQ(FrameCodec::Encode(""), "{\"len\":0}\r\n\r\n");
}

TEST(FrameCodec, ReadsAFrameSplitAcrossEveryByteAndSeveralFramesInOneRead) {
    const std::string stream =
        FrameCodec::Encode("first") + FrameCodec::Encode("") + FrameCodec::Encode("third#x");
    FrameCodec bytewise;
    std::vector<std::string> frames;
    // Feeding single bytes puts a cut inside each header, separator and data part, and the empty
    // frame must still come out in its place.
    for (char byte : stream) {
        bytewise.Feed(std::string_view(&byte, 1));
        for (auto& frame : drain(bytewise)) frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"first", "", "third#x"}));
    EXPECT_EQ(bytewise.Buffered(), 0u);

    FrameCodec whole;
    whole.Feed(stream);
    EXPECT_EQ(drain(whole), frames);
}

TEST(FrameCodec, AcceptsAnyObjectHeaderWithANonNegativeIntegerLen) {
    FrameCodec codec;
    // A len of 2 takes only "ok"; the four bytes of "rest" stay buffered as the start of a next
    // header.
    codec.Feed("{\"status\":\"x\",\"len\":2,\"meta\":{\"a\":[1]}}\r\n\r\nokrest");
    std::string data;
    ASSERT_EQ(codec.Next(data), FrameCodec::Result::Frame);
    EXPECT_EQ(data, "ok");
    EXPECT_EQ(codec.Next(data), FrameCodec::Result::NeedMore);
    EXPECT_EQ(codec.Buffered(), 4u);
}

TEST(FrameCodec, RefusesBrokenHeadersAndStaysBroken) {
    // The frame is complete and its len is right, so the header's size is the only reason to
    // refuse it.
    const std::string longHeader = "{\"len\":1,\"pad\":\"" + std::string(2000, 'a') + "\"}\r\n\r\nx";
    // The oversized lengths are refused from the header alone, without waiting for data, and 1100
    // bytes without a separator are refused rather than buffered further.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "garbage\r\n\r\n"},
        {"array", "[1]\r\n\r\n"},
        {"no len", "{\"size\":3}\r\n\r\nabc"},
        {"negative", "{\"len\":-1}\r\n\r\n"},
        {"fraction", "{\"len\":1.5}\r\n\r\nx"},
        {"text len", "{\"len\":\"3\"}\r\n\r\nabc"},
        {"over the data limit", "{\"len\":65537}\r\n\r\n"},
        {"huge", "{\"len\":18446744073709551615}\r\n\r\n"},
        {"header too long", longHeader},
        {"separator never comes", std::string(1100, '{')},
    };
    for (const auto& [name, bytes] : cases) {
        FrameCodec codec;
        codec.Feed(bytes);
        std::string data;
        EXPECT_EQ(codec.Next(data), FrameCodec::Result::Broken) << name;
        EXPECT_FALSE(codec.Error().empty()) << name;
        // A well-formed frame arriving later must not revive the codec, since the place where
        // frames start is lost.
        codec.Feed(FrameCodec::Encode("later"));
        EXPECT_EQ(codec.Next(data), FrameCodec::Result::Broken) << name;
    }
}

TEST(FrameCodec, AHeaderJustUnderItsLimitWaitsForTheSeparator) {
    FrameCodec codec({.maxHeader = 16, .maxData = 8});
    std::string data;
    // The header is exactly 16 bytes and three separator bytes follow, so 19 are buffered: the
    // limit must count the header without its separator.
    codec.Feed("{\"len\":8,\"a\":11}\r\n\r");
    EXPECT_EQ(codec.Next(data), FrameCodec::Result::NeedMore);
    codec.Feed("\n12345678");
    ASSERT_EQ(codec.Next(data), FrameCodec::Result::Frame);
    EXPECT_EQ(data, "12345678");
}

} // namespace
} // namespace kerno
