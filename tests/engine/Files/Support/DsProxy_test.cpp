// The collector proxy: made by the first collected value stored, reaching
// exactly the cells the collector must mark per kind, detached by clear,
// and never left dangling when the collector frees it first.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsQueues.h"

#include <functional>

using namespace ds_test;

namespace {

struct Visits {
    int cells = 0;
    int arrays = 0;
};

Visits visits_of(const DS_GCProxy* proxy) {
    Visits v;
    proxy->ForEachHeldValue(
        [](const RValue* value, void* context) {
            auto* out = static_cast<Visits*>(context);
            ++out->cells;
            if (KindOf(*value) == VALUE_ARRAY) ++out->arrays;
        },
        &v);
    return v;
}

}  // namespace

class DsProxy : public DsTest {};

TEST_F(DsProxy, EachKindMarksItsOwnCells) {
    const Value array = value_test::array_of({real(1)});
    struct Case {
        const char* name;
        int32_t kind;
        std::function<DsProxyHolder*()> build;  // three plain values, then one array
        std::function<void(DsProxyHolder*)> clear;
        Visits want;
    };
    CDS_Map map;
    CDS_List list;
    CDS_Stack stack;
    CDS_Queue queue;
    CDS_Grid grid;
    CDS_Priority priority;
    const Case cases[] = {
        {"map: keys and values", DS_KIND_MAP,
         [&] {
             for (const char* k : {"a", "b", "c"}) map.Add(&str(k).raw(), &real(0).raw());
             map.Add(&str("arr").raw(), &array.raw());
             return &map;
         },
         [&](DsProxyHolder*) { map.Clear(); }, {8, 1}},
        {"list: below the count", DS_KIND_LIST,
         [&] {
             for (int i = 0; i < 3; ++i) list.Add(&real(i).raw());
             list.Add(&array.raw());
             return &list;
         },
         [&](DsProxyHolder*) { list.Clear(); }, {4, 1}},
        {"stack: below the count", DS_KIND_STACK,
         [&] {
             for (int i = 0; i < 3; ++i) stack.Push(&real(i).raw());
             stack.Push(&array.raw());
             return &stack;
         },
         [&](DsProxyHolder*) { stack.Clear(); }, {4, 1}},
        {"queue: every slot below the capacity", DS_KIND_QUEUE,
         [&] {
             for (int i = 0; i < 3; ++i) queue.Enqueue(&real(i).raw());
             queue.Enqueue(&array.raw());
             return &queue;
         },
         [&](DsProxyHolder*) { queue.Clear(); }, {16, 1}},
        {"grid: every cell", DS_KIND_GRID,
         [&] {
             grid.Make(2, 2);
             GridCellOp(&grid, GRID_OP_SET, grid.Cell(1, 1), &array.raw());
             return &grid;
         },
         [&](DsProxyHolder*) { grid.Free(); }, {4, 1}},
        {"priority: values and priorities below their capacities", DS_KIND_PRIORITY,
         [&] {
             for (int i = 0; i < 3; ++i) priority.Add(&real(i).raw(), &real(i).raw());
             priority.Add(&str("v").raw(), &array.raw());
             return &priority;
         },
         [&](DsProxyHolder*) { priority.Clear(); }, {32, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DsProxyHolder* holder = c.build();
        DS_GCProxy* proxy = holder->Proxy();
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->objectKind, OBJECT_KIND_CONTAINER);
        EXPECT_EQ(proxy->StructureKind(), c.kind);
        const Visits v = visits_of(proxy);
        EXPECT_EQ(v.cells, c.want.cells);
        EXPECT_EQ(v.arrays, c.want.arrays);
        c.clear(holder);
        EXPECT_EQ(holder->Proxy(), nullptr);
        // The collector reclaims the detached proxy later; it marks nothing now.
        EXPECT_EQ(proxy->StructureKind(), DS_KIND_DETACHED);
        EXPECT_EQ(visits_of(proxy).cells, 0);
    }
}

TEST_F(DsProxy, PlainValuesMakeNoProxy) {
    CDS_List list;
    for (const Value& v : {real(1), str("text"), Value::int64(3), undefined()}) list.Add(&v.raw());
    EXPECT_EQ(list.Proxy(), nullptr);
    list.Add(&value_test::new_struct().raw());
    EXPECT_NE(list.Proxy(), nullptr);
}

TEST_F(DsProxy, CopiesTakeAProxyWhenTheSourceHasOne) {
    CDS_Map source;
    source.Add(&str("s").raw(), &value_test::new_struct().raw());
    CDS_Map copy;
    copy.CopyFrom(&source);
    EXPECT_NE(copy.Proxy(), nullptr);
    EXPECT_NE(copy.Proxy(), source.Proxy());
}

TEST_F(DsProxy, ACollectorThatFreesTheProxyFirstLeavesNoDanglingPointer) {
    auto* list = new CDS_List();
    list->Add(&value_test::new_struct().raw());
    ASSERT_NE(list->Proxy(), nullptr);
    GCFreeAllObjects();  // frees the struct and the still attached proxy
    EXPECT_EQ(list->Proxy(), nullptr);
    delete list;  // its clear must not touch the freed proxy
}
