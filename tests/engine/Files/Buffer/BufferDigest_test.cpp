// Digests, CRC, base64 and zlib streams over buffer ranges.
#include "engine/Files/Buffer/BufferTestSupport.h"

#include "engine/Platform/MemoryManager.h"

#include <random>

using namespace buffer_test;

namespace {

std::string md5(IBuffer* b, int32_t offset, int32_t size) {
    Value v;
    b->MD5(v.out(), offset, size);
    return std::string(v.as_string());
}

std::string sha1(IBuffer* b, int32_t offset, int32_t size) {
    Value v;
    b->SHA1(v.out(), offset, size);
    return std::string(v.as_string());
}

double crc(IBuffer* b, int32_t offset, int32_t size) {
    Value v;
    b->CRC32(v.out(), offset, size);
    return v.as_real();
}

std::string base64(IBuffer* b, int32_t offset, int32_t size) {
    Value v;
    b->Base64Encode(v.out(), offset, size);
    return std::string(v.as_string());
}

std::string text_of(const uint8_t* p, int32_t n) {
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

}  // namespace

class BufferDigest : public BufferTest {};

TEST_F(BufferDigest, KnownValues) {
    struct Case {
        const char* name;
        std::string in;
        double crc;
        const char* md5;
        const char* sha1;
    };
    const Case cases[] = {
        {"empty", "", 4294967295.0, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"check", "123456789", 873187033.0, "25f9e794323b453885f5181f1b624d0b",
         "f7c3bc1d808e04732adf679965ccc34ca7ae3441"},
        {"abc", "abc", 3403398717.0, "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 3907371168.0,
         "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"eighty digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         2203497869.0, "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One spare byte, so an empty range is not an empty buffer.
        IBuffer* b = buffer_from(c.in + "!", buffer_fixed);
        const int32_t n = static_cast<int32_t>(c.in.size());
        EXPECT_EQ(crc(b, 0, n), c.crc);
        EXPECT_EQ(md5(b, 0, n), c.md5);
        EXPECT_EQ(sha1(b, 0, n), c.sha1);
    }
}

TEST_F(BufferDigest, RangesClipOrRunRoundTheEnd) {
    IBuffer* wrap = buffer_from("abcdef", buffer_wrap);
    IBuffer* plain = buffer_from("efabcdabcdefabcdef", buffer_fixed);
    // A wrap range starts anywhere, even before the block, and may go round twice.
    EXPECT_EQ(sha1(wrap, 4, 6), sha1(plain, 0, 6));
    EXPECT_EQ(md5(wrap, -2, 6), md5(plain, 0, 6));
    EXPECT_EQ(crc(wrap, 0, 12), crc(plain, 6, 12));
    // Other kinds clamp the offset and clip the size; -1 means the whole buffer.
    IBuffer* fixed = buffer_from("abcdef", buffer_fixed);
    EXPECT_EQ(crc(fixed, -5, 2), crc(plain, 6, 2));
    EXPECT_EQ(crc(fixed, 4, 100), crc(plain, 0, 2));
    EXPECT_EQ(crc(fixed, 0, -1), crc(plain, 6, 6));
    // An empty buffer has no MD5 at all.
    Value untouched = str("x");
    make(0, buffer_grow)->MD5(const_cast<RValue*>(&untouched.raw()), 0, -1);
    EXPECT_EQ(untouched.as_string(), "x");
}

TEST_F(BufferDigest, Base64RoundTripsEveryTailLength) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\0", 3), "+/8A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IBuffer* b = buffer_from(c.bytes);
        EXPECT_EQ(base64(b, 0, -1), c.text);
        IBuffer* back = new Buffer_Standard();
        const bool decoded = back->Base64Decode(c.text, 0, -1);
        EXPECT_EQ(decoded, !c.bytes.empty());
        EXPECT_EQ(text_of(back->data, back->used), c.bytes);
        delete back;
    }
    // Random bytes of every length up to 70 survive the trip.
    std::mt19937 rng(7);
    for (int n = 1; n <= 70; ++n) {
        std::string bytes(static_cast<size_t>(n), '\0');
        for (char& ch : bytes) ch = static_cast<char>(rng());
        const std::string text = base64(buffer_from(bytes), 0, -1);
        Buffer_Standard back;
        ASSERT_TRUE(back.Base64Decode(text.c_str(), 0, -1));
        ASSERT_EQ(text_of(back.data, back.used), bytes) << n;
    }
}

TEST_F(BufferDigest, Base64WorksOverUsedBytesAndDecodesUpToTheFirstStranger) {
    IBuffer* b = buffer_from("foobar");
    b->Resize(16);  // the extra bytes are not used
    EXPECT_EQ(base64(b, 1, -1), "b29iYXI=");
    EXPECT_EQ(base64(b, 0, 100), "Zm9vYmFy");
    EXPECT_EQ(base64(b, -3, 3), "Zm9v");

    Buffer_Standard junk;
    ASSERT_TRUE(junk.Base64Decode("Zm9v!!", 0, -1));
    EXPECT_EQ(text_of(junk.data, junk.used), "foo");
    EXPECT_FALSE(junk.Base64Decode("", 0, -1));
    EXPECT_FALSE(junk.Base64Decode(nullptr, 0, -1));

    IBuffer* fixed = make(4, buffer_fixed);
    ASSERT_TRUE(fixed->Base64Decode("Zm9vYmFy", 2, -1));  // clipped at the end
    EXPECT_EQ(text_of(fixed->data, 4), std::string("\0\0fo", 4));
    IBuffer* wrap = make(4, buffer_wrap);
    ASSERT_TRUE(wrap->Base64Decode("Zm9vYmFy", 2, 5));  // runs round
    EXPECT_EQ(text_of(wrap->data, 4), "obao");
}

TEST_F(BufferDigest, CompressedStreamsComeBackWhole) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += static_cast<char>("kovla"[i % 5] + i / 1000 % 3);
    IBuffer* b = buffer_from(data);
    int32_t packedLength = 0;
    uint8_t* packed = b->Compress(0, -1, &packedLength);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(packedLength, 5000);
    EXPECT_EQ(packed[0], 0x78);  // a zlib stream, not raw deflate

    IBuffer* stream = GetBuffer(CreateBufferFromData(packed, packedLength, true, buffer_grow, 1));
    int32_t length = 0;
    uint8_t* unpacked = stream->Decompress(&length);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(text_of(unpacked, length), data);
    MemFree(unpacked);

    // Data that does not compress still fits its block.
    std::mt19937 rng(1);
    for (int n : {1, 7, 70000}) {
        std::string noise(static_cast<size_t>(n), '\0');
        for (char& ch : noise) ch = static_cast<char>(rng());
        int32_t len = 0;
        uint8_t* p = buffer_from(noise)->Compress(0, -1, &len);
        ASSERT_NE(p, nullptr) << n;
        MemFree(p);
    }
    int32_t none = 0;
    EXPECT_EQ(make(0, buffer_grow)->Compress(0, -1, &none), nullptr);
}

TEST_F(BufferDigest, DamagedStreamsGiveNothingAndSayWhy) {
    const std::string data(50000, 'z');
    int32_t packedLength = 0;
    uint8_t* packed = buffer_from(data)->Compress(0, -1, &packedLength);
    ASSERT_NE(packed, nullptr);
    const std::string stream(reinterpret_cast<char*>(packed), static_cast<size_t>(packedLength));
    MemFree(packed);

    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    std::string flipped = stream;
    flipped[flipped.size() / 2] ^= 0x55;
    flipped[flipped.size() - 2] ^= 0x55;
    const Case cases[] = {
        {"not zlib at all", "plain text, no header", "inflate failed with error:-3 incorrect header check\n"},
        {"cut short", stream.substr(0, stream.size() - 6), "inflate failed with error:-5 \n"},
        {"damaged", flipped, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        int32_t length = -7;
        EXPECT_EQ(buffer_from(c.bytes)->Decompress(&length), nullptr);
        EXPECT_EQ(length, -7);
        if (c.line != nullptr)
            EXPECT_EQ(debug.text, c.line);
        else
            EXPECT_EQ(debug.text.rfind("inflate failed with error:", 0), 0u) << debug.text;
    }
    int32_t length = 0;
    EXPECT_EQ(make(8, buffer_grow)->Decompress(&length), nullptr);  // nothing used
}
