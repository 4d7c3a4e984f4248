#pragma once
// WebSocket frames (client side) as pure functions over bytes: no sockets,
// no engine buffers, so every split of a stream can be tested. Frame heads
// are read and written by the shared codec (base/ws_frame.h) under this
// client's own cap.

#include "base/ws_frame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace app::ws {

using Parse = base::ws::Parse;

enum Opcode : uint8_t { CONTINUATION = 0, TEXT = 1, BINARY = 2, CLOSE = 8, PING = 9, PONG = 10 };

// Announced sizes above this end the connection; no peer of ours sends more.
inline constexpr uint64_t MAX_PAYLOAD = 64u * 1024 * 1024;

struct FrameHead {
    bool fin = false;
    uint8_t opcode = 0;
    bool masked = false;
    uint8_t mask[4] = {0, 0, 0, 0};
    uint64_t length = 0;
    size_t header = 0;  // bytes before the payload
};

// The head of the frame at the start of `in`. Error for reserved bits, an
// unknown opcode, a fragmented or long control frame and a length over
// MAX_PAYLOAD. `out` is reset on entry.
Parse parse_frame_head(std::string_view in, FrameHead& out);

// Where the message that starts at `in` ends: for a final data frame its own
// end; for a fragmented one the end of its final continuation, control
// frames in between included. NeedMore until all of it is there.
Parse find_message_end(std::string_view in, size_t& outEnd);

// XOR with the mask, byte i with mask[(i + offset) % 4].
void apply_mask(char* bytes, size_t count, const uint8_t mask[4], size_t offset = 0);

// Appends a final, masked frame head of `opcode` for `length` bytes: 6, 8
// or 14 bytes.
void append_masked_head(std::string& out, uint8_t opcode, uint64_t length, const uint8_t mask[4]);

}  // namespace app::ws
