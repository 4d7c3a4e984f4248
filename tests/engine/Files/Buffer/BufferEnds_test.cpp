// What each buffer kind does at its ends: refusal, growth, wrap-around with
// its alignment base, seeks, resizes, fills, peeks and raw byte copies.
#include "engine/Files/Buffer/BufferTestSupport.h"

using namespace buffer_test;

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

}  // namespace

class BufferEnds : public BufferTest {};

TEST_F(BufferEnds, AFullWriteIsRefusedGrownOrWrappedByKind) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t result;
        int32_t sizeAfter;
        int32_t positionAfter;
    };
    const Case cases[] = {
        {"fixed refuses and keeps its bytes", buffer_fixed, BUFFER_NO_ROOM, 6, 4},
        {"vbuffer as fixed", buffer_vbuffer, BUFFER_NO_ROOM, 6, 4},
        {"grow doubles to fit", buffer_grow, BUFFER_OK, 12, 8},
        {"wrap runs round", buffer_wrap, BUFFER_OK, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IBuffer* b = make(6, c.type);
        b->Poke(0, BUFFER_U8, real(7).raw());
        b->Seek(0, 4);
        EXPECT_EQ(b->Write(BUFFER_S32, real(-1).raw()), c.result);
        EXPECT_EQ(b->size, c.sizeAfter);
        EXPECT_EQ(b->position, c.positionAfter);
        EXPECT_EQ(b->data[0], c.type == buffer_wrap ? 0xFF : 7);
    }
    IBuffer* empty = make(0, buffer_grow);
    EXPECT_EQ(empty->Write(BUFFER_U8, real(1).raw()), BUFFER_OK);
    EXPECT_EQ(empty->size, 4);
    EXPECT_EQ(empty->used, 1);
}

TEST_F(BufferEnds, TypedAccessAlignsToTheBufferAlignment) {
    IBuffer* b = make(16, buffer_fixed, 4);
    b->Write(BUFFER_U8, real(1).raw());
    b->Write(BUFFER_S32, real(0x01020304).raw());
    EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + 8), bytes({1, 0, 0, 0, 4, 3, 2, 1}));
    b->Seek(0, 1);
    Value v;
    b->Read(BUFFER_S32, v.out());
    EXPECT_EQ(v.raw().i32, 0x01020304);
    // Raw data and peeks ignore the alignment.
    b->Seek(0, 9);
    b->WriteData(BUFFER_U8, bytes({9}).data(), 1);
    EXPECT_EQ(b->position, 10);
    b->Peek(1, BUFFER_U8, v.out());
    EXPECT_EQ(v.raw().i32, 0);
}

TEST_F(BufferEnds, WrapAlignmentFollowsTheEndlessStream) {
    IBuffer* b = make(10, buffer_wrap, 4);
    for (int32_t v : {0x11111111, 0x22222222, 0x04030201}) ASSERT_EQ(b->Write(BUFFER_S32, real(v).raw()), BUFFER_OK);
    EXPECT_EQ(b->data[8], 0x01);
    EXPECT_EQ(b->data[9], 0x02);
    EXPECT_EQ(b->data[0], 0x03);
    EXPECT_EQ(b->data[1], 0x04);
    EXPECT_EQ(b->position, 2);
    EXPECT_EQ(b->wrapBase, 2);
    EXPECT_EQ(b->used, 10);  // the bytes before the turn count as written
    // Stream offset 12 is aligned, so the next value starts at block offset 2.
    ASSERT_EQ(b->Write(BUFFER_S32, real(0x08070605).raw()), BUFFER_OK);
    EXPECT_EQ(std::vector<uint8_t>(b->data + 2, b->data + 6), bytes({5, 6, 7, 8}));

    // Reading follows the same stream: from offset 8 the value runs round.
    b->Seek(0, 8);
    Value v;
    ASSERT_EQ(b->Read(BUFFER_S32, v.out()), BUFFER_OK);
    EXPECT_EQ(v.raw().i32, 0x04030201);
    EXPECT_EQ(b->position, 2);
    ASSERT_EQ(b->Read(BUFFER_S32, v.out()), BUFFER_OK);
    EXPECT_EQ(v.raw().i32, 0x08070605);

    // A relative seek back past the start takes the base back with it.
    EXPECT_EQ(b->Seek(1, -8), 8);
    EXPECT_EQ(b->wrapBase, 0);
    EXPECT_EQ(b->Seek(1, 25), 3);
    EXPECT_EQ(b->wrapBase, (0 + 30) % 4);
}

TEST_F(BufferEnds, ReadsOutsideGiveMinusOneWithMinusThree) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t seek;
        int32_t result;
        double value;
    };
    const Case cases[] = {
        {"fixed at the end", buffer_fixed, 8, BUFFER_ERROR, -3},
        {"fixed with too few bytes left", buffer_fixed, 6, BUFFER_ERROR, -3},
        {"grow does not grow on reads", buffer_grow, 8, BUFFER_ERROR, -3},
        {"fast answers -2 and 0", buffer_fast, 8, BUFFER_NO_ROOM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IBuffer* b = make(8, c.type);
        b->Seek(0, c.seek);
        Value v = str("kept?");
        const int32_t type = c.type == buffer_fast ? BUFFER_U8 : BUFFER_S32;
        EXPECT_EQ(b->Read(type, v.out()), c.result);
        EXPECT_EQ(v.kind(), VALUE_REAL);
        EXPECT_EQ(v.as_real(), c.value);
        EXPECT_EQ(b->position, c.seek);
    }
    IBuffer* b = make(8, buffer_fixed);
    Value v;
    EXPECT_EQ(b->Read(99, v.out()), BUFFER_ERROR);
    EXPECT_EQ(v.as_real(), 0);
}

TEST_F(BufferEnds, SeeksClampDownwardsOnlyAndWritesBeyondTheEndFail) {
    IBuffer* b = make(10, buffer_fixed);
    EXPECT_EQ(b->Seek(2, 3), 7);
    EXPECT_EQ(b->Seek(2, 50), 0);
    EXPECT_EQ(b->Seek(1, -5), 0);
    EXPECT_EQ(b->Seek(7, 4), 0);  // unknown base
    EXPECT_EQ(b->Seek(0, 50), 50);
    EXPECT_EQ(b->Write(BUFFER_U8, real(1).raw()), BUFFER_NO_ROOM);
    Value v;
    EXPECT_EQ(b->Read(BUFFER_U8, v.out()), BUFFER_ERROR);
    EXPECT_EQ(b->Seek(1, INT32_MAX), INT32_MAX);  // no overflow past the largest position

    IBuffer* g = make(10, buffer_grow);
    g->Seek(0, 50);
    EXPECT_EQ(g->Write(BUFFER_U8, real(1).raw()), BUFFER_OK);
    EXPECT_EQ(g->size, 80);
    EXPECT_EQ(g->used, 51);
}

TEST_F(BufferEnds, AZeroSizedWrapBufferActsAsAnEmptyFixedOne) {
    IBuffer* b = make(0, buffer_wrap, 4);
    EXPECT_EQ(b->Write(BUFFER_U8, real(1).raw()), BUFFER_NO_ROOM);
    Value v;
    EXPECT_EQ(b->Read(BUFFER_U8, v.out()), BUFFER_ERROR);
    for (const int32_t base : {0, 1, 2}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(b->Seek(base, 5), 0);
        EXPECT_EQ(b->position, 0);
    }
    EXPECT_EQ(b->ReadBytes(&v, 1, 4), 0);
    EXPECT_EQ(b->WriteBytes(&v, 1, 4), 0);
    EXPECT_EQ(b->position, 0);
    Value crc;
    b->CRC32(crc.out(), 0, -1);
    EXPECT_EQ(crc.as_real(), 4294967295.0);
}

TEST_F(BufferEnds, ResizeKeepsTheOverlapAndResetsAPositionBeyondIt) {
    IBuffer* b = make(4, buffer_fixed);
    b->WriteData(BUFFER_U8, bytes({1, 2, 3}).data(), 3);
    EXPECT_EQ(b->Resize(2), 2);
    EXPECT_EQ(b->position, 0);
    EXPECT_EQ(bytes_of(b), bytes({1, 2}));
    EXPECT_EQ(b->Resize(6), 2);
    EXPECT_EQ(bytes_of(b), bytes({1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(b->Resize(-1), 2);  // refused
    EXPECT_EQ(b->size, 6);
}

TEST_F(BufferEnds, FillsPutGapsToTheAlignmentAndStopWhenAValueNoLongerFits) {
    IBuffer* a1 = make(12, buffer_fixed, 1);
    std::memset(a1->data, 0xEE, 12);
    a1->Fill(0, 10, BUFFER_S32, real(0x01020304).raw(), -1, true);
    EXPECT_EQ(bytes_of(a1), bytes({4, 3, 2, 1, 4, 3, 2, 1, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(a1->used, 8);
    EXPECT_EQ(a1->position, 0);

    IBuffer* a8 = make(17, buffer_fixed, 8);
    std::memset(a8->data, 0xEE, 17);
    a8->Fill(0, -1, BUFFER_U8, real(9).raw(), -1, true);
    EXPECT_EQ(bytes_of(a8), bytes({9, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 9}));

    // An unaligned start opens with a gap; a wrap buffer runs round its end.
    IBuffer* w = make(8, buffer_wrap, 4);
    std::memset(w->data, 0xEE, 8);
    w->Fill(6, 8, BUFFER_U16, real(0x0201).raw(), -1, false);
    EXPECT_EQ(bytes_of(w), bytes({1, 2, 0xEE, 0xEE, 1, 2, 0xEE, 0xEE}));
    w->Fill(-2, 8, BUFFER_U16, real(0x0403).raw(), -1, true);
    EXPECT_EQ(bytes_of(w), bytes({3, 4, 0, 0, 3, 4, 0, 0}));

    IBuffer* f = make(4, buffer_fixed);
    f->Fill(4, -1, BUFFER_U8, real(1).raw(), -1, true);    // offset outside: nothing
    f->Fill(0, -1, BUFFER_TEXT, str("").raw(), -1, true);  // a value of no bytes: nothing
    EXPECT_EQ(f->used, 0);
}

TEST_F(BufferEnds, FastBuffersTakeBytesOnlyAndReadNumbers) {
    IBuffer* fast = make(2, buffer_fast, 64);
    EXPECT_EQ(fast->alignment, 64);
    EXPECT_EQ(fast->Write(BUFFER_S32, real(1).raw()), BUFFER_BAD_TYPE);
    EXPECT_EQ(fast->Write(BUFFER_U8, real(0x1FF).raw()), BUFFER_OK);
    EXPECT_EQ(fast->Write(BUFFER_U8, real(2).raw()), BUFFER_OK);
    EXPECT_EQ(fast->Write(BUFFER_U8, real(3).raw()), BUFFER_NO_ROOM);
    fast->Seek(0, 0);
    Value v;
    EXPECT_EQ(fast->Read(BUFFER_U8, v.out()), BUFFER_OK);
    EXPECT_EQ(v.kind(), VALUE_REAL);
    EXPECT_EQ(v.as_real(), 255);
    EXPECT_EQ(fast->Read(BUFFER_S8, v.out()), BUFFER_BAD_TYPE);
    fast->Peek(5, BUFFER_U8, v.out());
    EXPECT_EQ(v.as_real(), 0);
    fast->Poke(1, BUFFER_U8, real(7).raw());
    fast->Peek(1, BUFFER_U8, v.out());
    EXPECT_EQ(v.as_real(), 7);

    IBuffer* standard = make(1, buffer_fixed);
    standard->Read(BUFFER_U8, v.out());
    EXPECT_EQ(v.kind(), VALUE_INT32);
}

TEST_F(BufferEnds, PeekAndPokeNeverMoveThePositionOrReachOutside) {
    IBuffer* b = make(6, buffer_fixed);
    b->Seek(0, 3);
    b->Poke(2, BUFFER_S32, real(0x04030201).raw());
    b->Poke(3, BUFFER_S32, real(-1).raw());  // does not fit: nothing
    b->Poke(-1, BUFFER_U8, real(9).raw());
    b->Poke(6, BUFFER_U8, real(9).raw());
    EXPECT_EQ(bytes_of(b), bytes({0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(b->position, 3);
    EXPECT_EQ(b->used, 6);

    // Peek writes its value only when it reads one.
    Value v = str("untouched");
    RValue* slot = const_cast<RValue*>(&v.raw());
    b->Peek(3, BUFFER_S32, slot);
    EXPECT_EQ(v.as_string(), "untouched");
    b->Peek(-1, BUFFER_U8, slot);
    EXPECT_EQ(v.as_string(), "untouched");
    b->Peek(2, BUFFER_S32, v.out());
    EXPECT_EQ(v.raw().i32, 0x04030201);
    b->Peek(0, 42, v.out());
    EXPECT_EQ(v.as_real(), 0);

    IBuffer* w = make(4, buffer_wrap);
    w->Poke(7, BUFFER_U16, real(0x0201).raw());  // offset 3, running round
    EXPECT_EQ(bytes_of(w), bytes({2, 0, 0, 1}));
    w->Peek(3, BUFFER_U16, v.out());
    EXPECT_EQ(v.raw().i32, 0x0201);
}

TEST_F(BufferEnds, TextsStopAtTheirTerminatorOrTheEndOfTheBlock) {
    IBuffer* b = buffer_from(std::string("ab\0cd", 5), buffer_fixed);
    Value v;
    ASSERT_EQ(b->Read(BUFFER_TEXT, v.out()), BUFFER_OK);
    EXPECT_EQ(v.as_string(), "ab");
    EXPECT_EQ(b->position, 3);
    ASSERT_EQ(b->Read(BUFFER_STRING, v.out()), BUFFER_OK);
    EXPECT_EQ(v.as_string(), "cd");
    EXPECT_EQ(b->position, 6);
    EXPECT_EQ(b->Read(BUFFER_STRING, v.out()), BUFFER_ERROR);

    IBuffer* w = buffer_from("xyz", buffer_wrap);
    w->Seek(0, 1);
    ASSERT_EQ(w->Read(BUFFER_STRING, v.out()), BUFFER_OK);
    EXPECT_EQ(v.as_string(), "yz");  // never runs round
    EXPECT_EQ(w->position, 1);       // past the end and one more byte, taken round
}

TEST_F(BufferEnds, RawByteReadsAndWritesClipOrRunRound) {
    uint8_t out[8] = {};
    IBuffer* f = buffer_from("abcdef", buffer_fixed);
    f->Seek(0, 4);
    EXPECT_EQ(f->ReadBytes(out, 2, 3), 2);
    EXPECT_EQ(f->position, 6);
    EXPECT_EQ(f->ReadBytes(out, 1, 1), 0);
    EXPECT_EQ(f->WriteBytes("zz", 1, 2), 0);

    IBuffer* w = buffer_from("abcd", buffer_wrap);
    w->Seek(0, 3);
    EXPECT_EQ(w->ReadBytes(out, 1, 6), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "dabcda");
    EXPECT_EQ(w->position, 1);
    EXPECT_EQ(w->WriteBytes("XYZW", 1, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w->data), 4), "WXYZ");

    IBuffer* g = make(2, buffer_grow);
    g->Seek(0, 1);
    EXPECT_EQ(g->WriteBytes("abcde", 1, 5), 5);
    EXPECT_EQ(g->size, 6);  // exactly what was needed
    EXPECT_EQ(g->used, 6);
}

TEST_F(BufferEnds, ByteCopiesClipGrowOrWrapOnEachSide) {
    const std::string src = "0123456789";
    const auto* s = reinterpret_cast<const uint8_t*>(src.data());
    struct Case {
        const char* name;
        int32_t destType;
        int32_t destSize;
        int32_t sourceOffset, count, destOffset;
        bool grow, destWraps, sourceWraps;
        int32_t result;
        std::string destAfter;
    };
    const Case cases[] = {
        {"clipped at the destination end", buffer_fixed, 4, 0, -1, 2, true, false, false, 4,
         std::string("\0\0"
                     "01",
                     4)},
        {"offset past the destination", buffer_fixed, 4, 0, 2, 4, true, false, false, -1, std::string(4, '\0')},
        {"source offset clamped, count clipped", buffer_fixed, 4, 8, 9, 0, true, false, false, 2,
         std::string("89\0\0", 4)},
        {"negative source offset starts at 0", buffer_fixed, 4, -3, 2, 0, true, false, false, 2,
         std::string("01\0\0", 4)},
        {"grow resizes exactly", buffer_grow, 2, 0, 3, 4, true, false, false, 7,
         std::string("\0\0\0\0"
                     "012",
                     7)},
        {"grow not allowed clips", buffer_grow, 2, 0, 3, 0, false, false, false, 2, "01"},
        {"wrapping source runs round", buffer_fixed, 4, 8, 4, 0, true, false, true, 4, "8901"},
        {"wrapping destination from before its start", buffer_wrap, 4, 0, 3, -1, true, true, false, 2,
         std::string("12\0"
                     "0",
                     4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IBuffer* d = make(c.destSize, c.destType);
        EXPECT_EQ(BufferCopyBytes(d, s, 10, c.sourceOffset, c.count, c.destOffset, c.grow, c.destWraps, c.sourceWraps),
                  c.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(d->data), static_cast<size_t>(d->size)), c.destAfter);
    }
    uint8_t plain[3] = {};
    EXPECT_EQ(CopyBytesBetweenRanges(plain, 3, s, 10, 9, 3, 1, true, true), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), 3), "190");
    EXPECT_EQ(BufferCopyBytes(make(4, buffer_fixed), s, 0, 0, -1, 0, true, false, false), -1);
}
