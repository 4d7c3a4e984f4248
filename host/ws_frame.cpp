#include "host/ws_frame.h"

#include <algorithm>

namespace host::ws {

namespace {

bool known_opcode(uint8_t op) { return op <= 0x2 || (op >= 0x8 && op <= 0xA); }

uint32_t rotl(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

}

Parse parse_frame(std::span<const uint8_t> in, uint64_t max_payload, Frame& out)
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
    if (in.size() - at < length)
        return Parse::NeedMore;
    out.payload = in.subspan(at, static_cast<size_t>(length));
    out.consumed = at + static_cast<size_t>(length);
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

void append_frame(std::vector<uint8_t>& out, Opcode opcode, bool fin, std::span<const uint8_t> payload,
                  const MaskKey* mask)
{
    const uint64_t length = payload.size();
    const size_t start = out.size();
    // Geometric growth: frames appended one by one to a long queue must not copy it every time.
    const size_t needed = start + frame_header_size(length, mask) + payload.size();
    if (out.capacity() < needed)
        out.reserve(std::max(needed, out.capacity() * 2));
    out.push_back(static_cast<uint8_t>((fin ? 0x80 : 0) | static_cast<uint8_t>(opcode)));
    const uint8_t mask_bit = mask ? 0x80 : 0;
    if (length < 126) {
        out.push_back(mask_bit | static_cast<uint8_t>(length));
    } else if (length <= 0xFFFF) {
        out.push_back(mask_bit | 126);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(mask_bit | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(length >> shift));
    }
    if (mask)
        out.insert(out.end(), mask->begin(), mask->end());
    const size_t payload_at = out.size();
    out.insert(out.end(), payload.begin(), payload.end());
    if (mask)
        apply_mask(std::span<uint8_t>(out).subspan(payload_at), *mask);
}

std::array<uint8_t, 20> sha1(std::span<const uint8_t> bytes)
{
    uint32_t h[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
    const uint64_t bit_length = static_cast<uint64_t>(bytes.size()) * 8;
    // Message, 0x80, zeros to 56 mod 64, then the 64-bit big-endian bit length.
    const size_t padded = ((bytes.size() + 8) / 64 + 1) * 64;
    auto byte_at = [&](size_t i) -> uint8_t {
        if (i < bytes.size())
            return bytes[i];
        if (i == bytes.size())
            return 0x80;
        if (i >= padded - 8)
            return static_cast<uint8_t>(bit_length >> (8 * (padded - 1 - i)));
        return 0;
    };
    for (size_t block = 0; block < padded; block += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const size_t at = block + static_cast<size_t>(i) * 4;
            w[i] = (uint32_t(byte_at(at)) << 24) | (uint32_t(byte_at(at + 1)) << 16) | (uint32_t(byte_at(at + 2)) << 8)
                | uint32_t(byte_at(at + 3));
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<uint8_t, 20> digest {};
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

std::string base64_encode(std::span<const uint8_t> bytes)
{
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint32_t(bytes[i + 1]) << 8;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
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
