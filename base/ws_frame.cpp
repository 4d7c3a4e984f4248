#include "base/ws_frame.h"

#include "base/base64.h"
#include "base/digest.h"

#include <algorithm>

namespace base::ws {

namespace {

bool known_opcode(uint8_t op) { return op <= 0x2 || (op >= 0x8 && op <= 0xA); }

}

Parse parse_frame_head(std::span<const uint8_t> in, uint64_t max_payload, Frame& out)
{
    out = Frame {};
    auto fail = [&](const char* why) {
        out.error = why;
        return Parse::Error;
    };
    if (in.size() < 2)
        return Parse::NeedMore;
    const uint8_t first = in[0];
    const uint8_t second = in[1];
    // No extension is ever negotiated, so reserved bits mean a broken or hostile peer.
    if (first & 0x70)
        return fail("reserved bits set");
    const uint8_t op = first & 0x0F;
    if (!known_opcode(op))
        return fail("unknown opcode");
    out.fin = first & 0x80;
    out.opcode = static_cast<Opcode>(op);
    out.masked = second & 0x80;
    const bool control = op >= 0x8;
    if (control && !out.fin)
        return fail("fragmented control frame");

    size_t at = 2;
    uint64_t length = second & 0x7F;
    if (control && length > 125)
        return fail("control frame too long");
    if (length == 126 || length == 127) {
        const size_t bytes = length == 126 ? 2 : 8;
        if (in.size() < at + bytes)
            return Parse::NeedMore;
        length = 0;
        for (size_t i = 0; i < bytes; ++i)
            length = (length << 8) | in[at + i];
        at += bytes;
        if (bytes == 8 && (length >> 63))
            return fail("length has the top bit set");
    }
    // Checked before waiting for the payload, so a peer cannot make us buffer past the cap.
    if (length > max_payload)
        return fail("frame larger than allowed");
    out.payload_length = length;

    if (out.masked) {
        if (in.size() < at + 4)
            return Parse::NeedMore;
        for (size_t i = 0; i < 4; ++i)
            out.mask[i] = in[at + i];
        at += 4;
    }
    out.header_length = at;
    return Parse::Done;
}

Parse parse_frame(std::span<const uint8_t> in, uint64_t max_payload, Frame& out)
{
    const Parse head = parse_frame_head(in, max_payload, out);
    if (head != Parse::Done)
        return head;
    const size_t at = out.header_length;
    if (in.size() - at < out.payload_length)
        return Parse::NeedMore;
    out.payload = in.subspan(at, static_cast<size_t>(out.payload_length));
    out.consumed = at + static_cast<size_t>(out.payload_length);
    return Parse::Done;
}

bool is_valid_close_code(uint16_t code)
{
    // 1004-1006 and 1015 are reserved for the endpoints' own reports, never sent on the wire.
    if (code >= 1000 && code <= 1014)
        return code != 1004 && code != 1005 && code != 1006;
    return code >= 3000 && code <= 4999;
}

CloseAnswer close_answer(std::span<const uint8_t> payload)
{
    if (payload.empty())
        return {};
    const uint16_t code = payload.size() >= 2 ? static_cast<uint16_t>((payload[0] << 8) | payload[1]) : 0;
    if (payload.size() < 2 || !is_valid_close_code(code))
        return { { 0x03, 0xEA }, 2 };  // 1002, protocol error
    return { { payload[0], payload[1] }, 2 };
}

void apply_mask(std::span<uint8_t> bytes, const MaskKey& key, uint64_t offset)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= key[(offset + i) & 3];
}

void unmask(const Frame& frame, std::span<uint8_t> out)
{
    const size_t n = frame.payload.size() < out.size() ? frame.payload.size() : out.size();
    for (size_t i = 0; i < n; ++i)
        out[i] = frame.masked ? frame.payload[i] ^ frame.mask[i & 3] : frame.payload[i];
}

size_t frame_header_size(uint64_t payload_length, bool masked)
{
    const size_t base = payload_length < 126 ? 2 : payload_length <= 0xFFFF ? 4 : 10;
    return base + (masked ? 4 : 0);
}

size_t write_frame_head(uint8_t out[MAX_FRAME_HEADER], Opcode opcode, bool fin, uint64_t length,
                        const MaskKey* mask)
{
    size_t at = 0;
    out[at++] = static_cast<uint8_t>((fin ? 0x80 : 0) | static_cast<uint8_t>(opcode));
    const uint8_t mask_bit = mask ? 0x80 : 0;
    if (length < 126) {
        out[at++] = mask_bit | static_cast<uint8_t>(length);
    } else if (length <= 0xFFFF) {
        out[at++] = mask_bit | 126;
        out[at++] = static_cast<uint8_t>(length >> 8);
        out[at++] = static_cast<uint8_t>(length);
    } else {
        out[at++] = mask_bit | 127;
        for (int shift = 56; shift >= 0; shift -= 8)
            out[at++] = static_cast<uint8_t>(length >> shift);
    }
    if (mask) {
        for (uint8_t byte : *mask)
            out[at++] = byte;
    }
    return at;
}

void append_frame(std::vector<uint8_t>& out, Opcode opcode, bool fin, std::span<const uint8_t> payload,
                  const MaskKey* mask)
{
    const uint64_t length = payload.size();
    const size_t start = out.size();
    // Geometric growth: frames appended one by one to a long queue must not copy it every time.
    const size_t needed = start + frame_header_size(length, mask) + payload.size();
    if (out.capacity() < needed)
        out.reserve(std::max(needed, out.capacity() * 2));
    uint8_t head[MAX_FRAME_HEADER];
    out.insert(out.end(), head, head + write_frame_head(head, opcode, fin, length, mask));
    const size_t payload_at = out.size();
    out.insert(out.end(), payload.begin(), payload.end());
    if (mask)
        apply_mask(std::span<uint8_t>(out).subspan(payload_at), *mask);
}

std::string accept_key(std::string_view client_key)
{
    static constexpr std::string_view GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::string joined(client_key);
    joined += GUID;
    const auto digest = sha1(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
    return base64_encode(digest);
}

}
