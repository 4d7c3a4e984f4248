#include "app/core/async/ws_frame_codec.h"

namespace app::ws {

namespace {

bool is_known(uint8_t opcode) {
    return opcode == CONTINUATION || opcode == TEXT || opcode == BINARY || opcode == CLOSE || opcode == PING ||
           opcode == PONG;
}

uint8_t byte_at(std::string_view in, size_t i) { return static_cast<uint8_t>(in[i]); }

}  // namespace

Parse parse_frame_head(std::string_view in, FrameHead& out) {
    out = FrameHead{};
    if (in.size() < 2) return Parse::NeedMore;
    const uint8_t b0 = byte_at(in, 0), b1 = byte_at(in, 1);
    out.fin = (b0 & 0x80) != 0;
    out.opcode = b0 & 0x0F;
    out.masked = (b1 & 0x80) != 0;
    if ((b0 & 0x70) != 0 || !is_known(out.opcode)) return Parse::Error;
    const uint8_t code = b1 & 0x7F;
    size_t at = 2;
    if (code == 126) {
        if (in.size() < 4) return Parse::NeedMore;
        out.length = (uint64_t{byte_at(in, 2)} << 8) | byte_at(in, 3);
        at = 4;
    } else if (code == 127) {
        if (in.size() < 10) return Parse::NeedMore;
        for (size_t i = 2; i < 10; ++i) out.length = (out.length << 8) | byte_at(in, i);
        at = 10;
    } else {
        out.length = code;
    }
    if (out.masked) {
        if (in.size() < at + 4) return Parse::NeedMore;
        for (size_t i = 0; i < 4; ++i) out.mask[i] = byte_at(in, at + i);
        at += 4;
    }
    out.header = at;
    if (out.length > MAX_PAYLOAD) return Parse::Error;
    if (out.opcode >= CLOSE && (!out.fin || out.length > 125)) return Parse::Error;
    return Parse::Done;
}

Parse find_message_end(std::string_view in, size_t& outEnd) {
    size_t at = 0;
    bool first = true;
    for (;;) {
        FrameHead head;
        const Parse p = parse_frame_head(in.substr(at), head);
        if (p != Parse::Done) return p;
        if (in.size() - at - head.header < head.length) return Parse::NeedMore;
        const size_t end = at + head.header + static_cast<size_t>(head.length);
        const bool control = head.opcode >= CLOSE;
        if (first) {
            if (head.opcode == CONTINUATION) return Parse::Error;  // nothing to continue
            if (control || head.fin) {
                outEnd = end;
                return Parse::Done;
            }
            first = false;
        } else if (!control) {
            if (head.opcode != CONTINUATION) return Parse::Error;  // a new message inside one
            if (head.fin) {
                outEnd = end;
                return Parse::Done;
            }
        }
        at = end;
    }
}

void apply_mask(char* bytes, size_t count, const uint8_t mask[4], size_t offset) {
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(bytes[i] ^ mask[(i + offset) & 3]);
}

void append_masked_head(std::string& out, uint8_t opcode, uint64_t length, const uint8_t mask[4]) {
    out += static_cast<char>(0x80 | opcode);
    if (length < 126) {
        out += static_cast<char>(0x80 | length);
    } else if (length < 65536) {
        out += static_cast<char>(0xFE);
        out += static_cast<char>((length >> 8) & 0xFF);
        out += static_cast<char>(length & 0xFF);
    } else {
        out += static_cast<char>(0xFF);
        out.append(4, '\0');
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xFF);
    }
    out.append(reinterpret_cast<const char*>(mask), 4);
}

}  // namespace app::ws
