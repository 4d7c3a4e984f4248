#include "engine/Files/Graphics/Graphics_Image.h"

#include <bzlib.h>

#include <cstdlib>
#include <cstring>

// [SECTION] QOI-style texture images: "fioq" opcode streams, "2zoq" bzip2 wrapping

namespace {

constexpr int32_t HEADER_SIZE = 12;
// The longest opcode is five bytes for one pixel, so no honest stream is
// longer than this.
constexpr int64_t MAX_BYTES_PER_PIXEL = 5;

bool has_magic(const uint8_t* p, const char* magic)
{
    return std::memcmp(p, magic, 4) == 0;
}

uint32_t read_u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read_u32(const uint8_t* p) { return read_u16(p) | read_u16(p + 2) << 16; }

int32_t signed_bits(uint32_t value, int bits)
{
    const int32_t sign = 1 << (bits - 1);
    return int32_t((value & ((1u << bits) - 1)) ^ uint32_t(sign)) - sign;
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

void run_opcodes(const uint8_t* in, size_t size, uint8_t* out, size_t total)
{
    Pixel cur;
    Pixel index[64];
    for (Pixel& p : index)
        p = Pixel { 0, 0, 0, 0 }; // the index starts all zero, alpha included
    size_t pos = HEADER_SIZE, written = 0;
    auto put = [&](size_t count, bool remember) {
        if (remember)
            index[(cur.r ^ cur.g ^ cur.b ^ cur.a) & 63] = cur;
        for (; count > 0 && written < total; --count, ++written) {
            uint8_t* p = out + written * 4;
            p[0] = cur.r;
            p[1] = cur.g;
            p[2] = cur.b;
            p[3] = cur.a;
        }
    };
    while (written < total && pos < size) {
        const uint32_t op = in[pos++];
        if ((op & 0xC0) == 0x00) {
            cur = index[op & 63];
            put(1, false);
        } else if ((op & 0xE0) == 0x40) {
            put((op & 31) + 1, false);
        } else if ((op & 0xE0) == 0x60) {
            if (pos >= size)
                break;
            put((((op & 31) << 8) + in[pos++]) + 33, false);
        } else if ((op & 0xC0) == 0x80) {
            cur.r = uint8_t(cur.r + signed_bits(op >> 4, 2));
            cur.g = uint8_t(cur.g + signed_bits(op >> 2, 2));
            cur.b = uint8_t(cur.b + signed_bits(op, 2));
            put(1, true);
        } else if ((op & 0xE0) == 0xC0) {
            if (pos >= size)
                break;
            const uint32_t gb = in[pos++];
            cur.r = uint8_t(cur.r + signed_bits(op, 5));
            cur.g = uint8_t(cur.g + signed_bits(gb >> 4, 4));
            cur.b = uint8_t(cur.b + signed_bits(gb, 4));
            put(1, true);
        } else if ((op & 0xF0) == 0xE0) {
            if (size - pos < 2)
                break;
            const uint32_t bits = (op & 15) << 16 | uint32_t(in[pos]) << 8 | in[pos + 1];
            pos += 2;
            cur.r = uint8_t(cur.r + signed_bits(bits >> 15, 5));
            cur.g = uint8_t(cur.g + signed_bits(bits >> 10, 5));
            cur.b = uint8_t(cur.b + signed_bits(bits >> 5, 5));
            cur.a = uint8_t(cur.a + signed_bits(bits, 5));
            put(1, true);
        } else {
            const size_t need = __builtin_popcount(op & 15);
            if (size - pos < need)
                break;
            if (op & 8) cur.r = in[pos++];
            if (op & 4) cur.g = in[pos++];
            if (op & 2) cur.b = in[pos++];
            if (op & 1) cur.a = in[pos++];
            put(1, true);
        }
    }
}

// The bzip2 stream decompresses to a whole "fioq" image; its declared size is
// held to what an image of the outer header's size can need.
uint8_t* unpack(const uint8_t* data, int32_t size, uint32_t& outSize)
{
    const uint32_t w = read_u16(data + 4), h = read_u16(data + 6);
    const uint32_t declared = read_u32(data + 8);
    if (!ImageSizeAllowed(w, h) || int64_t(declared) > HEADER_SIZE + MAX_BYTES_PER_PIXEL * int64_t(w) * h ||
        declared < uint32_t(HEADER_SIZE))
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(declared));
    if (!block)
        return nullptr;
    unsigned int got = declared;
    const int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(block), &got,
                                              const_cast<char*>(reinterpret_cast<const char*>(data + HEADER_SIZE)),
                                              unsigned(size - HEADER_SIZE), 1, 0);
    if (rc != BZ_OK || got < uint32_t(HEADER_SIZE)) {
        std::free(block);
        return nullptr;
    }
    outSize = got;
    return block;
}

}

uint8_t* DecodeQOIImage(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size < HEADER_SIZE || !(has_magic(data, "fioq") || has_magic(data, "2zoq")))
        return nullptr;
    const uint8_t* stream = data;
    uint32_t streamSize = uint32_t(size);
    uint8_t* unpacked = nullptr;
    if (has_magic(data, "2zoq")) {
        unpacked = unpack(data, size, streamSize);
        if (!unpacked)
            return nullptr;
        stream = unpacked;
    }
    const uint32_t w = read_u16(stream + 4), h = read_u16(stream + 6);
    uint8_t* out = nullptr;
    if (has_magic(stream, "fioq") && ImageSizeAllowed(w, h))
        out = static_cast<uint8_t*>(std::calloc(size_t(w) * h, 4));
    if (out) {
        run_opcodes(stream, streamSize, out, size_t(w) * h);
        *width = int32_t(w);
        *height = int32_t(h);
    }
    std::free(unpacked);
    return out;
}
