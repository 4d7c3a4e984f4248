// Damaged and crafted game data files: every one is refused with an error
// that says what is wrong, and none makes the parser read outside the image
// (the sanitisers would stop the test).
#include "engine/Files/Diredi/Diredi_Chunks.h"

#include "engine/Files/Diredi/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

class DataFileDamageTest : public LoaderTest {
public:
    void SetUp() override {
        LoaderTest::SetUp();
        good = test_image();
        auto parsed = ParseGameData(good, test_parse_settings());
        ASSERT_FALSE(parsed.is_error()) << parsed.error().message();
        records = parsed.release_value();
    }
    const ChunkSpan& chunk(const char (&tag)[5]) const { return *records.FindChunk(ChunkTag(tag)); }
    // The offset of the n-th entry in a chunk's list of offsets.
    uint32_t list_slot(const char (&tag)[5], uint32_t n) const { return chunk(tag).offset + 4 + 4 * n; }

    std::string good;
    GameDataRecords records;
};

struct DamageCase {
    const char* name;
    std::function<void(std::string& image, const DataFileDamageTest& t)> damage;
    const char* error;  // a part of the expected message
};

TEST_F(DataFileDamageTest, EachDamageIsRefusedWithItsReason) {
    const DamageCase CASES[] = {
        {"length field too large", [](std::string& i, auto&) { put_u32(i, 4, get_u32(i, 4) + 1); },
         "its length field says"},
        {"length field too small", [](std::string& i, auto&) { put_u32(i, 4, get_u32(i, 4) - 4); },
         "its length field says"},
        {"chunk larger than the file",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("OBJT").offset - 4, 0x7FFFFFF0); }, "chunk OBJT"},
        {"object offset past the end", [](std::string& i, auto& t) { put_u32(i, t.list_slot("OBJT", 9), 0xFFFFFF00); },
         "entry 9"},
        {"object count larger than its chunk",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("OBJT").offset, 0x40000000); }, "more than fit"},
        {"object name past the end",
         [](std::string& i, auto& t) { put_u32(i, t.records.objects[9].entryOffset, 0xFFFFFFF0); }, "object 9"},
        {"physics vertex count beyond the file",
         [](std::string& i, auto& t) { put_u32(i, t.records.objects[9].entryOffset + 68, 0x10000000); },
         "does not fit"},
        {"event type count beyond the file",
         [](std::string& i, auto& t) { put_u32(i, t.records.objects[9].entryOffset + 84, 0xFFFFFFFF); },
         "does not fit"},
        {"event code row that does not exist",
         [](std::string& i, auto& t) {
             // Event part at +84: type count, then one list per type; the Step
             // list's first entry is {subtype, action count, action offset}.
             const uint32_t stepList = get_u32(i, t.records.objects[9].entryOffset + 88 + 4 * 3);
             const uint32_t entry = get_u32(i, stepList + 4);
             put_u32(i, get_u32(i, entry + 8), 999999);
         },
         "names no code"},
        {"script code row that does not exist",
         [](std::string& i, auto& t) { put_u32(i, get_u32(i, t.list_slot("SCPT", 0)) + 4, 0x7FFFFFFF); },
         "script 0"},
        {"global code row that does not exist",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("GLOB").offset + 4, static_cast<uint32_t>(-5)); },
         "names no code"},
        {"room offset past the end", [](std::string& i, auto& t) { put_u32(i, t.list_slot("ROOM", 0), 0xFFFFFF00); },
         "chunk ROOM"},
        {"layer list past the end",
         [](std::string& i, auto& t) { put_u32(i, t.records.rooms[0].entryOffset + 88, 0xFFFFFFF8); }, "room 0"},
        {"instance creation code that does not exist",
         [](std::string& i, auto& t) {
             const uint32_t list = get_u32(i, t.records.rooms[0].entryOffset + 48);
             put_u32(i, get_u32(i, list + 4) + 16, 123456);
         },
         "instance 0"},
        {"layer instance count beyond the file",
         [](std::string& i, auto& t) { put_u32(i, t.records.rooms[0].layers[1].dataOffset, 0x20000000); },
         "layer 1"},
        {"room order naming a missing room",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("GEN8").offset + 132, 7); }, "names room 7"},
        {"room order count beyond the chunk",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("GEN8").offset + 128, 1000); }, "chunk GEN8"},
        {"string offset past the end",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("GEN8").offset + 40, static_cast<uint32_t>(i.size())); },
         "lies outside the file"},
        {"text without its end",
         [](std::string& i, auto& t) { std::fill(i.begin() + t.records.strings.back(), i.end(), 'x'); },
         "runs past the end"},
        {"options constants beyond the chunk",
         [](std::string& i, auto& t) { put_u32(i, t.chunk("OPTN").offset + 60, 50); }, "chunk OPTN"},
        {"no header chunk", [](std::string& i, auto& t) { i.replace(t.chunk("GEN8").offset - 8, 4, "HELP"); },
         "no header chunk"},
    };
    for (const DamageCase& c : CASES) {
        SCOPED_TRACE(c.name);
        std::string image = good;
        c.damage(image, *this);
        auto parsed = ParseGameData(image, test_parse_settings());
        ASSERT_TRUE(parsed.is_error());
        EXPECT_NE(parsed.error().message().find(c.error), std::string_view::npos) << parsed.error().message();
    }
}

// A file cut anywhere, as a failed copy leaves it, no longer matches its
// length field. Cut with the length field and the cut chunk's size made to
// fit, the references into the part that is gone are what is caught: the
// strings come last, so only a cut after the last text can go unnoticed.
TEST_F(DataFileDamageTest, EveryTruncationIsRefused) {
    const uint32_t lastText = records.strings.back();
    const uint32_t textsEnd = lastText + static_cast<uint32_t>(std::strlen(good.c_str() + lastText)) + 1;
    for (uint32_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        std::string cut = good.substr(0, length);
        EXPECT_TRUE(ParseGameData(cut, test_parse_settings()).is_error());

        if (length < 8) continue;
        for (const ChunkSpan& c : records.chunks) {
            if (length <= c.offset - 8 || length >= c.end()) continue;
            if (length < c.offset)
                cut.resize(c.offset - 8);  // a cut chunk header goes whole
            else
                put_u32(cut, c.offset - 4, length - c.offset);
        }
        put_u32(cut, 4, static_cast<uint32_t>(cut.size() - 8));
        const bool refused = ParseGameData(cut, test_parse_settings()).is_error();
        if (length < textsEnd) {
            EXPECT_TRUE(refused);
        }
    }
}

// Every word replaced by values that break sizes, counts and offsets: the
// parser answers (either way) without reading outside the image.
TEST_F(DataFileDamageTest, HostileWordsNeverReadOutsideTheImage) {
    const uint32_t HOSTILE[] = {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x40000000, static_cast<uint32_t>(good.size()),
                                static_cast<uint32_t>(good.size() - 1), 1};
    size_t refused = 0;
    for (uint32_t at = 0; at + 4 <= good.size(); at += 4) {
        for (uint32_t value : HOSTILE) {
            std::string image = good;
            put_u32(image, at, value);
            if (ParseGameData(image, test_parse_settings()).is_error()) ++refused;
        }
    }
    EXPECT_GT(refused, good.size() / 4);  // most words matter
}

}  // namespace
