#include "engine/Files/Buffer/Buffer_Values.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "buffers store values as they lie in memory");

int32_t BufferTypeSize(int32_t valueType) {
    switch (valueType) {
    case BUFFER_U8:
    case BUFFER_S8:
    case BUFFER_BOOL: return 1;
    case BUFFER_U16:
    case BUFFER_S16:
    case BUFFER_F16: return 2;
    case BUFFER_U32:
    case BUFFER_S32:
    case BUFFER_F32: return 4;
    case BUFFER_F64:
    case BUFFER_U64: return 8;
    default: return 0;
    }
}

int32_t NormaliseBufferAlignment(int32_t alignment) {
    const int32_t low = alignment & 0x1FF;
    if (low <= 1) return 1;
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(low)));
}

// [SECTION] Half precision

uint16_t FloatToHalf(double value) {
    const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(value));
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF) {
        if (mantissa == 0) return sign | 0x7C00;
        return (mantissa & 0x400000) != 0 ? (sign | 0x7E00) : (sign | 0x7C00);
    }
    mantissa += 0x1000;
    if ((mantissa & 0x800000) != 0) {
        mantissa = 0;
        ++exponent;
    }
    if (exponent >= 143) return sign | 0x7C00;
    if (exponent >= 113) return static_cast<uint16_t>(sign | ((exponent - 112) << 10) | (mantissa >> 13));
    if (exponent >= 103) return static_cast<uint16_t>(sign | (((mantissa | 0x800000) >> (113 - exponent)) >> 13));
    return sign;
}

double HalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000 | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal half: normalise into a single-precision normal.
        uint32_t e = 113;
        while ((mantissa & 0x400) == 0) {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (e << 23) | ((mantissa & 0x3FF) << 13);
    }
    return static_cast<double>(std::bit_cast<float>(bits));
}

// [SECTION] Encoding and decoding

void EncodedValue::set_inline(const void* source, int32_t length) {
    std::memcpy(m_inline, source, static_cast<size_t>(length));
    m_text = nullptr;
    m_length = length;
}

void EncodedValue::set_text(const char* text, int32_t length) {
    m_text = reinterpret_cast<const uint8_t*>(text);
    m_length = length;
}

bool EncodeBufferValue(int32_t valueType, const RValue& value, EncodedValue* out) {
    const RValue* args = &value;
    switch (valueType) {
    case BUFFER_U8:
    case BUFFER_S8: {
        const uint8_t b = static_cast<uint8_t>(ArgInt32(args, 0));
        out->set_inline(&b, 1);
        return true;
    }
    case BUFFER_U16: {
        const uint16_t h = static_cast<uint16_t>(ArgUInt32(args, 0));
        out->set_inline(&h, 2);
        return true;
    }
    case BUFFER_S16: {
        const uint16_t h = static_cast<uint16_t>(ArgInt32(args, 0));
        out->set_inline(&h, 2);
        return true;
    }
    case BUFFER_U32: {
        const uint32_t w = ArgUInt32(args, 0);
        out->set_inline(&w, 4);
        return true;
    }
    case BUFFER_S32: {
        const int32_t w = ArgInt32(args, 0);
        out->set_inline(&w, 4);
        return true;
    }
    case BUFFER_F16: {
        const uint16_t h = FloatToHalf(ArgReal(args, 0));
        out->set_inline(&h, 2);
        return true;
    }
    case BUFFER_F32: {
        const float f = ArgFloat(args, 0);
        out->set_inline(&f, 4);
        return true;
    }
    case BUFFER_F64: {
        const double d = ArgReal(args, 0);
        out->set_inline(&d, 8);
        return true;
    }
    case BUFFER_BOOL: {
        const uint8_t b = ArgBool(args, 0) ? 1 : 0;
        out->set_inline(&b, 1);
        return true;
    }
    case BUFFER_U64: {
        const int64_t q = ValueToInt64(value);
        out->set_inline(&q, 8);
        return true;
    }
    case BUFFER_STRING:
    case BUFFER_TEXT: {
        const char* text = ArgString(args, 0);
        if (text == nullptr) return false;
        const size_t length = std::strlen(text) + (valueType == BUFFER_STRING ? 1 : 0);
        if (length > static_cast<size_t>(BUFFER_MAX_SIZE)) return false;
        out->set_text(text, static_cast<int32_t>(length));
        return true;
    }
    default: return false;
    }
}

void DecodeBufferValue(int32_t valueType, const uint8_t* bytes, RValue* out) {
    switch (valueType) {
    case BUFFER_U8:
    case BUFFER_BOOL: *out = MakeInt32(bytes[0]); return;
    case BUFFER_S8: *out = MakeInt32(static_cast<int8_t>(bytes[0])); return;
    case BUFFER_U16: *out = MakeInt32(bytes[0] | (bytes[1] << 8)); return;
    case BUFFER_S16: *out = MakeInt32(static_cast<int16_t>(bytes[0] | (bytes[1] << 8))); return;
    case BUFFER_U32: {
        uint32_t w;
        std::memcpy(&w, bytes, 4);
        *out = MakeInt64(w);
        return;
    }
    case BUFFER_S32: {
        int32_t w;
        std::memcpy(&w, bytes, 4);
        *out = MakeInt32(w);
        return;
    }
    case BUFFER_F16: *out = MakeReal(HalfToFloat(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)))); return;
    case BUFFER_F32: {
        float f;
        std::memcpy(&f, bytes, 4);
        *out = MakeReal(f);
        return;
    }
    case BUFFER_F64: {
        double d;
        std::memcpy(&d, bytes, 8);
        *out = MakeReal(d);
        return;
    }
    case BUFFER_U64: {
        int64_t q;
        std::memcpy(&q, bytes, 8);
        *out = MakeInt64(q);
        return;
    }
    default: *out = MakeReal(0); return;
    }
}
