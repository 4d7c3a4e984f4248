// Frame heads and whole messages, fed whole and cut at every byte.
#include "app/core/async/ws_frame_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::ws::Parse;

std::string frame(uint8_t first, const std::string& payload, bool masked = false) {
    std::string out(1, static_cast<char>(first));
    const uint8_t maskBit = masked ? 0x80 : 0;
    const size_t n = payload.size();
    if (n < 126) {
        out += static_cast<char>(maskBit | n);
    } else if (n < 65536) {
        out += static_cast<char>(maskBit | 126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    } else {
        out += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((uint64_t{n} >> shift) & 0xFF);
    }
    std::string body = payload;
    if (masked) {
        const uint8_t mask[4] = {1, 2, 3, 250};
        out.append(reinterpret_cast<const char*>(mask), 4);
        app::ws::apply_mask(body.data(), body.size(), mask);
    }
    return out + body;
}

TEST(WsFrameCodec, HeadsOfEveryLengthFormAndMask) {
    struct Case {
        const char* name;
        std::string bytes;
        Parse want;
        uint8_t opcode;
        uint64_t length;
        size_t header;
    };
    const Case CASES[] = {
        {"empty text", frame(0x81, ""), Parse::Done, 1, 0, 2},
        {"short binary", frame(0x82, "abc"), Parse::Done, 2, 3, 2},
        {"16-bit length", frame(0x81, std::string(126, 'a')), Parse::Done, 1, 126, 4},
        {"64-bit length", frame(0x81, std::string(65536, 'a')), Parse::Done, 1, 65536, 10},
        {"masked", frame(0x81, "hi", true), Parse::Done, 1, 2, 6},
        {"reserved bit", std::string("\xC1\x00", 2), Parse::Error, 0, 0, 0},
        {"unknown opcode", std::string("\x83\x00", 2), Parse::Error, 0, 0, 0},
        {"fragmented ping", std::string("\x09\x00", 2), Parse::Error, 0, 0, 0},
        {"long ping", frame(0x89, std::string(126, 'p')), Parse::Error, 0, 0, 0},
        {"over the cap", std::string("\x82\x7F\x00\x00\x00\x00\x10\x00\x00\x00", 10), Parse::Error, 0, 0, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        app::ws::FrameHead head;
        ASSERT_EQ(app::ws::parse_frame_head(c.bytes, head), c.want);
        if (c.want != Parse::Done) continue;
        EXPECT_EQ(head.opcode, c.opcode);
        EXPECT_EQ(head.length, c.length);
        EXPECT_EQ(head.header, c.header);
        // Every shorter prefix of the head asks for more.
        for (size_t cut = 0; cut < c.header; ++cut)
            EXPECT_EQ(app::ws::parse_frame_head(std::string_view(c.bytes).substr(0, cut), head), Parse::NeedMore);
    }
}

TEST(WsFrameCodec, MessageEndsAfterItsFinalFragment) {
    const std::string ping = frame(0x89, "p");
    struct Case {
        const char* name;
        std::string bytes;
        Parse want;
        size_t end;
    };
    const std::string fragmented = frame(0x01, "ab") + ping + frame(0x00, "c") + frame(0x80, "d");
    const Case CASES[] = {
        {"single final frame", frame(0x81, "hello") + frame(0x81, "next"), Parse::Done, 7},
        {"control frame alone", ping + frame(0x81, "x"), Parse::Done, ping.size()},
        {"fragments with a ping inside", fragmented + frame(0x81, "after"), Parse::Done, fragmented.size()},
        {"continuation first", frame(0x80, "x"), Parse::Error, 0},
        {"new message inside a fragmented one", frame(0x01, "a") + frame(0x81, "b"), Parse::Error, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        size_t end = 0;
        ASSERT_EQ(app::ws::find_message_end(c.bytes, end), c.want);
        if (c.want != Parse::Done) continue;
        EXPECT_EQ(end, c.end);
        for (size_t cut = 0; cut < c.end; ++cut)
            EXPECT_EQ(app::ws::find_message_end(std::string_view(c.bytes).substr(0, cut), end), Parse::NeedMore);
    }
}

TEST(WsFrameCodec, MaskedHeadsHaveTheWriterLengths) {
    struct Case {
        uint64_t length;
        size_t header;
        uint8_t second;
    };
    static const Case CASES[] = {{0, 6, 128}, {125, 6, 253}, {126, 8, 254}, {65535, 8, 254}, {65536, 14, 255}};
    const uint8_t mask[4] = {9, 8, 7, 6};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.length);
        std::string head;
        app::ws::append_masked_head(head, app::ws::TEXT, c.length, mask);
        ASSERT_EQ(head.size(), c.header);
        EXPECT_EQ(static_cast<uint8_t>(head[0]), 129);
        EXPECT_EQ(static_cast<uint8_t>(head[1]), c.second);
        app::ws::FrameHead parsed;
        ASSERT_EQ(app::ws::parse_frame_head(head, parsed), Parse::Done);
        EXPECT_EQ(parsed.length, c.length);
        EXPECT_TRUE(parsed.masked);
        EXPECT_EQ(parsed.mask[3], 6);
    }
    std::string text = "masked twice";
    app::ws::apply_mask(text.data(), text.size(), mask);
    EXPECT_NE(text, "masked twice");
    app::ws::apply_mask(text.data(), text.size(), mask);
    EXPECT_EQ(text, "masked twice");
}

}  // namespace
