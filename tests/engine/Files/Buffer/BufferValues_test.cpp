// How every value type lies in a buffer and reads back, half-precision
// conversion both ways, and alignment normalisation.
#include "engine/Files/Buffer/BufferTestSupport.h"

#include "engine/Files/Code/Code_ValueText.h"

#include <cmath>
#include <limits>

using namespace buffer_test;

namespace {

struct LayoutCase {
    const char* name;
    int32_t type;
    Value value;
    std::vector<uint8_t> bytes;
    uint32_t readKind;
    Value readBack;
};

}  // namespace

class BufferValues : public BufferTest {};

TEST_F(BufferValues, EveryTypeStoresLittleEndianBytesAndReadsBackInItsKind) {
    const LayoutCase cases[] = {
        {"u8", BUFFER_U8, real(200), {0xC8}, VALUE_INT32, Value::int32(200)},
        {"u8 keeps the low byte", BUFFER_U8, real(300), {0x2C}, VALUE_INT32, Value::int32(44)},
        {"s8", BUFFER_S8, real(-2), {0xFE}, VALUE_INT32, Value::int32(-2)},
        {"u16", BUFFER_U16, real(0xBEEF), {0xEF, 0xBE}, VALUE_INT32, Value::int32(0xBEEF)},
        {"u16 of -1", BUFFER_U16, real(-1), {0xFF, 0xFF}, VALUE_INT32, Value::int32(65535)},
        {"s16", BUFFER_S16, real(-2), {0xFE, 0xFF}, VALUE_INT32, Value::int32(-2)},
        {"u32", BUFFER_U32, real(4000000000.0), {0x00, 0x28, 0x6B, 0xEE}, VALUE_INT64, Value::int64(4000000000)},
        {"s32", BUFFER_S32, real(-5), {0xFB, 0xFF, 0xFF, 0xFF}, VALUE_INT32, Value::int32(-5)},
        {"f16", BUFFER_F16, real(1.0), {0x00, 0x3C}, VALUE_REAL, real(1.0)},
        {"f32", BUFFER_F32, real(0.5), {0x00, 0x00, 0x00, 0x3F}, VALUE_REAL, real(0.5)},
        {"f64", BUFFER_F64, real(1.5), {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, VALUE_REAL, real(1.5)},
        {"bool true", BUFFER_BOOL, real(0.7), {0x01}, VALUE_INT32, Value::int32(1)},
        {"bool false", BUFFER_BOOL, real(0.3), {0x00}, VALUE_INT32, Value::int32(0)},
        {"string", BUFFER_STRING, str("hi"), {'h', 'i', 0}, VALUE_STRING, str("hi")},
        {"u64",
         BUFFER_U64,
         Value::int64(0x0102030405060708),
         {8, 7, 6, 5, 4, 3, 2, 1},
         VALUE_INT64,
         Value::int64(0x0102030405060708)},
        {"text", BUFFER_TEXT, str("hi"), {'h', 'i'}, VALUE_STRING, str("hi")},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        IBuffer* b = make(0, buffer_grow);
        ASSERT_EQ(b->Write(c.type, c.value.raw()), BUFFER_OK);
        ASSERT_EQ(b->used, static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + b->used), c.bytes);
        const bool isText = c.type == BUFFER_STRING || c.type == BUFFER_TEXT;
        EXPECT_EQ(BufferTypeSize(c.type), isText ? 0 : static_cast<int32_t>(c.bytes.size()));

        b->Seek(0, 0);
        Value got;
        ASSERT_EQ(b->Read(c.type, got.out()), BUFFER_OK);
        EXPECT_EQ(got.kind(), c.readKind);
        EXPECT_EQ(ValueToStdString(got.raw()), ValueToStdString(c.readBack.raw()));
        // Texts move past their terminator; the others past their bytes.
        EXPECT_EQ(b->position, static_cast<int32_t>(c.bytes.size()) + (c.type == BUFFER_TEXT ? 1 : 0));
    }
}

TEST_F(BufferValues, SizesOfTypesAndUnknownCodes) {
    const int32_t expected[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
    for (int32_t code = 0; code <= 14; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(BufferTypeSize(code), expected[code]);
    }
}

TEST_F(BufferValues, HalfPrecisionRoundsAwayFromZeroAndSaturates) {
    struct Case {
        const char* name;
        double in;
        uint16_t bits;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"one", 1.0, 0x3C00},
        {"minus two", -2.0, 0xC000},
        {"too big", 70000, 0x7C00},
        {"largest half", 65504, 0x7BFF},
        {"rounds up into infinity", 65520, 0x7C00},
        {"tie goes away from zero", 1.0 + std::ldexp(1.0, -11), 0x3C01},
        {"below the tie is cut", 1.0 + std::ldexp(1.0, -12), 0x3C00},
        {"a third", 1.0 / 3.0, 0x3555},
        {"smallest normal", std::ldexp(1.0, -14), 0x0400},
        {"smallest subnormal", std::ldexp(1.0, -24), 0x0001},
        {"too small", 1e-10, 0x0000},
        {"minus zero", -0.0, 0x8000},
        {"infinity", -inf, 0xFC00},
        {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), 0x7E00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatToHalf(c.in), c.bits);
    }
}

TEST_F(BufferValues, HalfToFloatIsExact) {
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0);
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0);
    EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125);
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0, -24));
    EXPECT_EQ(HalfToFloat(0x03FF), std::ldexp(1023.0, -24));
    EXPECT_EQ(HalfToFloat(0x8000), 0.0);
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    // Every finite half survives the trip through a double and back.
    for (uint32_t h = 0; h < 0x10000; ++h) {
        if ((h & 0x7C00) == 0x7C00) continue;
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<uint16_t>(h))), h) << std::hex << h;
    }
}

TEST_F(BufferValues, AlignmentKeepsNineBitsRoundedUpToAPowerOfTwo) {
    const int32_t in[] = {0, 1, 2, 3, 100, 511, 512, 600, 1024, -1};
    const int32_t out[] = {1, 1, 2, 4, 128, 512, 1, 128, 1, 512};
    for (size_t i = 0; i < std::size(in); ++i) {
        SCOPED_TRACE(in[i]);
        EXPECT_EQ(NormaliseBufferAlignment(in[i]), out[i]);
        const IBuffer* b = make(8, buffer_fixed, in[i]);
        EXPECT_EQ(b->alignment, out[i]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % static_cast<uintptr_t>(out[i]), 0u);
    }
}
