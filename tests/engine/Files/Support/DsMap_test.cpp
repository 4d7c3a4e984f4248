// Maps: the key hash and its buckets, the fixed iteration order, which keys
// are one key, the add/set/replace rules and walking by key.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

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

// Adds, deletes and sets at random against a model of the order (bucket by
// bucket, insertion order within one), through sizes where a map is one
// short list and where it has its lookup table and bucket directory.
TEST_F(DsMap, OrderAndLookupsHoldThroughGrowthDeletesAndClear) {
    struct Entry {
        uint32_t bucket;
        uint64_t added;  // insertion sequence
        double value;
    };
    // Key k: the real k when k is a multiple of 3, else the text "k<k>".
    const auto key_of = [](uint32_t k) { return k % 3 == 0 ? real(k) : str(("k" + std::to_string(k)).c_str()); };
    const auto hash_of = [](uint32_t k) {
        if (k % 3 == 0) {
            const double d = k;
            return reference_register(&d, sizeof d);
        }
        const std::string t = "k" + std::to_string(k);
        return reference_register(t.data(), t.size());
    };
    for (int32_t buckets : {256, 8, 1, 100, 1 << 16}) {
        SCOPED_TRACE(buckets);
        const auto mask = static_cast<uint32_t>(buckets - 1);
        CDS_Map map(buckets);
        std::map<uint32_t, Entry> model;
        uint64_t added = 0;
        std::mt19937 rng(static_cast<uint32_t>(buckets));
        const auto check = [&] {
            std::vector<std::pair<uint32_t, const Entry*>> order;
            for (const auto& [k, e] : model) order.emplace_back(k, &e);
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                return a.second->bucket != b.second->bucket ? a.second->bucket < b.second->bucket
                                                            : a.second->added < b.second->added;
            });
            ASSERT_EQ(map.Size(), static_cast<int32_t>(order.size()));
            const DsMapNode* n = map.FirstNode();
            const DsMapNode* previous = nullptr;
            for (const auto& [k, e] : order) {
                ASSERT_NE(n, nullptr);
                const Value key = key_of(k);
                ASSERT_EQ(DsCompare(n->key, key.raw()), 0) << k;
                ASSERT_EQ(n->value.real, e->value);
                ASSERT_EQ(map.Find(&key.raw()), n);
                ASSERT_EQ(map.PreviousNode(n), previous);
                ASSERT_EQ(map.NextKey(&key.raw()), n->next != nullptr ? &n->next->key : nullptr);
                previous = n;
                n = map.NextNode(n);
            }
            ASSERT_EQ(n, nullptr);
            ASSERT_EQ(map.LastNode(), previous);
        };
        for (int round = 0; round < 2; ++round) {
            for (int step = 0; step < 6000; ++step) {
                const uint32_t k = rng() % 3000;
                const Value key = key_of(k);
                const auto at = model.find(k);
                const double v = step;
                switch (rng() % 8) {
                case 0:
                case 1:
                    map.Delete(&key.raw());
                    if (at != model.end()) model.erase(at);
                    break;
                case 2:
                    map.Set(&key.raw(), &real(v).raw(), nullptr);
                    if (at != model.end())
                        at->second.value = v;
                    else
                        model[k] = {hash_of(k) & mask, added++, v};
                    break;
                default:
                    ASSERT_EQ(map.Add(&key.raw(), &real(v).raw()), at == model.end());
                    if (at == model.end()) model[k] = {hash_of(k) & mask, added++, v};
                    break;
                }
                if (step % 499 == 0) {
                    ASSERT_NO_FATAL_FAILURE(check());
                }
            }
            ASSERT_NO_FATAL_FAILURE(check());
            map.Clear();
            model.clear();
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
}

// A walk names its place by a key. Keys that compare equal as values (a
// number and its text, two numbers within the precision) are still each
// passed once, forwards and backwards, so such a walk ends.
TEST_F(DsMap, WalksPassEachKeyOnceWhenKeysCompareEqualAsValues) {
    struct Case {
        const char* name;
        std::vector<Value> keys;
    };
    const Case cases[] = {
        {"number then its text", {real(5), str("5")}},
        {"text then its number", {str("5"), real(5)}},
        {"numbers within the precision and a text", {real(5), real(5.000000001), str("5")}},
    };
    const auto describe = [](const Value& key) {
        if (KindOf(key.raw()) == VALUE_STRING) return "text " + text(key);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "real %.17g", num(key));
        return std::string(buffer);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value m = call(F_ds_map_create, {});
        for (const Value& k : c.keys) ASSERT_EQ(num(call(F_ds_map_add, {m, k, real(1)})), 1);
        std::vector<std::string> order;
        const CDS_Map& map = *DsMapAt(static_cast<int32_t>(num(m)));
        for (const DsMapNode* n = map.FirstNode(); n != nullptr; n = map.NextNode(n))
            order.push_back(describe(Value::copy_of(n->key)));
        const auto walk = [&](TRoutine first, TRoutine step) {
            std::vector<std::string> seen;
            for (Value k = call(first, {m}); KindOf(k.raw()) != VALUE_UNDEFINED && seen.size() <= c.keys.size();
                 k = call(step, {m, k}))
                seen.push_back(describe(k));
            return seen;
        };
        EXPECT_EQ(walk(F_ds_map_find_first, F_ds_map_find_next), order);
        std::reverse(order.begin(), order.end());
        EXPECT_EQ(walk(F_ds_map_find_last, F_ds_map_find_previous), order);
    }
}

// A walk that deletes the key it stands on after stepping visits every key
// once; a step from a key deleted before the step finds nothing to step from.
TEST_F(DsMap, WalksMeetDeletedKeys) {
    const Value m = call(F_ds_map_create, {});
    for (int i = 0; i < 40; ++i) call(F_ds_map_add, {m, str(("k" + std::to_string(i)).c_str()), real(i)});
    int visited = 0;
    for (Value k = call(F_ds_map_find_first, {m}); KindOf(k.raw()) != VALUE_UNDEFINED && visited <= 40;) {
        Value next = call(F_ds_map_find_next, {m, k});
        call(F_ds_map_delete, {m, k});
        k = std::move(next);
        ++visited;
    }
    EXPECT_EQ(visited, 40);
    EXPECT_EQ(num(call(F_ds_map_size, {m})), 0);

    for (int i = 0; i < 3; ++i) call(F_ds_map_add, {m, real(i), real(i)});
    const Value first = call(F_ds_map_find_first, {m});
    call(F_ds_map_delete, {m, first});
    EXPECT_EQ(KindOf(call(F_ds_map_find_next, {m, first}).raw()), VALUE_UNDEFINED);
    EXPECT_EQ(KindOf(call(F_ds_map_find_previous, {m, first}).raw()), VALUE_UNDEFINED);
}

// Entries made in a reserved block live among entries made one by one:
// deleted, replaced, walked and cleared like any other (ASan sees the frees).
TEST_F(DsMap, ReservedEntriesBehaveLikeAnyOther) {
    CDS_Map map(1);  // one bucket: iteration order is insertion order
    map.Reserve(4);
    for (const char* k : {"a", "b", "c", "d"}) add(map, str(k), real(0));
    map.Delete(&str("b").raw());
    for (const char* k : {"e", "f"}) add(map, str(k), real(1));
    map.Reserve(8);  // not empty: ignored
    map.Delete(&str("e").raw());
    EXPECT_EQ(keys_in_order(map), (std::vector<std::string>{"a", "c", "d", "f"}));
    EXPECT_EQ(ValueToStdString(*map.NextKey(&str("d").raw())), "f");
    map.Clear();
    EXPECT_EQ(map.Size(), 0);
    map.Reserve(2);
    for (const char* k : {"x", "y", "z"}) add(map, str(k), real(2));
    EXPECT_EQ(keys_in_order(map), (std::vector<std::string>{"x", "y", "z"}));
}
