// Tags on assets: the game data's tag chunk (whole, of another version, cut
// off at every length) and the asset tag built-ins' rules.
#include "engine/Files/Tags/Tags_Manager.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Function/Function_AssetTags.h"

#include "engine/Files/Support/DsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using ds_test::call;
using ds_test::raised;
using ds_test::real;
using ds_test::str;

namespace {

class TagsTest : public ds_test::DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        ClearAllAssetTags();
    }
    void TearDown() override {
        ClearAllAssetTags();
        DsTest::TearDown();
    }
};

// A small file: 8 bytes of padding, two texts, then the chunk's payload.
struct ChunkFile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
    uint32_t text(const char* s) {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return at;
    }
    uint32_t word(uint32_t w) {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return at;
    }
};

// Asset (index 7, kind 1) tagged "red", "big"; a tag "spare" on nothing.
ChunkFile tag_chunk(uint32_t version, uint32_t* payload) {
    ChunkFile f;
    const uint32_t red = f.text("red"), big = f.text("big"), spare = f.text("spare");
    const uint32_t entry = f.word(AssetTagKey(7, 1));
    f.word(2);
    f.word(red);
    f.word(big);
    *payload = f.word(version);
    f.word(3);
    f.word(red);
    f.word(big);
    f.word(spare);
    f.word(1);
    f.word(entry);
    return f;
}

std::vector<std::string> tags_of(int32_t index, int32_t kind) {
    std::vector<std::string> out;
    if (const auto* list = GetAssetTags(index, kind))
        for (const char* t : *list) out.emplace_back(t);
    return out;
}

Value list(std::initializer_list<const char*> texts) {
    RValue array = MakeUndefined();
    RefDynamicArrayOfRValue* a = SetArrayValue(&array, static_cast<int32_t>(texts.size()));
    int32_t i = 0;
    for (const char* t : texts) SetStringValue(ArrayElementAddr(a, i++), t);
    return Value::adopt(&array);
}

}  // namespace

TEST_F(TagsTest, ChunkLoadsItsAssetsAndSharesItsTagsWithRunTimeOnes) {
    uint32_t payload = 0;
    const ChunkFile f = tag_chunk(1, &payload);
    ASSERT_TRUE(LoadTagsChunk(TagsChunkReader{f.bytes}, payload));
    EXPECT_EQ(tags_of(7, 1), (std::vector<std::string>{"red", "big"}));
    const std::string_view spare[] = {"spare"};
    // The same text added at run time is the chunk's interned tag.
    EXPECT_EQ(ResolveTagNames(spare, false).size(), 1u);
    EXPECT_TRUE(AddAssetTags(2, 0, spare));
    EXPECT_EQ(GetAssetTags(2, 0)->front(), ResolveTagNames(spare, false).front());
}

TEST_F(TagsTest, ChunkOfAnotherVersionOrCutOffLoadsNothingHarmful) {
    uint32_t payload = 0;
    const ChunkFile v2 = tag_chunk(2, &payload);
    EXPECT_FALSE(LoadTagsChunk(TagsChunkReader{v2.bytes}, payload));
    EXPECT_EQ(output.text, "unknown TAGS_VERSION:2 expected:1\n");
    EXPECT_EQ(GetAssetTags(7, 1), nullptr);
    const ChunkFile whole = tag_chunk(1, &payload);
    for (size_t n = 0; n < whole.bytes.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + static_cast<ptrdiff_t>(n));
        LoadTagsChunk(TagsChunkReader{cut}, payload);
    }
    // An entry claiming more tags than the file holds.
    ChunkFile hostile;
    const uint32_t entry = hostile.word(AssetTagKey(1, 1));
    hostile.word(0x40000000u);
    const uint32_t at = hostile.word(1);
    hostile.word(0);
    hostile.word(1);
    hostile.word(entry);
    EXPECT_FALSE(LoadTagsChunk(TagsChunkReader{hostile.bytes}, at));
}

TEST_F(TagsTest, AddRemoveClearAndTheTwoTests) {
    const Value a = real(4), kind = real(1);
    EXPECT_EQ(call(F_asset_add_tags, {a, list({"x", "y", "x", "z"}), kind}).as_real(), 1);
    EXPECT_EQ(call(F_asset_add_tags, {a, list({"x", "y"}), kind}).as_real(), 0);
    EXPECT_EQ(tags_of(4, 1), (std::vector<std::string>{"x", "y", "z"}));
    // The last tag takes the removed one's place.
    EXPECT_EQ(call(F_asset_remove_tags, {a, str("x"), kind}).as_real(), 1);
    EXPECT_EQ(tags_of(4, 1), (std::vector<std::string>{"z", "y"}));
    struct Case {
        TRoutine fn;
        Value tags;
        double want;
    };
    const Case cases[] = {
        {F_asset_has_tags, list({"never", "used"}), 1},
        {F_asset_has_any_tag, list({"never", "used"}), 0},
        {F_asset_has_tags, list({"z", "never"}), 1},
        {F_asset_has_tags, list({"z", "x"}), 0},
        {F_asset_has_any_tag, list({"x", "y"}), 1},
        {F_asset_has_any_tag, str("x"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(call(c.fn, {a, c.tags, kind}).as_real(), c.want);
    }
    const Value got = call(F_asset_get_tags, {a, kind});
    ASSERT_TRUE(got.is_array());
    EXPECT_EQ(ArrayLength(got.raw().arr), 2);
    EXPECT_EQ(call(F_asset_clear_tags, {a, kind}).as_real(), 1);
    EXPECT_EQ(ArrayLength(call(F_asset_get_tags, {a, kind}).raw().arr), 0);
    // Assets that never had tags, and negative indexes.
    EXPECT_EQ(call(F_asset_remove_tags, {real(9), str("z"), kind}).as_real(), 0);
    EXPECT_EQ(call(F_asset_clear_tags, {real(9), kind}).as_real(), 0);
    EXPECT_EQ(call(F_asset_has_tags, {real(9), str("z"), kind}).as_real(), 0);
    EXPECT_EQ(call(F_asset_add_tags, {real(-1), str("z"), kind}).as_real(), 0);
    EXPECT_EQ(ArrayLength(call(F_asset_get_tags, {str("no asset has this name")}).raw().arr), 0);
}

TEST_F(TagsTest, CountsKindsAndListsAreChecked) {
    struct Case {
        TRoutine fn;
        std::vector<Value> args;
        const char* error;
    };
    const Case cases[] = {
        {F_asset_add_tags, {real(1)}, "asset_add_tags() - wrong number of arguments"},
        {F_asset_add_tags, {real(1), str("t")}, "asset_add_tags() - asset type argument is required"},
        {F_asset_remove_tags, {real(1), str("t")}, "asset_remove_tags() - asset type argument is required"},
        {F_asset_has_tags, {real(1)}, "asset_has_tag() - wrong number of arguments"},
        {F_asset_has_any_tag, {real(1), str("t")}, "asset_has_any_tag() - asset type argument is required"},
        {F_asset_clear_tags, {real(1)}, "asset_clear_tags() - asset type argument is required"},
        {F_asset_clear_tags, {real(1), real(1), real(1)}, "asset_clear_tags() - wrong number of arguments"},
        {F_asset_get_tags, {real(1)}, "asset_get_tags() - asset type argument is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string message =
            value_test::raised_message([&] { call_builtin(c.fn, std::span<const Value>(c.args)); });
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
    EXPECT_EQ(call(F_asset_add_tags, {real(1), real(5), real(1)}).as_real(), 0);
    EXPECT_EQ(debug.text, "asset_add_tags: parameter 2 should be string or array of strings\n");
}
