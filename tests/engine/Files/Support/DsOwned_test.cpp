// Owned children: clear and destroy free marked maps and lists depth-first,
// once per chain, so cycles end; the other operations leave children alive.
// The trees here are what decks and buttons are made of.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"

using namespace ds_test;

namespace {

int32_t new_map() { return static_cast<int32_t>(num(call(F_ds_map_create, {}))); }
int32_t new_list() { return static_cast<int32_t>(num(call(F_ds_list_create, {}))); }

void own_map(int32_t parent, const char* key, int32_t child) {
    call(F_ds_map_add_map, {real(parent), str(key), real(child)});
}
void own_list(int32_t parent, const char* key, int32_t child) {
    call(F_ds_map_add_list, {real(parent), str(key), real(child)});
}

int32_t occupied(int32_t kind) {
    int32_t count = 0;
    int32_t length = 0;
    DsResourceCount(kind, &count, &length);
    return count;
}

// Bytes the whole process holds; the totals line goes to a silent console
// so that reporting allocates nothing itself.
int64_t memory_in_use() {
    DummyConsole silent;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &silent;
    const int64_t used = MemReportUsage(nullptr, nullptr);
    g_MainConsole = saved;
    return used;
}

// A deck-like tree: root map -> "buttons" list of button maps, each with a
// "commands" list of command maps holding texts.
int32_t build_deck(int32_t buttons, int32_t commands) {
    const int32_t root = new_map();
    call(F_ds_map_add, {real(root), str("name"), str("Main deck")});
    const int32_t list = new_list();
    own_list(root, "buttons", list);
    for (int32_t b = 0; b < buttons; ++b) {
        const int32_t button = new_map();
        call(F_ds_map_add, {real(button), str("label"), str(("Button " + std::to_string(b)).c_str())});
        const int32_t cmds = new_list();
        own_list(button, "commands", cmds);
        for (int32_t c = 0; c < commands; ++c) {
            const int32_t command = new_map();
            call(F_ds_map_add, {real(command), str("type"), str("say")});
            call(F_ds_list_add, {real(cmds), real(command)});
            call(F_ds_list_mark_as_map, {real(cmds), real(c)});
        }
        call(F_ds_list_add, {real(list), real(button)});
        call(F_ds_list_mark_as_map, {real(list), real(b)});
    }
    return root;
}

}  // namespace

class DsOwned : public DsTest {};

TEST_F(DsOwned, DestroyingARootFreesTheWholeTreeAndEveryByte) {
    MemEnablePools();
    // Warm the tables so their own arrays are not counted as a leak.
    DsMapDestroyByIndex(build_deck(5, 4));
    const int64_t before = memory_in_use();
    const int32_t root = build_deck(5, 4);
    EXPECT_EQ(occupied(DS_KIND_MAP), 1 + 5 + 5 * 4);
    EXPECT_EQ(occupied(DS_KIND_LIST), 1 + 5);
    call(F_ds_map_destroy, {real(root)});
    EXPECT_EQ(occupied(DS_KIND_MAP), 0);
    EXPECT_EQ(occupied(DS_KIND_LIST), 0);
    EXPECT_EQ(memory_in_use(), before);
}

TEST_F(DsOwned, ClearAndDestroyEndOnOwnedCycles) {
    struct Case {
        const char* name;
        void (*build)(int32_t a, int32_t b);
        TRoutine op;  // on map a
        bool aSurvives;
    };
    const Case cases[] = {
        {"two maps own each other, clear",
         [](int32_t a, int32_t b) {
             own_map(a, "b", b);
             own_map(b, "a", a);
         },
         F_ds_map_clear, true},
        {"two maps own each other, destroy",
         [](int32_t a, int32_t b) {
             own_map(a, "b", b);
             own_map(b, "a", a);
         },
         F_ds_map_destroy, false},
        {"a map owns itself and b, clear",
         [](int32_t a, int32_t b) {
             own_map(a, "self", a);
             own_map(a, "b", b);
         },
         F_ds_map_clear, true},
        {"a map owns itself and b, destroy",
         [](int32_t a, int32_t b) {
             own_map(a, "self", a);
             own_map(a, "b", b);
         },
         F_ds_map_destroy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t a = new_map();
        const int32_t b = new_map();
        c.build(a, b);
        call(c.op, {real(a)});
        EXPECT_EQ(DsMapAt(b), nullptr);
        EXPECT_EQ(DsMapAt(a) != nullptr, c.aSurvives);
        if (c.aSurvives) {
            EXPECT_EQ(DsMapAt(a)->Size(), 0);
        }
        DestroyAllDataStructures();
    }
}

TEST_F(DsOwned, ChildrenGoDepthFirstInCellOrder) {
    // list L owns maps M1 and M2; M1 owns list L2 which owns M2 as well.
    // Destroying L reaches M2 through M1's subtree first; the later mark of
    // M2 in L then names nothing and is skipped.
    const int32_t l = new_list();
    const int32_t m1 = new_map();
    const int32_t m2 = new_map();
    const int32_t l2 = new_list();
    own_list(m1, "inner", l2);
    call(F_ds_list_add, {real(l2), real(m2)});
    call(F_ds_list_mark_as_map, {real(l2), real(0)});
    call(F_ds_list_add, {real(l), real(m1), real(m2)});
    call(F_ds_list_mark_as_map, {real(l), real(0)});
    call(F_ds_list_mark_as_map, {real(l), real(1)});
    call(F_ds_list_destroy, {real(l)});
    EXPECT_EQ(occupied(DS_KIND_MAP), 0);
    EXPECT_EQ(occupied(DS_KIND_LIST), 0);
    // The next maps reuse 0 and 1 without anything stale behind them.
    EXPECT_EQ(new_map(), 0);
    EXPECT_EQ(new_map(), 1);
}

TEST_F(DsOwned, MarksThatNameNothingAreSkipped) {
    const int32_t list = new_list();
    const int32_t gone = new_map();
    call(F_ds_list_add, {real(list), real(gone), real(40), real(-3)});
    for (int i = 0; i < 3; ++i) call(F_ds_list_mark_as_map, {real(list), real(i)});
    call(F_ds_map_destroy, {real(gone)});
    EXPECT_EQ(raised(F_ds_list_clear, {real(list)}), "");
    EXPECT_EQ(num(call(F_ds_list_size, {real(list)})), 0);
}

TEST_F(DsOwned, OnlyClearAndDestroyFreeChildren) {
    struct Case {
        const char* name;
        void (*op)(int32_t parent);
    };
    const Case cases[] = {
        {"map delete", [](int32_t p) { call(F_ds_map_delete, {real(p), str("child")}); }},
        {"map replace", [](int32_t p) { call(F_ds_map_replace, {real(p), str("child"), real(0)}); }},
        {"map set", [](int32_t p) { call(F_ds_map_set, {real(p), str("child"), str("x")}); }},
        {"map copy over it", [](int32_t p) { call(F_ds_map_copy, {real(p), real(call(F_ds_map_create, {}).as_real())}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t parent = new_map();
        const int32_t child = new_list();
        own_list(parent, "child", child);
        c.op(parent);
        EXPECT_NE(DsListAt(child), nullptr);
        DestroyAllDataStructures();
    }
    const int32_t list = new_list();
    const int32_t child = new_map();
    call(F_ds_list_add, {real(list), real(child)});
    call(F_ds_list_mark_as_map, {real(list), real(0)});
    call(F_ds_list_set, {real(list), real(0), str("over")});
    call(F_ds_list_delete, {real(list), real(0)});
    EXPECT_NE(DsMapAt(child), nullptr);
}

TEST_F(DsOwned, CopiedOwnersShareTheirChildren) {
    const int32_t a = new_map();
    const int32_t child = new_list();
    own_list(a, "items", child);
    const int32_t b = new_map();
    call(F_ds_map_copy, {real(b), real(a)});
    EXPECT_TRUE(call(F_ds_map_is_list, {real(b), str("items")}).raw().real != 0);
    call(F_ds_map_destroy, {real(a)});
    EXPECT_EQ(DsListAt(child), nullptr);
    // b's mark now names an empty slot; destroying b skips it.
    call(F_ds_map_destroy, {real(b)});
    EXPECT_EQ(occupied(DS_KIND_LIST), 0);
}
