#include "base/ws_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using base::ws::Frame;
using base::ws::MaskKey;
using base::ws::Opcode;
using base::ws::Parse;

namespace {

std::vector<uint8_t> bytes_of(std::string_view text) { return { text.begin(), text.end() }; }

std::vector<uint8_t> payload_of(const Frame& frame)
{
    std::vector<uint8_t> out(frame.payload.size());
    base::ws::unmask(frame, out);
    return out;
}

// Every proper prefix must ask for more, and the whole frame must parse the same whether it
// arrives at once or one byte at a time.
void expect_frame(int line, const std::vector<uint8_t>& wire, uint64_t cap, bool fin, Opcode opcode, bool masked,
                  const std::vector<uint8_t>& payload)
{
    SCOPED_TRACE(testing::Message() << "case at line " << line);
    Frame frame;
    for (size_t n = 0; n < wire.size(); ++n) {
        const std::span<const uint8_t> prefix(wire.data(), n);
        ASSERT_EQ(base::ws::parse_frame(prefix, cap, frame), Parse::NeedMore) << "prefix " << n;
    }
    // Byte at a time: a growing buffer as a reader would keep it.
    std::vector<uint8_t> fed;
    Parse result = Parse::NeedMore;
    for (uint8_t byte : wire) {
        ASSERT_EQ(result, Parse::NeedMore);
        fed.push_back(byte);
        result = base::ws::parse_frame(fed, cap, frame);
    }
    ASSERT_EQ(result, Parse::Done);
    EXPECT_EQ(frame.consumed, wire.size());

    // Whole, with a following frame's bytes behind it that must be left alone.
    std::vector<uint8_t> with_tail = wire;
    with_tail.push_back(0x81);
    ASSERT_EQ(base::ws::parse_frame(with_tail, cap, frame), Parse::Done);
    EXPECT_EQ(frame.consumed, wire.size());
    EXPECT_EQ(frame.fin, fin);
    EXPECT_EQ(frame.opcode, opcode);
    EXPECT_EQ(frame.masked, masked);
    EXPECT_EQ(frame.payload_length, payload.size());
    EXPECT_EQ(payload_of(frame), payload);
}

void expect_error(int line, const std::vector<uint8_t>& wire, uint64_t cap)
{
    SCOPED_TRACE(testing::Message() << "case at line " << line);
    Frame frame;
    EXPECT_EQ(base::ws::parse_frame(wire, cap, frame), Parse::Error);
    EXPECT_NE(frame.error, nullptr);
}

constexpr MaskKey KEY { 0x37, 0xfa, 0x21, 0x3d };

}

TEST(WsFrame, AcceptKeyFromTheRfcSample)
{
    EXPECT_EQ(base::ws::accept_key("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WsFrame, RfcSampleFrames)
{
    // Unmasked and masked "Hello" from RFC 6455 section 5.7.
    expect_frame(__LINE__, { 0x81, 0x05, 0x48, 0x65, 0x6c, 0x6c, 0x6f }, 1024, true, Opcode::Text, false, bytes_of("Hello"));
    expect_frame(__LINE__, { 0x81, 0x85, 0x37, 0xfa, 0x21, 0x3d, 0x7f, 0x9f, 0x4d, 0x51, 0x58 }, 1024, true, Opcode::Text,
                 true, bytes_of("Hello"));
    // A fragmented text message: first part, then continuation.
    expect_frame(__LINE__, { 0x01, 0x03, 0x48, 0x65, 0x6c }, 1024, false, Opcode::Text, false, bytes_of("Hel"));
    expect_frame(__LINE__, { 0x80, 0x02, 0x6c, 0x6f }, 1024, true, Opcode::Continuation, false, bytes_of("lo"));
    // Ping with a body, empty close.
    expect_frame(__LINE__, { 0x89, 0x05, 0x48, 0x65, 0x6c, 0x6c, 0x6f }, 1024, true, Opcode::Ping, false, bytes_of("Hello"));
    expect_frame(__LINE__, { 0x88, 0x00 }, 1024, true, Opcode::Close, false, {});
}

TEST(WsFrame, WriterRoundTripsEveryLengthForm)
{
    for (size_t size : { size_t(0), size_t(1), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(70000) }) {
        std::vector<uint8_t> payload(size);
        for (size_t i = 0; i < size; ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + 3);
        for (bool masked : { false, true }) {
            SCOPED_TRACE(testing::Message() << "size " << size << " masked " << masked);
            std::vector<uint8_t> wire;
            base::ws::append_frame(wire, Opcode::Binary, true, payload, masked ? &KEY : nullptr);
            ASSERT_EQ(wire.size(), base::ws::frame_header_size(size, masked) + size);
            const uint8_t length_byte = wire[1] & 0x7F;
            EXPECT_EQ(length_byte, size < 126 ? size : size <= 65535 ? 126 : 127);
            EXPECT_EQ((wire[1] & 0x80) != 0, masked);
            Frame frame;
            ASSERT_EQ(base::ws::parse_frame(wire, 1 << 20, frame), Parse::Done);
            EXPECT_EQ(frame.consumed, wire.size());
            EXPECT_EQ(payload_of(frame), payload);
        }
    }
}

TEST(WsFrame, SeventyThousandBytesWholeAndOneByteAtATime)
{
    std::vector<uint8_t> payload(70000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i ^ (i >> 8));
    std::vector<uint8_t> wire;
    base::ws::append_frame(wire, Opcode::Binary, true, payload, &KEY);
    ASSERT_EQ(wire[1], 0x80 | 127);
    expect_frame(__LINE__, wire, 70000, true, Opcode::Binary, true, payload);

    std::vector<uint8_t> medium(300, 'x');
    wire.clear();
    base::ws::append_frame(wire, Opcode::Text, true, medium);
    ASSERT_EQ(wire[1], 126);
    expect_frame(__LINE__, wire, 300, true, Opcode::Text, false, medium);
}

TEST(WsFrame, UnmaskInPieces)
{
    std::vector<uint8_t> data = bytes_of("Hello, pieces");
    const std::vector<uint8_t> original = data;
    base::ws::apply_mask(data, KEY);
    std::span<uint8_t> all(data);
    base::ws::apply_mask(all.subspan(0, 5), KEY, 0);
    base::ws::apply_mask(all.subspan(5), KEY, 5);
    EXPECT_EQ(data, original);
}

TEST(WsFrame, AnnouncedLengthOverTheCapIsRefusedBeforeThePayload)
{
    // Only the header: the cap must be enforced without waiting for the bytes.
    expect_error(__LINE__, { 0x82, 126, 0x01, 0x00 }, 255);
    expect_error(__LINE__, { 0x82, 127, 0, 0, 0, 0, 0x7f, 0xff, 0xff, 0xff }, 1 << 20);
    expect_error(__LINE__, { 0x82, 0x85 }, 4);
    Frame frame;
    const std::vector<uint8_t> at_cap { 0x82, 126, 0x01, 0x00 };
    EXPECT_EQ(base::ws::parse_frame(at_cap, 256, frame), Parse::NeedMore);
}

TEST(WsFrame, MalformedHeadersAreErrors)
{
    expect_error(__LINE__, { 0xC1, 0x00 }, 1024);                        // RSV1
    expect_error(__LINE__, { 0x83, 0x00 }, 1024);                        // opcode 3
    expect_error(__LINE__, { 0x8B, 0x00 }, 1024);                        // opcode 0xB
    expect_error(__LINE__, { 0x09, 0x00 }, 1024);                        // ping without fin
    expect_error(__LINE__, { 0x89, 126, 0x00, 0x80 }, 1024);             // long ping
    expect_error(__LINE__, { 0x82, 127, 0x80, 0, 0, 0, 0, 0, 0, 0 }, UINT64_MAX); // top bit
}

TEST(WsFrame, OutputIsResetOnEntry)
{
    Frame frame;
    frame.fin = true;
    frame.consumed = 99;
    frame.error = "old";
    EXPECT_EQ(base::ws::parse_frame({}, 1024, frame), Parse::NeedMore);
    EXPECT_FALSE(frame.fin);
    EXPECT_EQ(frame.consumed, 0u);
    EXPECT_EQ(frame.error, nullptr);
}
