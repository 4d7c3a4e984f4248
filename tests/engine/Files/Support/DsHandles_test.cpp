// Handle tables: lowest free slot reuse per kind, table growth, ds_exists,
// the destroy built-ins' rules, the end-of-game release and the maps that
// worker threads build.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsMap.h"

#include <atomic>
#include <set>
#include <thread>

using namespace ds_test;

namespace {

struct KindCase {
    const char* name;
    int32_t kind;
    TRoutine create;
    TRoutine destroy;
};

std::vector<KindCase> kind_cases() {
    return {
        {"map", DS_KIND_MAP, F_ds_map_create, F_ds_map_destroy},
        {"list", DS_KIND_LIST, F_ds_list_create, F_ds_list_destroy},
        {"stack", DS_KIND_STACK, F_ds_stack_create, F_ds_stack_destroy},
        {"queue", DS_KIND_QUEUE, F_ds_queue_create, F_ds_queue_destroy},
        {"grid", DS_KIND_GRID, F_ds_grid_create, F_ds_grid_destroy},
        {"priority", DS_KIND_PRIORITY, F_ds_priority_create, F_ds_priority_destroy},
    };
}

int32_t create(const KindCase& c) {
    const Value v = c.kind == DS_KIND_GRID ? call(c.create, {real(2), real(2)}) : call(c.create, {});
    return static_cast<int32_t>(num(v));
}

bool exists(int32_t index, int32_t kind) { return num(call(F_ds_exists, {real(index), real(kind)})) == 1.0; }

}  // namespace

class DsHandles : public DsTest {};

TEST_F(DsHandles, EveryKindReusesTheLowestFreeIndex) {
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(create(c), 0);
        EXPECT_EQ(create(c), 1);
        EXPECT_EQ(create(c), 2);
        call(c.destroy, {real(1)});
        EXPECT_EQ(create(c), 1);
        call(c.destroy, {real(2)});
        EXPECT_EQ(create(c), 2);
        EXPECT_EQ(create(c), 3);
        // Map 0 and list 0 are unrelated: kinds never share a table.
        EXPECT_TRUE(exists(0, c.kind));
        EXPECT_FALSE(exists(4, c.kind));
    }
}

TEST_F(DsHandles, SeventeenthCreateGrowsTheTableAndKeepsIndicesDense) {
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(DsListCreateDirect(), i);
    int32_t count = 0;
    int32_t length = 0;
    ASSERT_TRUE(DsResourceCount(DS_KIND_LIST, &count, &length));
    EXPECT_EQ(count, 17);
    EXPECT_EQ(length, 17);
    DsListDestroyByIndex(16);
    DsListDestroyByIndex(3);
    ASSERT_TRUE(DsResourceCount(DS_KIND_LIST, &count, &length));
    EXPECT_EQ(count, 15);
    EXPECT_EQ(length, 17);  // tables never shrink
}

// Thousands alive: a new map still takes the lowest free index, found
// across every level of the free-slot index.
TEST_F(DsHandles, LowestFreeIndexAmongThousandsAlive) {
    constexpr int32_t ALIVE = 5000;
    for (int32_t i = 0; i < ALIVE; ++i) ASSERT_EQ(DsMapCreate(0), i);
    for (int32_t i : {4100, 70, 3000, 4095}) DsMapDestroyByIndex(i);
    for (int32_t want : {70, 3000, 4095, 4100, ALIVE}) EXPECT_EQ(DsMapCreate(0), want);
    int32_t count = 0;
    int32_t length = 0;
    ASSERT_TRUE(DsResourceCount(DS_KIND_MAP, &count, &length));
    EXPECT_EQ(count, ALIVE + 1);
    EXPECT_EQ(length, ALIVE + 1);
}

TEST_F(DsHandles, ExistsAnswersPerKindAndIndex) {
    EXPECT_FALSE(exists(0, DS_KIND_MAP));
    call(F_ds_map_create, {});
    EXPECT_TRUE(exists(0, DS_KIND_MAP));
    EXPECT_FALSE(exists(0, DS_KIND_LIST));
    EXPECT_FALSE(exists(0, 7));
    EXPECT_FALSE(exists(-1, DS_KIND_MAP));
    call(F_ds_map_destroy, {real(0)});
    EXPECT_FALSE(exists(0, DS_KIND_MAP));
}

TEST_F(DsHandles, DestroyOfAnEmptySlotIsSilentOnlyForMapsAndLists) {
    struct Case {
        const char* name;
        bool silentOnEmptySlot;
    };
    const Case expectations[] = {{"map", true},   {"list", true}, {"stack", false},
                                 {"queue", false}, {"grid", false}, {"priority", false}};
    const std::vector<KindCase> kinds = kind_cases();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const KindCase& c = kinds[i];
        SCOPED_TRACE(c.name);
        create(c);
        create(c);
        call(c.destroy, {real(0)});
        const std::string onEmpty = raised(c.destroy, {real(0)});
        EXPECT_EQ(onEmpty, expectations[i].silentOnEmptySlot ? "" : "Data structure with index does not exist.");
        EXPECT_EQ(raised(c.destroy, {real(100000)}), "Data structure with index does not exist.");
        EXPECT_EQ(raised(c.destroy, {real(-1)}), "Data structure with index does not exist.");
        EXPECT_TRUE(exists(1, c.kind));  // a failed destroy touches nothing else
    }
}

TEST_F(DsHandles, EndOfGameEmptiesEveryTableAndTheNextGameStartsAtZero) {
    for (const KindCase& c : kind_cases()) {
        create(c);
        create(c);
    }
    DestroyAllDataStructures();
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        int32_t count = -1;
        int32_t length = -1;
        ASSERT_TRUE(DsResourceCount(c.kind, &count, &length));
        EXPECT_EQ(count, 0);
        EXPECT_GE(length, 2);  // lengths stay for the life of the process
        EXPECT_EQ(create(c), 0);
    }
}

TEST_F(DsHandles, PairsMakeOneEventMapAndARepeatedKeyKeepsItsFirstValue) {
    const DsMapPair pairs[] = {
        {"id", 7, nullptr},
        {"status", 0, "ok"},
        {"id", 9, nullptr},
    };
    const int32_t index = CreateDsMapFromPairs(3, pairs);
    CDS_Map* map = DsMapAt(index);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2);
    EXPECT_EQ(num(call(F_ds_map_find_value, {real(index), str("id")})), 7);
    EXPECT_EQ(text(call(F_ds_map_find_value, {real(index), str("status")})), "ok");

    EXPECT_TRUE(DsMapAddRealByIndex(index, "x", 1));
    EXPECT_FALSE(DsMapAddRealByIndex(index, "x", 2));
    EXPECT_FALSE(DsMapAddBoolByIndex(index + 1, "y", true));
    EXPECT_FALSE(DsMapAddRealByIndex(index, nullptr, 1));
    const Value flag = call(F_ds_map_find_value, {real(index), str("x")});
    EXPECT_EQ(num(flag), 1);
}

TEST_F(DsHandles, DirectAddNamesTheBadIndex) {
    const Value key = str("k");
    const Value value = real(1);
    const std::string message =
        value_test::raised_message([&] { DsMapAddDirect(5, &key.raw(), &value.raw()); });
    EXPECT_EQ(message, "Data structure with index 5, does not exist");
}

// Workers build event maps while the main thread makes maps of its own:
// no two may be handed the same index.
TEST_F(DsHandles, MapsMadeOnSeveralThreadsGetDistinctIndices) {
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 200;
    std::vector<int32_t> indices[THREADS];
    std::vector<std::thread> workers;
    std::atomic<bool> go{false};
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < PER_THREAD; ++i) {
                const DsMapPair pair{"n", static_cast<double>(i), nullptr};
                const int32_t index = CreateDsMapFromPairs(1, &pair);
                DsMapAddRealLocked(index, "thread", t);
                indices[t].push_back(index);
            }
        });
    }
    go.store(true);
    for (std::thread& w : workers) w.join();
    std::set<int32_t> all;
    for (const auto& list : indices) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(THREADS * PER_THREAD));
    for (int t = 0; t < THREADS; ++t)
        for (int32_t index : indices[t]) ASSERT_EQ(DsMapAt(index)->Size(), 2);
}
