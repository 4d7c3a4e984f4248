// Engine areas hand their built-ins to the table from their own folders: no
// handler is lost, no name comes from two areas, and an area the table never
// heard of needs nothing but its own file.
#include "engine/Files/Code/Code_BuiltinArea.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Function.h"

#include "engine/Files/Code/GateTestSupport.h"
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A made-up area, registered only in this test program, exactly as an engine
// area registers itself: one handler for one row of the table.
void F_made_up_rollback_display_events(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(42);
}
void RegisterMadeUpBuiltins(BuiltinRegistrar reg) {
    reg("rollback_display_events", F_made_up_rollback_display_events, 0, false);
}
const BuiltinArea MADE_UP_AREA(RegisterMadeUpBuiltins);

constexpr const char* BOUND_BEFORE[] = {
#include "engine/Files/Code/BuiltinAreaBound.inc"
};

// Rows still without a handler, each with the work it waits for.
struct LeftRow {
    const char* name;
    const char* waitsFor;
};
constexpr LeftRow LEFT_FOR_LATER[] = {
#include "engine/Files/Code/BuiltinsLeftForLater.inc"
};

class BuiltinAreaTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        m_previousLoader = g_LoaderConsole;
        g_LoaderConsole = &m_loader;
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
    }
    void TearDown() override {
        g_LoaderConsole = m_previousLoader;
        BuiltinTableTest::TearDown();
    }
    static TRoutine handler_of(const char* name) {
        int32_t id = -1;
        if (!FindFunctionIdByName(name, &id)) return nullptr;
        return g_BuiltinFunctions[id].handler;
    }
    TErrStreamConsole m_loader;
    tagIConsole* m_previousLoader = nullptr;
};

TEST_F(BuiltinAreaTest, EveryBuiltinThatHadAHandlerStillHasOne) {
    for (const char* name : BOUND_BEFORE) {
        SCOPED_TRACE(name);
        const TRoutine handler = handler_of(name);
        EXPECT_NE(handler, nullptr);
        EXPECT_NE(handler, F_BuiltinNotAvailable);
    }
}

// A row without a handler must be one the list leaves for later work; a row
// on the list that has gained its handler must leave the list.
TEST_F(BuiltinAreaTest, EveryRowWithoutAHandlerIsLeftForNamedLaterWork) {
    std::map<std::string, const char*> left;
    for (const LeftRow& row : LEFT_FOR_LATER) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(left.emplace(row.name, row.waitsFor).second) << "listed twice";
        EXPECT_TRUE(IsBuiltinTableRow(row.name)) << "not a row of the table";
    }
    std::map<std::string, bool> seen;
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        const BuiltinFunctionRecord& row = g_BuiltinFunctions[i];
        const bool bound = row.handler != nullptr && row.handler != F_BuiltinNotAvailable;
        // A name registered twice is judged by its first row, which calls find.
        if (!seen.emplace(row.name, bound).second) continue;
        const bool listed = left.count(row.name) != 0;
        EXPECT_TRUE(bound || listed) << row.name << " has no handler and is not left for later work";
        EXPECT_FALSE(bound && listed) << row.name << " has a handler: take it off the list";
    }
}

std::map<std::string, int>* g_providedCounts = nullptr;

TEST_F(BuiltinAreaTest, NoNameComesFromTwoAreas) {
    std::map<std::string, int> counts;
    g_providedCounts = &counts;
    for (const BuiltinAreaRecord& area : BuiltinAreas())
        if (area.groupLabel == nullptr)
            area.provide([](const char* name, TRoutine, int, bool) { ++(*g_providedCounts)[name]; });
    g_providedCounts = nullptr;
    EXPECT_GT(counts.size(), 400u);
    for (const auto& [name, count] : counts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count, 1);
    }
}

TEST_F(BuiltinAreaTest, AnAreaOfItsOwnBindsItsRowWithNoEditElsewhere) {
    EXPECT_EQ(handler_of("rollback_display_events"), F_made_up_rollback_display_events);
    // The row keeps its place at the end of the table.
    EXPECT_STREQ(g_BuiltinFunctions[g_BuiltinFunctionCount - 1].name, "rollback_display_events");
}

}  // namespace
