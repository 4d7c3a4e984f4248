// Maps: the key hash and its buckets, the fixed iteration order, which keys
// are one key, the add/set/replace rules and walking by key.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ds_test;

namespace {

// The CRC-32 register without the final inversion, computed bit by bit,
// independently of the engine's table.
uint32_t reference_register(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

std::vector<std::string> keys_in_order(const CDS_Map& map) {
    std::vector<std::string> keys;
    for (const DsMapNode* n = map.FirstNode(); n != nullptr; n = map.NextNode(n))
        keys.push_back(ValueToStdString(n->key));
    return keys;
}

bool has(const CDS_Map& map, const Value& key) { return map.Find(&key.raw()) != nullptr; }

void add(CDS_Map& map, const Value& key, const Value& value) { map.Add(&key.raw(), &value.raw()); }

}  // namespace

class DsMap : public DsTest {};

TEST_F(DsMap, KeyHashesFollowTheKeyKind) {
    const double five = 5.0;
    const double zero = 0.0;
    const double negativeZero = -0.0;
    struct Case {
        const char* name;
        Value key;
        uint32_t hash;
    };
    const Case cases[] = {
        {"text abc", str("abc"), 0xCADBBE3Du},
        {"empty text", str(""), 0xFFFFFFFFu},
        {"text without bytes", value_test::absent_string(), 0xFFFFFFFFu},
        {"real", real(5), reference_register(&five, 8)},
        {"int32 as its real", Value::int32(5), reference_register(&five, 8)},
        {"int64 as its real", Value::int64(5), reference_register(&five, 8)},
        {"bool as its real", Value::boolean(false), reference_register(&zero, 8)},
        {"negative zero", real(-0.0), reference_register(&negativeZero, 8)},
        {"undefined", undefined(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DsKeyHash(c.key.raw()), c.hash);
    }
    EXPECT_EQ(DsKeyHash(str("abc").raw()) & 255u, 61u);
}

TEST_F(DsMap, IterationGoesBucketByBucketThenInInsertionOrder) {
    for (int32_t buckets : {256, 8, 1}) {
        SCOPED_TRACE(buckets);
        CDS_Map map(buckets);
        struct Added {
            std::string key;
            uint32_t bucket;
            size_t order;
        };
        std::vector<Added> added;
        // Added in reverse so that insertion order and bucket order disagree.
        for (int i = 39; i >= 0; --i) {
            const std::string key = "key" + std::to_string(i);
            add(map, str(key.c_str()), real(i));
            added.push_back({key, reference_register(key.data(), key.size()) & (buckets - 1), added.size()});
        }
        std::stable_sort(added.begin(), added.end(),
                         [](const Added& a, const Added& b) { return a.bucket < b.bucket; });
        std::vector<std::string> expected;
        for (const Added& a : added) expected.push_back(a.key);
        EXPECT_EQ(keys_in_order(map), expected);
        EXPECT_EQ(ValueToStdString(*map.FirstKey()), expected.front());
        EXPECT_EQ(ValueToStdString(*map.LastKey()), expected.back());
    }
}

TEST_F(DsMap, KeysOfDifferentKindsWithOneNumberAreOneKey) {
    CDS_Map map;
    add(map, real(5), str("five"));
    add(map, real(0), str("zero"));
    struct Case {
        const char* name;
        Value probe;
        bool found;
    };
    const Case cases[] = {
        {"real 5", real(5), true},
        {"int32 5", Value::int32(5), true},
        {"int64 5", Value::int64(5), true},
        {"within precision, other bits", real(5.000000001), false},
        {"text 5", str("5"), false},
        {"negative zero", real(-0.0), false},
        {"bool false is zero", Value::boolean(false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(has(map, c.probe), c.found);
    }
}

TEST_F(DsMap, AddKeepsSetOverwritesReplaceReportsWhich) {
    CDS_Map map;
    const Value k = str("k");
    EXPECT_TRUE(map.Add(&k.raw(), &real(1).raw()));
    EXPECT_FALSE(map.Add(&k.raw(), &real(2).raw()));
    EXPECT_EQ(map.Find(&k.raw())->value.real, 1);

    const Value absent = str("absent");
    EXPECT_FALSE(map.Replace(&absent.raw(), &real(3).raw()));
    EXPECT_TRUE(map.Replace(&absent.raw(), &real(4).raw()));
    EXPECT_EQ(map.Find(&absent.raw())->value.real, 4);

    Value previous;
    map.Set(&k.raw(), &real(9).raw(), previous.out());
    EXPECT_EQ(num(previous), 1);
    map.Set(&str("new").raw(), &real(8).raw(), previous.out());
    EXPECT_EQ(num(previous), 8);  // a new key gives back the value stored
    EXPECT_EQ(map.Size(), 3);
}

TEST_F(DsMap, SetStoresTheKeyKindItWasSetThrough) {
    CDS_Map map;
    add(map, real(5), str("a"));
    map.Set(&Value::int32(5).raw(), &str("b").raw(), nullptr);
    const DsMapNode* node = map.Find(&real(5).raw());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(KindOf(node->key), VALUE_INT32);
    EXPECT_EQ(map.Size(), 1);
}

TEST_F(DsMap, SetRefusesVectorKeysWhileAddStoresThem) {
    CDS_Map map;
    const Value vec3 = value_test::kind_only(VALUE_VEC3);
    EXPECT_EQ(value_test::raised_message([&] { map.Set(&vec3.raw(), &real(1).raw(), nullptr); }),
              "Illegal key type for ds_map");
    EXPECT_EQ(map.Size(), 0);
    EXPECT_TRUE(map.Add(&vec3.raw(), &real(1).raw()));
    // When the report returns instead of throwing, Set goes on.
    SetErrorReportsSuppressed(true);
    map.Set(&value_test::kind_only(VALUE_NULL).raw(), &real(2).raw(), nullptr);
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(map.Size(), 2);
}

TEST_F(DsMap, NextAndPreviousWalkTheIterationOrderByValue) {
    CDS_Map map(1);  // one bucket: iteration order is insertion order
    for (const char* k : {"a", "b", "c"}) add(map, str(k), real(0));
    add(map, real(7), real(0));
    struct Case {
        const char* name;
        bool next;
        Value key;
        const char* want;  // null: none
    };
    const Case cases[] = {
        {"next of first", true, str("a"), "b"},
        {"next of last", true, real(7), nullptr},
        {"next of absent", true, str("zz"), nullptr},
        {"next by an equal number of another kind", true, Value::int32(7), nullptr},
        {"previous of second", false, str("b"), "a"},
        {"previous of first", false, str("a"), nullptr},
        {"previous by a numeric text", false, str("7"), "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RValue* got = c.next ? map.NextKey(&c.key.raw()) : map.PreviousKey(&c.key.raw());
        if (c.want == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(ValueToStdString(*got), c.want);
        }
    }
}

TEST_F(DsMap, DeleteUnlinksFromEitherEndOfABucket) {
    struct Case {
        const char* name;
        const char* deleted;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"first", "a", {"b", "c"}},
        {"middle", "b", {"a", "c"}},
        {"last", "c", {"a", "b"}},
        {"absent", "x", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map map(1);
        for (const char* k : {"a", "b", "c"}) add(map, str(k), real(0));
        map.Delete(&str(c.deleted).raw());
        EXPECT_EQ(keys_in_order(map), c.left);
        EXPECT_EQ(map.Size(), static_cast<int32_t>(c.left.size()));
        add(map, str("d"), real(0));  // the tail link still works
        EXPECT_EQ(keys_in_order(map).back(), "d");
    }
}

TEST_F(DsMap, CopyRehashesIntoTheDestinationsBucketsAndSelfCopyKeepsAll) {
    CDS_Map source(1);
    for (const char* k : {"abc", "key1", "key2"}) add(source, str(k), str(k));
    CDS_Map wide;
    add(wide, str("gone"), real(0));
    wide.CopyFrom(&source);
    EXPECT_FALSE(has(wide, str("gone")));
    EXPECT_EQ(wide.Size(), 3);
    std::vector<std::string> expected = keys_in_order(source);
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return (reference_register(a.data(), a.size()) & 255) < (reference_register(b.data(), b.size()) & 255);
    });
    EXPECT_EQ(keys_in_order(wide), expected);

    source.CopyFrom(&source);
    EXPECT_EQ(source.Size(), 3);
    EXPECT_EQ(text(Value::copy_of(source.Find(&str("key2").raw())->value)), "key2");
}

TEST_F(DsMap, StringKeysAddOnlyWhenAbsent) {
    CDS_Map map;
    EXPECT_TRUE(map.AddStringKey("a", 1, nullptr));
    EXPECT_TRUE(map.AddStringKey("b", 0, "text"));
    EXPECT_FALSE(map.AddStringKey("a", 2, "other"));
    EXPECT_EQ(map.Find(&str("a").raw())->value.real, 1);
    EXPECT_EQ(text(Value::copy_of(map.Find(&str("b").raw())->value)), "text");
}
