// The Robin Hood map behind member maps and pointer sets: growth at the
// threshold, replacement, backward-shift removal, and keys that share a
// hash.
#include "engine/Files/Code/Code_RobinHood.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

using IntMap = RobinHoodMap<int32_t, int32_t, IntKeyTraits>;

// Every key lands on one hash: lookups must tell them apart by the key.
struct OneHashTraits {
    static int32_t Hash(int32_t) { return 5; }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

TEST(RobinHoodMap, GrowsOnTheInsertionThatFindsTheThresholdPassed) {
    IntMap map;
    struct Step {
        int32_t inserted;  // keys 0..inserted-1 are in
        int32_t capacity;
    };
    constexpr Step STEPS[] = {{1, 8}, {5, 8}, {6, 16}, {10, 16}, {11, 32}};
    int32_t next = 0;
    for (const Step& s : STEPS) {
        SCOPED_TRACE(s.inserted);
        for (; next < s.inserted; ++next) EXPECT_TRUE(map.Insert(next, next * 10));
        EXPECT_EQ(map.Capacity(), s.capacity);
        EXPECT_EQ(map.Used(), s.inserted);
        for (int32_t k = 0; k < s.inserted; ++k) ASSERT_NE(map.Find(k), nullptr) << k;
    }
}

TEST(RobinHoodMap, ReplacingKeepsTheCountAndCallsTheHook) {
    static int hooked = 0;
    hooked = 0;
    IntMap map;
    map.SetReplaceHook([](IntMap::Entry& old) { hooked += old.value; });
    EXPECT_TRUE(map.Insert(7, 1));
    EXPECT_FALSE(map.Insert(7, 2));
    EXPECT_EQ(map.Used(), 1);
    EXPECT_EQ(*map.Find(7), 2);
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(map.Remove(7));
    EXPECT_EQ(hooked, 3);
    EXPECT_FALSE(map.Remove(7));
}

TEST(RobinHoodMap, KeysWithOneHashStayApart) {
    RobinHoodMap<int32_t, int32_t, OneHashTraits> map;
    for (int32_t k = 0; k < 20; ++k) map.Insert(k, -k);
    for (int32_t k = 0; k < 20; ++k) ASSERT_EQ(*map.Find(k), -k);
    EXPECT_EQ(map.Find(20), nullptr);
    // Removing from the middle of one long probe run shifts the rest back.
    for (int32_t k = 0; k < 20; k += 2) ASSERT_TRUE(map.Remove(k));
    for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(map.Find(k) != nullptr, k % 2 == 1) << k;
}

TEST(RobinHoodMap, MatchesAnOrderedMapUnderRandomChurn) {
    IntMap map;
    std::map<int32_t, int32_t> want;
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const int32_t key = static_cast<int32_t>(rng() % 500) + 100000;
        if (rng() % 3 == 0) {
            EXPECT_EQ(map.Remove(key), want.erase(key) == 1);
        } else {
            map.Insert(key, i);
            want[key] = i;
        }
    }
    EXPECT_EQ(map.Used(), static_cast<int32_t>(want.size()));
    for (const auto& [k, v] : want) ASSERT_EQ(*map.Find(k), v);
    int32_t visited = 0;
    map.ForEach([&](const IntMap::Entry& e) {
        ++visited;
        EXPECT_EQ(want.at(e.key), e.value);
    });
    EXPECT_EQ(visited, map.Used());
}

TEST(RobinHoodMap, RebuildShrinksAndKeepsEntries) {
    IntMap map(16);
    for (int32_t k = 0; k < 40; ++k) map.Insert(k, k);
    for (int32_t k = 3; k < 40; ++k) map.Remove(k);
    EXPECT_EQ(map.CompactCapacity(8), 8);
    map.Rebuild(map.CompactCapacity(8));
    EXPECT_EQ(map.Capacity(), 8);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(*map.Find(k), k);
    map.Clear();
    EXPECT_EQ(map.Used(), 0);
    EXPECT_EQ(map.Capacity(), 8);
    EXPECT_EQ(map.Find(1), nullptr);
}

}  // namespace
