// Text forms: the exact hex of the current writers, the older generations
// and the legacy value form, the old plain-text map form, and readers that
// stay bounded on cut-short or hostile text.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsQueues.h"
#include "engine/Files/Support/Support_DsText.h"

#include <cstring>

using namespace ds_test;

namespace {

// Builds the expected byte stream as upper-case hex.
class Hex {
public:
    Hex& i32(int32_t v) { return raw(&v, 4); }
    Hex& i64(int64_t v) { return raw(&v, 8); }
    Hex& f64(double v) { return raw(&v, 8); }
    Hex& text(const char* s) {
        i32(static_cast<int32_t>(std::strlen(s)));
        return raw(s, std::strlen(s));
    }
    // Typed values of the current generation.
    Hex& real(double d) { return i32(VALUE_REAL).f64(d); }
    Hex& string(const char* s) { return i32(VALUE_STRING).text(s); }
    const std::string& str() const { return m_text; }

private:
    Hex& raw(const void* p, size_t n) {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = static_cast<const uint8_t*>(p)[i];
            m_text += DIGITS[b >> 4];
            m_text += DIGITS[b & 15];
        }
        return *this;
    }
    std::string m_text;
};

std::string written(const CDS_List& list) {
    Value out;
    DsListWriteText(list, out.out());
    return text(out);
}

std::string shown(const RValue& v) {
    if (KindOf(v) == VALUE_UNDEFINED) return "undefined";
    if (KindOf(v) == VALUE_STRING) return "\"" + ValueToStdString(v) + "\"";
    return ValueToStdString(v);
}

std::vector<std::string> contents(const CDS_List& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Size(); ++i) out.push_back(shown(*list.ItemAt(i)));
    return out;
}

void add(CDS_List& list, const Value& v) { list.Add(&v.raw()); }

}  // namespace

class DsText : public DsTest {};

TEST_F(DsText, ListsWriteTheirExactHex) {
    struct Case {
        const char* name;
        std::vector<Value> items;
        std::string want;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "2F01000000000000"});
    cases.push_back({"the real 1", {}, "2F0100000100000000000000000000000000F03F"});
    cases.back().items.push_back(real(1));
    cases.push_back({"the text hi", {}, "2F0100000100000001000000020000006869"});
    cases.back().items.push_back(str("hi"));
    cases.push_back({"other kinds", {}, ""});
    cases.back().items.push_back(Value::int32(-2));
    cases.back().items.push_back(Value::int64(1) );
    cases.back().items.push_back(Value::boolean(true));
    cases.back().items.push_back(undefined());
    cases.back().items.push_back(value_test::array_of({real(2), str("a")}));
    cases.back().want = Hex()
                            .i32(303)
                            .i32(5)
                            .i32(VALUE_INT32).i32(-2)
                            .i32(VALUE_INT64).i64(1)
                            .i32(VALUE_BOOL).f64(1)
                            .i32(VALUE_UNDEFINED)
                            .i32(VALUE_ARRAY).i32(2).real(2).string("a")
                            .str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        for (const Value& v : c.items) add(list, v);
        EXPECT_EQ(written(list), c.want);
    }
}

TEST_F(DsText, MarksAndCollectedObjectsDoNotSurviveTheText) {
    CDS_List list;
    add(list, real(4));
    list.ItemAt(0)->kind |= DS_MARK_MAP;
    add(list, value_test::new_struct());
    const std::string hex = written(list);
    EXPECT_EQ(hex, Hex().i32(303).i32(2).real(4).i32(VALUE_OBJECT).str());
    EXPECT_EQ(debug.text, "Attempting to WriteValue for unsupported type 6\n");

    CDS_List back;
    ASSERT_TRUE(DsListReadText(back, hex.c_str(), false));
    EXPECT_EQ(contents(back), (std::vector<std::string>{"4", "undefined"}));
    EXPECT_EQ(back.ItemAt(0)->kind, VALUE_REAL);
    EXPECT_NE(debug.text.find("Attempting to ReadValue for unsupported type 6\n"), std::string::npos);
}

TEST_F(DsText, ListReadersAcceptEveryGenerationAndTheLegacyForm) {
    struct Case {
        const char* name;
        std::string hex;
        bool legacy;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"header only", "2F010000", false, {}},
        {"count without values reads zeros", Hex().i32(303).i32(2).str(), false, {"0", "0"}},
        {"lower-case digits, junk after", "2f0100000100000000000000000000000000f03fZZ00", false, {"1"}},
        {"generation 1: arrays are arrays of rows",
         Hex().i32(301).i32(1).i32(VALUE_ARRAY).i32(1).i32(2).real(1).real(2).str(), false, {"[ [ 1,2 ] ]"}},
        {"generation 1: other kinds are zeros with nothing read",
         Hex().i32(301).i32(3).i32(VALUE_INT32).i32(VALUE_BOOL).real(5).str(), false, {"0", "0", "5"}},
        {"generation 2: one row is a plain array",
         Hex().i32(302).i32(1).i32(VALUE_ARRAY).i32(1).i32(2).real(1).real(2).str(), false, {"[ 1,2 ]"}},
        {"generation 2: several rows",
         Hex().i32(302).i32(1).i32(VALUE_ARRAY).i32(2).i32(1).real(1).i32(1).real(2).str(), false,
         {"[ [ 1 ],[ 2 ] ]"}},
        {"legacy: the text part of each triple",
         Hex().i32(303).i32(2).i32(VALUE_REAL).f64(9).text("kept").i32(VALUE_STRING).f64(0).text("").str(), true,
         {"\"kept\"", "\"\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        add(list, str("old"));
        ASSERT_TRUE(DsListReadText(list, c.hex.c_str(), c.legacy));
        EXPECT_EQ(contents(list), c.want);
    }
}

TEST_F(DsText, AWrongVersionLeavesTheContainerUntouched) {
    CDS_List list;
    add(list, str("kept"));
    for (const char* hex : {"93010000", "2C010000", "30010000", "", "2"}) {
        SCOPED_TRACE(hex);
        EXPECT_FALSE(DsListReadText(list, hex, false));
        EXPECT_EQ(contents(list), std::vector<std::string>{"\"kept\""});
    }
    CDS_Stack stack;
    EXPECT_FALSE(DsStackReadText(stack, Hex().i32(303).i32(0).str().c_str(), false));
}

TEST_F(DsText, MapsReadTheirHexTheOldPlainFormAndRejectShortText) {
    CDS_Map map;
    map.AddStringKey("a", 1, nullptr);
    map.AddStringKey("b", 0, "x");
    Value out;
    DsMapWriteText(map, out.out());
    CDS_Map back;
    ASSERT_TRUE(DsMapReadText(back, text(out).c_str()));
    EXPECT_EQ(back.Size(), 2);
    EXPECT_EQ(back.Find(&str("a").raw())->value.real, 1);

    struct Case {
        const char* name;
        std::string text;
        bool result;
        int32_t size;
    };
    const Case cases[] = {
        {"old form", "1:616263:3FF0000000000000", true, 1},
        {"old form, two entries and a real key", "1:616263:3FF0000000000000,2:4:6869", true, 2},
        {"one character", "4", false, 0},
        {"wrong version", Hex().i32(303).i32(0).str(), false, 0},
        {"repeated key keeps the first",
         Hex().i32(403).i32(2).string("k").real(1).string("k").real(2).str(), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map m;
        m.AddStringKey("stale", 0, nullptr);  // every read starts by clearing
        EXPECT_EQ(DsMapReadText(m, c.text.c_str()), c.result);
        EXPECT_EQ(m.Size(), c.size);
    }
    CDS_Map old;
    DsMapReadText(old, "1:616263:3FF0000000000000,2:4:6869");
    EXPECT_EQ(old.Find(&str("abc").raw())->value.real, 1);
    const DsMapNode* realKey = old.Find(&real(2).raw());  // 4 -> 0x4000000000000000
    ASSERT_NE(realKey, nullptr);
    EXPECT_EQ(text(Value::copy_of(realKey->value)), "hi");
    CDS_Map repeated;
    DsMapReadText(repeated, Hex().i32(403).i32(2).string("k").real(1).string("k").real(2).str().c_str());
    EXPECT_EQ(repeated.Find(&str("k").raw())->value.real, 1);
}

TEST_F(DsText, QueuesGridsAndPrioritiesWriteTheirLayoutsAndReadThemBack) {
    CDS_Queue q;
    for (int i = 0; i < 3; ++i) q.Enqueue(&real(i).raw());
    Value v;
    q.Dequeue(v.out());
    Value qText;
    DsQueueWriteText(q, qText.out());
    std::string expected = Hex().i32(203).i32(3).i32(1).i32(16).str();
    EXPECT_EQ(text(qText).substr(0, expected.size()), expected);
    CDS_Queue qBack;
    ASSERT_TRUE(DsQueueReadText(qBack, text(qText).c_str(), false));
    EXPECT_EQ(qBack.HeadPosition(), 1);
    EXPECT_EQ(qBack.TailPosition(), 3);
    EXPECT_EQ(qBack.Capacity(), 16);

    CDS_Grid g;
    g.Make(2, 3);
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 3; ++y) GridCellOp(&g, GRID_OP_SET, g.Cell(x, y), &real(x * 10 + y).raw());
    Value gText;
    DsGridWriteText(g, gText.out());
    EXPECT_EQ(text(gText),
              Hex().i32(603).i32(2).i32(3).real(0).real(1).real(2).real(10).real(11).real(12).str());

    CDS_Priority p;
    p.Add(&str("a").raw(), &real(2).raw());
    p.Add(&str("b").raw(), &real(1).raw());
    Value pText;
    DsPriorityWriteText(p, pText.out());
    EXPECT_EQ(text(pText), Hex().i32(503).i32(2).real(2).real(1).string("a").string("b").str());

    CDS_Stack s;
    s.Push(&real(1).raw());
    s.Push(&str("top").raw());
    Value sText;
    DsStackWriteText(s, sText.out());
    EXPECT_EQ(text(sText), Hex().i32(103).i32(2).real(1).string("top").str());
}

TEST_F(DsText, LegacyFlagIsAnIntegerExceptForPriorityQueues) {
    const std::string legacyStack = Hex().i32(103).i32(1).i32(VALUE_REAL).f64(3).text("s").str();
    const int32_t stack = DsStackCreateDirect();
    call(F_ds_stack_read, {real(stack), str(legacyStack.c_str()), real(0.7)});
    // 0.7 as an integer is 0: read in the current form, where kind 0 is a real 3.
    EXPECT_EQ(num(call(F_ds_stack_top, {real(stack)})), 3);

    const std::string legacyPriority = Hex().i32(503).i32(1).i32(VALUE_REAL).f64(0).text("p").i32(0).f64(0).text("v").str();
    const int32_t pq = DsPriorityCreate();
    call(F_ds_priority_read, {real(pq), str(legacyPriority.c_str()), real(0.7)});
    EXPECT_EQ(text(call(F_ds_priority_find_min, {real(pq)})), "v");
    EXPECT_EQ(text(call(F_ds_priority_find_priority, {real(pq), str("v")})), "p");
}

TEST_F(DsText, HostileTextStaysBounded) {
    struct Case {
        const char* name;
        std::string hex;
    };
    std::string deep = Hex().i32(303).i32(1).str();
    for (int i = 0; i < 5000; ++i) deep += Hex().i32(VALUE_ARRAY).i32(1).str();
    const Case cases[] = {
        {"huge list count", Hex().i32(303).i32(0x7FFFFFFF).str()},
        {"huge array count", Hex().i32(303).i32(1).i32(VALUE_ARRAY).i32(0x7FFFFFFF).str()},
        {"negative counts", Hex().i32(303).i32(1).i32(VALUE_ARRAY).i32(-5).str()},
        {"negative text length", Hex().i32(303).i32(1).i32(VALUE_STRING).i32(-9).str()},
        {"text longer than the data", Hex().i32(303).i32(1).i32(VALUE_STRING).i32(1000).str() + "6869"},
        {"arrays nested thousands deep", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        EXPECT_TRUE(DsListReadText(list, c.hex.c_str(), false));
        EXPECT_LE(list.Size(), 1);
    }
    CDS_Grid g;
    EXPECT_TRUE(DsGridReadText(g, Hex().i32(603).i32(0x40000000).i32(0x40000000).str().c_str(), false));
    EXPECT_EQ(g.Storage(), nullptr);
    CDS_Queue q;
    EXPECT_TRUE(DsQueueReadText(q, Hex().i32(203).i32(50).i32(-4).i32(2).str().c_str(), false));
    EXPECT_LE(q.TailPosition(), q.Capacity());
    EXPECT_GE(q.HeadPosition(), 0);
}

// A count is not an allocation: a short text claiming millions of values
// makes the values it holds and, as for any truncated text, a few zeros (no
// more than the text has bytes).
TEST_F(DsText, CountsBeyondTheDataMakeOnlyWhatArrives) {
    constexpr int32_t MANY = 0x00FFFFF0;
    struct ListCase {
        const char* name;
        std::string hex;
        std::vector<std::string> first;  // the values the text holds
        bool nested;                     // they are in element 0, an array
    };
    const ListCase lists[] = {
        {"list count", Hex().i32(303).i32(MANY).str(), {}, false},
        {"list count, two values there", Hex().i32(303).i32(MANY).real(1).real(2).str(), {"1", "2"}, false},
        {"array count", Hex().i32(303).i32(1).i32(VALUE_ARRAY).i32(MANY).str(), {}, true},
        {"array count, one value there", Hex().i32(303).i32(1).i32(VALUE_ARRAY).i32(MANY).real(7).str(), {"7"}, true},
        {"rows count", Hex().i32(302).i32(1).i32(VALUE_ARRAY).i32(MANY).str(), {}, true},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.name);
        const int32_t textBytes = static_cast<int32_t>(c.hex.size() / 2);
        CDS_List list;
        EXPECT_TRUE(DsListReadText(list, c.hex.c_str(), false));
        ASSERT_LE(list.Size(), 2 * textBytes);
        const RValue* values = list.Storage();
        int32_t length = list.Size();
        if (c.nested) {
            ASSERT_EQ(KindOf(*list.ItemAt(0)), VALUE_ARRAY);
            values = list.ItemAt(0)->arr->elements;
            length = list.ItemAt(0)->arr->length;
            EXPECT_LE(length, 2 * textBytes);
        }
        for (size_t i = 0; i < c.first.size(); ++i) {
            ASSERT_LT(static_cast<int32_t>(i), length);
            EXPECT_EQ(shown(values[i]), c.first[i]);
        }
    }
    CDS_Stack stack;
    EXPECT_TRUE(DsStackReadText(stack, Hex().i32(103).i32(MANY).real(1).str().c_str(), false));
    EXPECT_LE(stack.Size(), 2 * 20);  // twice the bytes of the text
    CDS_Priority priority;
    EXPECT_TRUE(DsPriorityReadText(priority, Hex().i32(503).i32(MANY / 2).str().c_str(), false));
    EXPECT_LE(priority.PriorityCapacity(), 16);
    CDS_Queue queue;
    EXPECT_TRUE(DsQueueReadText(queue, Hex().i32(203).i32(0).i32(0).i32(MANY).str().c_str(), false));
    EXPECT_EQ(queue.Capacity(), 0);
    CDS_Grid grid;
    EXPECT_TRUE(DsGridReadText(grid, Hex().i32(603).i32(4000).i32(4000).real(1).str().c_str(), false));
    EXPECT_EQ(grid.Storage(), nullptr);
    CDS_Map map;
    EXPECT_TRUE(DsMapReadText(map, Hex().i32(403).i32(MANY / 4).str().c_str()));
    EXPECT_LE(map.Size(), 8);
}

TEST_F(DsText, AnArrayInsideItselfIsWrittenOnce) {
    Value a;
    RefDynamicArrayOfRValue* arr = SetArrayValue(a.out(), 1);
    CopyValue(&arr->elements[0], &a.raw());
    CDS_List list;
    add(list, a);
    EXPECT_EQ(written(list), Hex().i32(303).i32(1).i32(VALUE_ARRAY).i32(1).i32(VALUE_ARRAY).i32(0).str());
}

TEST_F(DsText, EveryKindRoundTripsThroughItsText) {
    const int32_t list = DsListCreateDirect();
    const int32_t map = DsMapCreate(0);
    const int32_t stack = DsStackCreateDirect();
    const int32_t queue = DsQueueCreate();
    const int32_t grid = DsGridCreateDirect(2, 2);
    const int32_t pq = DsPriorityCreate();
    const Value values[] = {real(1.5), str("text"), Value::int64(-7), Value::boolean(true),
                            value_test::array_of({real(1), str("x")})};
    for (const Value& v : values) {
        call(F_ds_list_add, {real(list), v});
        // Array keys hash by identity: a read-back map would order them elsewhere.
        if (!v.is_array()) call(F_ds_map_add, {real(map), v, v});
        call(F_ds_stack_push, {real(stack), v});
        call(F_ds_queue_enqueue, {real(queue), v});
        call(F_ds_priority_add, {real(pq), v, v});
    }
    call(F_ds_grid_set, {real(grid), real(1), real(0), str("cell")});
    struct Case {
        const char* name;
        TRoutine write;
        TRoutine read;
        TRoutine create;
        int32_t index;
    };
    const Case cases[] = {
        {"list", F_ds_list_write, F_ds_list_read, F_ds_list_create, list},
        {"map", F_ds_map_write, F_ds_map_read, F_ds_map_create, map},
        {"stack", F_ds_stack_write, F_ds_stack_read, F_ds_stack_create, stack},
        {"queue", F_ds_queue_write, F_ds_queue_read, F_ds_queue_create, queue},
        {"priority", F_ds_priority_write, F_ds_priority_read, F_ds_priority_create, pq},
        {"grid", F_ds_grid_write, F_ds_grid_read, nullptr, grid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value first = call(c.write, {real(c.index)});
        const Value other = c.create != nullptr ? call(c.create, {}) : call(F_ds_grid_create, {real(1), real(1)});
        call(c.read, {other, first});
        EXPECT_EQ(text(call(c.write, {other})), text(first));
    }
}
