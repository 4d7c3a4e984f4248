// The command switch: every id belongs to exactly one family and has a
// handler; ids whose family is not built say so on the line's button.

#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace executor_test {
namespace {

TEST(DispatchTable, EveryIdBoundExactlyOnce) {
    std::array<int, executor::COMMAND_COUNT> seen{};
    for (const executor::Family& family : executor::families()) {
        for (const executor::IdRange& r : family.ids) {
            ASSERT_LE(r.first, r.last) << family.name;
            ASSERT_GE(r.first, 0) << family.name;
            ASSERT_LT(r.last, executor::COMMAND_COUNT) << family.name;
            for (int32_t id = r.first; id <= r.last; ++id) ++seen[static_cast<size_t>(id)];
        }
    }
    for (int32_t id = 0; id < executor::COMMAND_COUNT; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(seen[static_cast<size_t>(id)], 1);
        EXPECT_NE(executor::dispatch_table()[static_cast<size_t>(id)], nullptr);
    }
}

TEST(DispatchTable, NoteCardsShareOneHandler) {
    const executor::DispatchTable& table = executor::dispatch_table();
    EXPECT_EQ(table[4], table[5]);
    EXPECT_EQ(table[4], table[6]);
    EXPECT_NE(table[4], &executor::not_available);
}

TEST_F(ExecutorTest, UnbuiltCommandSaysSoAndTheRunGoesOn) {
    vsl::set_member(base(), vsl::vars::button_id, "B7");
    line(NOTE, 0, 0);
    line(348, 0, 3);
    line(NOTE, 0, 5);
    frame(16);
    EXPECT_TRUE(left().empty());
    const std::string name = app::string_of(vsl::ds_map_find_value(vsl::ds_list_find_value(vsl::global(vsl::vars::command_list), 348), "name"));
    ASSERT_EQ(expression_test::g_alerts.size(), 1u);
    EXPECT_EQ(expression_test::g_alerts[0], "Command " + name + " is not available yet. Button B7, command " + name + " (#3)");
}

}  // namespace
}  // namespace executor_test
