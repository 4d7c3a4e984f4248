#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// WebSocket frames (RFC 6455), shared by the engine's server, the WebSocket client and the
// application's own client.
namespace base::ws {

enum class Parse { Done, NeedMore, Error };

enum class Opcode : uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

using MaskKey = std::array<uint8_t, 4>;

struct Frame {
    bool fin = false;
    Opcode opcode = Opcode::Continuation;
    bool masked = false;
    MaskKey mask {};
    uint64_t payload_length = 0;
    size_t header_length = 0;
    // Points into the parsed bytes; still masked when `masked` is set (see unmask()).
    std::span<const uint8_t> payload;
    size_t consumed = 0;          // header + payload; the next frame starts here
    const char* error = nullptr;  // why, on Parse::Error
};

// Parses the head of the frame at the start of `in`: Done once the header is in, with
// `payload` and `consumed` left empty. The checks and the cap are those of parse_frame.
Parse parse_frame_head(std::span<const uint8_t> in, uint64_t max_payload, Frame& out);

// Parses one frame at the start of `in`. No allocation and no copy. `max_payload` caps the
// announced length: a larger one is an Error as soon as the length bytes are in, before the
// payload arrives. Reserved bits, unknown opcodes and fragmented or long control frames are
// Errors. `out` is reset on entry.
Parse parse_frame(std::span<const uint8_t> in, uint64_t max_payload, Frame& out);

// XORs `bytes` with the key; `offset` is the position of bytes[0] within the payload, so a
// payload can be unmasked in pieces.
void apply_mask(std::span<uint8_t> bytes, const MaskKey& key, uint64_t offset = 0);

// The frame's payload, unmasked, into `out` (at least payload.size() bytes).
void unmask(const Frame& frame, std::span<uint8_t> out);

// Header size for a payload of this length.
size_t frame_header_size(uint64_t payload_length, bool masked);

// The longest header: two bytes, an 8-byte length and a mask key.
inline constexpr size_t MAX_FRAME_HEADER = 14;

// Writes the header of a frame into `out`; returns its size (frame_header_size).
size_t write_frame_head(uint8_t out[MAX_FRAME_HEADER], Opcode opcode, bool fin, uint64_t payload_length,
                        const MaskKey* mask);

// Appends one frame. A client passes a fresh random key (getrandom); a server passes none.
void append_frame(std::vector<uint8_t>& out, Opcode opcode, bool fin, std::span<const uint8_t> payload,
                  const MaskKey* mask = nullptr);

// The payload that answers a close frame's (unmasked) payload: empty for an empty close, the
// status code for a valid one, and 1002 (protocol error) for a code a peer may not send or a
// one-byte payload.
struct CloseAnswer {
    std::array<uint8_t, 2> code {};
    size_t size = 0;
    std::span<const uint8_t> bytes() const { return { code.data(), size }; }
};
CloseAnswer close_answer(std::span<const uint8_t> payload);
bool is_valid_close_code(uint16_t code);

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string accept_key(std::string_view client_key);

}
