// The built-ins as scripts see them: bad handles, results when the error
// report returns, returned cells without marks, console lines, the release
// mode switch and the registration rows.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"

#include <map>
#include <set>

using namespace ds_test;

namespace {

constexpr const char* BAD = "Data structure with index does not exist.";

Value r(double d) { return real(d); }

}  // namespace

class DsBuiltins : public DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        // One container of each kind at index 0.
        DsMapCreate(0);
        DsListCreateDirect();
        DsStackCreateDirect();
        DsQueueCreate();
        DsGridCreateDirect(4, 3);
        DsPriorityCreate();
    }
};

TEST_F(DsBuiltins, BadHandlesRaiseAndLeaveTheDocumentedResult) {
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        std::string message;
        std::string resultWhenReturning;  // shown as text; "undefined" when none
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, TRoutine fn, std::initializer_list<Value> args, const char* message,
                   const char* result) { cases.push_back({name, fn, std::vector<Value>(args), message, result}); };
    add("map size", F_ds_map_size, {r(9)}, BAD, "undefined");
    add("map add", F_ds_map_add, {r(9), str("k"), r(1)}, BAD, "0");
    add("map find", F_ds_map_find_value, {r(-1), str("k")}, BAD, "undefined");
    add("map copy, bad source", F_ds_map_copy, {r(0), r(9)}, BAD, "undefined");
    add("map destroy outside the table", F_ds_map_destroy, {r(100000)}, BAD, "undefined");
    add("list size", F_ds_list_size, {r(9)}, BAD, "0");
    add("list add to a bad list", F_ds_list_add, {r(9), r(1)}, BAD, "undefined");
    add("list add without a value", F_ds_list_add, {r(0)}, BAD, "undefined");
    add("list find", F_ds_list_find_value, {r(9), r(0)}, BAD, "undefined");
    add("grid width", F_ds_grid_width, {r(9)}, BAD, "0");
    add("grid get", F_ds_grid_get, {r(9), r(0), r(0)}, BAD, "undefined");
    add("grid region from a bad source", F_ds_grid_set_grid_region,
        {r(0), r(9), r(0), r(0), r(1), r(1), r(0), r(0)}, BAD, "undefined");
    add("stack push to a bad stack", F_ds_stack_push, {r(9), r(1)}, BAD, "undefined");
    add("stack push without a value", F_ds_stack_push, {r(0)}, BAD, "undefined");
    add("stack pop", F_ds_stack_pop, {r(9)}, BAD, "undefined");
    add("queue dequeue", F_ds_queue_dequeue, {r(9)}, BAD, "undefined");
    add("priority delete min", F_ds_priority_delete_min, {r(9)}, BAD, "undefined");
    add("priority copy", F_ds_priority_copy, {r(9), r(0)}, BAD, "undefined");
    add("add list with a text index", F_ds_map_add_list, {r(0), str("k"), str("0")},
        "Invalid list index for value", "undefined");
    add("add map naming no map", F_ds_map_add_map, {r(0), str("k"), r(5)}, "Invalid map index for value",
        "undefined");
    add("replace map with itself", F_ds_map_replace_map, {r(0), str("k"), r(0)},
        "Unable to use same map for replace", "undefined");
    add("keys into a number", F_ds_map_keys_to_array, {r(0), r(3)}, "expected array got number\n", "undefined");
    add("list set post below zero", F_ds_list_set_post, {r(0), r(-1), r(1)}, "DS_LIST index is negative (-1)\n",
        "undefined");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto call_case = [&] {
            std::vector<RValue> raw;
            for (const Value& v : c.args) {
                RValue x = MakeUndefined();
                CopyValue(&x, &v.raw());
                raw.push_back(x);
            }
            Value result;
            try {
                c.fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
            } catch (...) {
                for (RValue& x : raw) FreeValue(&x);
                throw;
            }
            for (RValue& x : raw) FreeValue(&x);
            return result;
        };
        EXPECT_EQ(value_test::raised_message(call_case), c.message);
        SetErrorReportsSuppressed(true);
        const Value left = call_case();
        SetErrorReportsSuppressed(false);
        EXPECT_EQ(left.is_undefined() ? "undefined" : ValueToStdString(left.raw()), c.resultWhenReturning);
    }
    EXPECT_EQ(num(call(F_ds_list_size, {r(0)})), 0);  // nothing was added by the failures
}

TEST_F(DsBuiltins, DirectFormsCheckTheirIndices) {
    EXPECT_EQ(value_test::raised_message([] { RValue v = DsStackPopDirect(9); FreeValue(&v); }), BAD);
    EXPECT_EQ(value_test::raised_message([] {
                  Value out;
                  DsGridGetDirect(out.out(), 9, 0, 0);
              }),
              BAD);
    EXPECT_EQ(value_test::raised_message([] { DsMapAddListDirect(0, "k", 9); }), "Invalid list index for value");
    EXPECT_EQ(value_test::raised_message([] { DsListClearDirect(3); }), BAD);

    DsListAddMapDirect(0, 0);
    DsListAddInt64Direct(0, 1234567890123);
    EXPECT_TRUE(call(F_ds_list_is_map, {r(0), r(0)}).raw().real != 0);
    EXPECT_EQ(DsListAt(0)->ItemAt(1)->kind, VALUE_INT64);
    EXPECT_TRUE(DsMapAddListDirect(0, "list", 0));
    EXPECT_TRUE(call(F_ds_map_is_list, {r(0), str("list")}).raw().real != 0);
}

TEST_F(DsBuiltins, MapResultsAndOwnedChildMarks) {
    EXPECT_EQ(num(call(F_ds_map_add, {r(0), str("k"), r(1)})), 1);
    EXPECT_EQ(num(call(F_ds_map_add, {r(0), str("k"), r(2)})), 0);
    EXPECT_EQ(num(call(F_ds_map_find_value, {r(0), str("k")})), 1);
    EXPECT_EQ(num(call(F_ds_map_set_post, {r(0), str("new"), r(5)})), 5);
    EXPECT_EQ(num(call(F_ds_map_set_post, {r(0), str("new"), r(6)})), 5);
    EXPECT_EQ(num(call(F_ds_map_set_pre, {r(0), str("new"), r(7)})), 7);
    EXPECT_EQ(num(call(F_ds_map_replace, {r(0), str("absent"), r(1)})), 0);
    EXPECT_EQ(num(call(F_ds_map_replace, {r(0), str("absent"), r(2)})), 1);
    EXPECT_TRUE(call(F_ds_map_is_map, {r(0), str("nothing")}).is_undefined());

    for (int i = 1; i <= 3; ++i) DsListCreateDirect();  // list 3 exists
    EXPECT_EQ(num(call(F_ds_map_add_list, {r(0), str("list"), r(3)})), 1);
    EXPECT_EQ(call(F_ds_map_is_list, {r(0), str("list")}).kind(), VALUE_BOOL);
    EXPECT_TRUE(call(F_ds_map_is_list, {r(0), str("list")}).raw().real != 0);

    // A map may own itself through add, never through replace.
    EXPECT_EQ(num(call(F_ds_map_add_map, {r(0), str("self"), r(0)})), 1);
    const Value found = call(F_ds_map_find_value, {r(0), str("self")});
    EXPECT_EQ(found.raw().kind, VALUE_REAL);  // plain number, no mark
    EXPECT_TRUE(call(F_ds_map_is_map, {r(0), str("self")}).raw().real != 0);
    EXPECT_EQ(num(call(F_ds_map_replace_list, {r(0), str("list"), r(2)})), 1);
    EXPECT_EQ(DsMapAt(0)->Find(&str("list").raw())->value.kind, VALUE_REAL | DS_MARK_LIST);
}

TEST_F(DsBuiltins, KeysAndValuesGoToArraysInIterationOrder) {
    EXPECT_TRUE(call(F_ds_map_keys_to_array, {r(0)}).is_undefined());
    const Value given = value_test::array_of({str("x"), str("y")});
    const Value same = call(F_ds_map_keys_to_array, {r(0), given});
    ASSERT_TRUE(same.is_array());
    EXPECT_EQ(same.raw().arr, given.raw().arr);
    EXPECT_EQ(same.raw().arr->length, 2);

    call(F_ds_map_add, {r(0), str("abc"), r(1)});  // bucket 61
    call(F_ds_map_add, {r(0), r(3), str("v")});
    const Value keys = call(F_ds_map_keys_to_array, {r(0), given});
    ASSERT_EQ(given.raw().arr->length, 4);
    const Value values = call(F_ds_map_values_to_array, {r(0)});
    ASSERT_EQ(values.raw().arr->length, 2);
    // The array order is the map's own iteration order.
    const CDS_Map& map = *DsMapAt(0);
    int32_t i = 0;
    for (const DsMapNode* n = map.FirstNode(); n != nullptr; n = map.NextNode(n), ++i) {
        EXPECT_EQ(CompareValues(&given.raw().arr->elements[2 + i], &n->key, 0, false), 0);
        EXPECT_EQ(CompareValues(&values.raw().arr->elements[i], &n->value, 0, false), 0);
    }
}

TEST_F(DsBuiltins, ListSetsMarksAndPrecision) {
    call(F_ds_list_set, {r(0), r(-1), r(9)});
    EXPECT_EQ(output.text, "LIST 0 index is negative (-1)\n");
    EXPECT_EQ(num(call(F_ds_list_size, {r(0)})), 0);
    call(F_ds_list_set, {r(0), r(5), r(9)});
    EXPECT_EQ(num(call(F_ds_list_size, {r(0)})), 6);

    EXPECT_EQ(num(call(F_ds_list_mark_as_map, {r(0), r(10)})), -1);
    EXPECT_TRUE(call(F_ds_list_is_map, {r(0), r(10)}).is_undefined());
    const Value marked = call(F_ds_list_mark_as_list, {r(0), r(5)});
    EXPECT_EQ(marked.raw().kind, VALUE_REAL);
    EXPECT_EQ(call(F_ds_list_find_value, {r(0), r(5)}).raw().kind, VALUE_REAL);
    // set_post hands back what the position held, mark included.
    const Value previous = call(F_ds_list_set_post, {r(0), r(5), str("new")});
    EXPECT_EQ(previous.raw().kind, VALUE_REAL | DS_MARK_LIST);
    EXPECT_EQ(text(call(F_ds_list_set_pre, {r(0), r(1), str("pre")})), "pre");

    call(F_ds_list_add, {r(0), r(1)});
    EXPECT_EQ(num(call(F_ds_list_find_index, {r(0), r(1.4)})), -1);
    call(F_ds_set_precision, {r(-0.5)});
    EXPECT_EQ(g_DsPrecision, 0.5);
    EXPECT_EQ(num(call(F_ds_list_find_index, {r(0), r(1.4)})), 6);
}

TEST_F(DsBuiltins, GridReadsAndWritesOutsideTheGridWriteOneLine) {
    EXPECT_EQ(num(call(F_ds_grid_width, {r(0)})), 4);
    EXPECT_EQ(num(call(F_ds_grid_height, {r(0)})), 3);
    EXPECT_EQ(num(call(F_ds_grid_get, {r(0), r(3), r(2)})), 0);
    EXPECT_TRUE(call(F_ds_grid_get, {r(0), r(4), r(0)}).is_undefined());
    call(F_ds_grid_set, {r(0), r(4), r(0), r(1)});
    call(F_ds_grid_add, {r(0), r(0), r(-1), r(1)});
    EXPECT_EQ(output.text,
              "Grid 0, index out of bounds reading [4,0] - size is [4,3]\n"
              "Grid 0, index out of bounds writing [4,0] - size is [4,3]\n"
              "Grid 0, index out of bounds writing [0,-1] - size is [4,3]\n");
    EXPECT_EQ(num(call(F_ds_grid_get_sum, {r(0), r(0), r(0), r(3), r(2)})), 0);

    call(F_ds_grid_set, {r(0), r(1), r(1), r(5)});
    EXPECT_EQ(num(call(F_ds_grid_set_post, {r(0), r(1), r(1), r(6)})), 5);
    EXPECT_EQ(num(call(F_ds_grid_set_pre, {r(0), r(1), r(1), r(7)})), 7);
    EXPECT_EQ(num(call(F_ds_grid_get, {r(0), r(1), r(1)})), 7);
    EXPECT_EQ(num(call(F_ds_grid_value_x, {r(0), r(0), r(0), r(3), r(2), r(99)})), -1);
    EXPECT_EQ(num(call(F_ds_grid_value_exists, {r(0), r(0), r(0), r(3), r(2), r(7)})), 1);
}

TEST_F(DsBuiltins, ReleaseModeSwapsTheCellHandlersAndSilencesTheChecks) {
    static std::map<std::string, TRoutine> handlers;
    handlers.clear();
    RegisterDataStructureBuiltins([](const char* name, TRoutine fn, int, bool) { handlers[name] = fn; });
    const auto replace = [](const char* name, TRoutine fn) { handlers[name] = fn; };

    DsSetReleaseMode(true, replace);
    call(handlers["ds_grid_set"], {r(0), r(2), r(2), r(8)});
    EXPECT_EQ(num(call(handlers["ds_grid_get"], {r(0), r(2), r(2)})), 8);
    EXPECT_TRUE(call(handlers["ds_grid_get"], {r(0), r(9), r(9)}).is_undefined());
    call(handlers["ds_grid_set"], {r(0), r(-1), r(0), r(8)});
    call(F_ds_grid_set, {r(0), r(0), r(0), str("text")});
    call(F_ds_grid_get_max, {r(0), r(0), r(0), r(3), r(2)});
    EXPECT_EQ(output.text, "");

    DsSetReleaseMode(false, replace);
    EXPECT_EQ(handlers["ds_grid_get"], F_ds_grid_get);
    EXPECT_EQ(handlers["ds_grid_set"], F_ds_grid_set);
    call(handlers["ds_grid_get"], {r(0), r(9), r(9)});
    EXPECT_NE(output.text, "");
}

TEST_F(DsBuiltins, GridSortAndMeanThroughTheBuiltIns) {
    const int32_t g = static_cast<int32_t>(num(call(F_ds_grid_create, {r(2), r(3)})));
    const double rows[3][2] = {{1, 3}, {2, 1}, {3, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) call(F_ds_grid_set, {r(g), r(x), r(y), r(rows[y][x])});
    call(F_ds_grid_sort, {r(g), r(1), Value::boolean(false)});
    const double want[3][2] = {{1, 3}, {3, 2}, {2, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(num(call(F_ds_grid_get, {r(g), r(x), r(y)})), want[y][x]);
    call(F_ds_grid_set_region, {r(g), r(0), r(0), r(1), r(2), str("s")});
    EXPECT_EQ(num(call(F_ds_grid_get_mean, {r(g), r(0), r(0), r(1), r(2)})), 0);
}

TEST_F(DsBuiltins, StacksQueuesAndPrioritiesGiveUndefinedOrZeroWhenEmpty) {
    call(F_ds_stack_push, {r(0), r(1), r(2), r(3)});
    std::vector<std::string> popped;
    for (int i = 0; i < 4; ++i) {
        const Value v = call(F_ds_stack_pop, {r(0)});
        popped.push_back(v.is_undefined() ? "undefined" : ValueToStdString(v.raw()));
    }
    EXPECT_EQ(popped, (std::vector<std::string>{"3", "2", "1", "undefined"}));

    EXPECT_EQ(raised(F_ds_queue_enqueue, {r(0)}), "");
    EXPECT_EQ(num(call(F_ds_queue_size, {r(0)})), 0);
    call(F_ds_queue_enqueue, {r(0), r(7)});
    EXPECT_EQ(num(call(F_ds_queue_head, {r(0)})), 7);
    EXPECT_EQ(num(call(F_ds_queue_tail, {r(0)})), 7);
    EXPECT_EQ(num(call(F_ds_queue_dequeue, {r(0)})), 7);
    EXPECT_TRUE(call(F_ds_queue_head, {r(0)}).is_undefined());
    EXPECT_TRUE(call(F_ds_queue_tail, {r(0)}).is_undefined());

    EXPECT_TRUE(call(F_ds_priority_find_min, {r(0)}).is_undefined());
    const Value deleted = call(F_ds_priority_delete_min, {r(0)});
    EXPECT_TRUE(deleted.is_real());
    EXPECT_EQ(num(deleted), 0);
    call(F_ds_priority_add, {r(0), str("a"), r(2)});
    call(F_ds_priority_add, {r(0), str("b"), r(1)});
    call(F_ds_priority_add, {r(0), str("c"), r(1)});
    EXPECT_EQ(text(call(F_ds_priority_find_min, {r(0)})), "b");
    EXPECT_EQ(num(call(F_ds_priority_empty, {r(0)})), 0);
}

TEST_F(DsBuiltins, RegistrationListsEveryBuiltInOnceInItsFixedOrder) {
    static std::vector<std::pair<std::string, int>> rows;
    static std::set<TRoutine> seen;
    rows.clear();
    seen.clear();
    RegisterDataStructureBuiltins([](const char* name, TRoutine fn, int argc, bool) {
        rows.emplace_back(name, argc);
        EXPECT_NE(fn, nullptr);
        EXPECT_TRUE(seen.insert(fn).second) << name;
    });
    ASSERT_EQ(rows.size(), 132u);  // 136 less the four secure map forms
    std::set<std::string> names;
    for (const auto& row : rows) EXPECT_TRUE(names.insert(row.first).second) << row.first;
    struct Case {
        size_t position;
        const char* name;
        int argc;
    };
    const Case cases[] = {
        {0, "ds_exists", 2},          {1, "ds_map_create", 0},         {25, "ds_map_keys_to_array", -1},
        {28, "ds_map_read", 2},       {29, "ds_list_create", 0},       {35, "ds_list_add", -1},
        {52, "ds_set_precision", 1},  {53, "ds_grid_create", 2},       {60, "ds_grid_get", 3},
        {92, "ds_grid_read", 2},      {93, "ds_stack_create", 0},      {104, "ds_queue_create", 0},
        {116, "ds_priority_create", 0}, {131, "ds_priority_read", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows[c.position].first, c.name);
        EXPECT_EQ(rows[c.position].second, c.argc);
    }
}
