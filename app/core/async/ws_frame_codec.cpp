#include "app/core/async/ws_frame_codec.h"

#include <span>

namespace app::ws {

namespace {

std::span<const uint8_t> bytes_of(std::string_view in) {
    return {reinterpret_cast<const uint8_t*>(in.data()), in.size()};
}

}  // namespace

Parse parse_frame_head(std::string_view in, FrameHead& out) {
    out = FrameHead{};
    base::ws::Frame frame;
    const Parse p = base::ws::parse_frame_head(bytes_of(in), MAX_PAYLOAD, frame);
    if (p != Parse::Done) return p;
    out.fin = frame.fin;
    out.opcode = static_cast<uint8_t>(frame.opcode);
    out.masked = frame.masked;
    for (size_t i = 0; i < 4; ++i) out.mask[i] = frame.mask[i];
    out.length = frame.payload_length;
    out.header = frame.header_length;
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
    base::ws::apply_mask({reinterpret_cast<uint8_t*>(bytes), count}, {mask[0], mask[1], mask[2], mask[3]}, offset);
}

void append_masked_head(std::string& out, uint8_t opcode, uint64_t length, const uint8_t mask[4]) {
    const base::ws::MaskKey key{mask[0], mask[1], mask[2], mask[3]};
    uint8_t head[base::ws::MAX_FRAME_HEADER];
    const size_t n = base::ws::write_frame_head(head, static_cast<base::ws::Opcode>(opcode), true, length, &key);
    out.append(reinterpret_cast<const char*>(head), n);
}

}  // namespace app::ws
