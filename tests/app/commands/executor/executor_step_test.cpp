// The executor step: which lines a frame runs on the button's clock, how the
// waits hold and move that clock, the result wait after a command, and a
// script error ending only its own run.

#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace executor_test {
namespace {

TEST_F(ExecutorTest, LinesRunWhenTheButtonClockPassesThem) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        std::vector<int64_t> frames;  // gaps between frames
        std::vector<std::vector<int>> left;
        std::vector<double> nextMs;
    };
    const Case cases[] = {
        {"all at 0 in one frame", {0, 0, 0}, {16}, {{}}, {executor::NO_PENDING_LINE}},
        {"0, 500 and 1500", {0, 500, 1500}, {16, 484, 1, 999, 1}, {{1, 2}, {1, 2}, {2}, {2}, {}}, {500, 500, 1500, 1500, executor::NO_PENDING_LINE}},
        // At exactly 500 the due test holds no walk back: the clock must pass next_ms.
        {"equal to next_ms waits", {0, 500}, {16, 484}, {{1}, {1}}, {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::ds_list_clear(actions());
        vsl::set_member(base(), vsl::vars::ms_offset, now());
        vsl::set_member(base(), vsl::vars::next_ms, 0);
        for (size_t i = 0; i < c.ms.size(); ++i) line(NOTE, c.ms[i], static_cast<double>(i));
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            frame(c.frames[f]);
            EXPECT_EQ(left(), c.left[f]);
            EXPECT_EQ(get(vsl::vars::next_ms).to_real(), c.nextMs[f]);
        }
    }
}

TEST_F(ExecutorTest, LegacyHttpIdIsStoredAsItsSuccessor) {
    const Value l = line(executor::LEGACY_HTTP_ID, 0, 0);
    frame(16);
    EXPECT_EQ(vsl::ds_map_find_value(l, "cmd").to_real(), executor::HTTP_ID);
}

// The crash report reads these globals to name the running button.
TEST_F(ExecutorTest, WalkMarksErrorStateInGlobals) {
    vsl::set_global(vsl::vars::error_type, 5);
    const Value errorData = vsl::ds_map_create();
    vsl::set_global(vsl::vars::error_data, errorData);
    line(NOTE, 0, 0);
    frame(16);
    EXPECT_EQ(vsl::global(vsl::vars::error_type).to_real(), -1);
    EXPECT_TRUE(vsl::ds_map_exists(errorData, "id").to_bool());
    EXPECT_TRUE(vsl::member(base(), vsl::vars::error_type).is_undefined());
}

TEST_F(ExecutorTest, LineWithoutDefinitionStaysForever) {
    line(400, 0, 0);
    line(NOTE, 0, 1);
    frame(16);
    frame(1000);
    EXPECT_EQ(left(), std::vector<int>{0});
}

// A wait stands the button clock still for its length, except a dialog answer.
TEST_F(ExecutorTest, WaitsHoldTheClock) {
    struct Case {
        const char* name;
        double code;
        double deadlineIn;
        double offsetMoved;  // how far ms_offset moved when the wait ended
    };
    const Case cases[] = {
        {"variable written after 300 ms", 1, 30000, 300},
        {"timeout of 2000 ms", 16, 2000, 2016},
        {"dialog answered after 300 ms", 17, 60000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::ds_list_clear(actions());
        vsl::ds_map_delete(local, "answer");
        vsl::set_member(base(), vsl::vars::wait_until, c.code);
        vsl::set_member(base(), vsl::vars::value1, now() + c.deadlineIn);
        vsl::set_member(base(), vsl::vars::value2, now());
        vsl::set_member(base(), vsl::vars::object, local);
        vsl::set_member(base(), vsl::vars::vari, "answer");
        vsl::set_member(base(), vsl::vars::next_ms, 0);
        vsl::set_member(base(), vsl::vars::ms_offset, now());
        const double offset = now();
        line(NOTE, now() - offset + 100, 7);
        frame(16);
        EXPECT_EQ(left(), std::vector<int>{7});
        if (c.code == 16) {
            frame(2000);
        } else {
            if (c.code == 1) vsl::ds_map_set(local, "answer", 1);
            if (c.code == 17) vsl::set_member(base(), vsl::vars::wait_until, 18);
            frame(284);
        }
        EXPECT_EQ(get(vsl::vars::wait_until).to_real(), 0);
        EXPECT_EQ(get(vsl::vars::ms_offset).to_real() - offset, c.offsetMoved);
        if (c.code == 17) {
            // The line's time passed during the dialog: it ran at once.
            EXPECT_TRUE(left().empty());
            continue;
        }
        // The line keeps its 100 ms after the end of the wait.
        EXPECT_EQ(left(), std::vector<int>{7});
        frame(99);
        EXPECT_EQ(left(), std::vector<int>{7});
        frame(2);
        EXPECT_TRUE(left().empty());
    }
}

TEST_F(ExecutorTest, WaitCodesCompareTheVariable) {
    struct Case {
        double code;
        double value;
        bool ends;
    };
    const Case cases[] = {{2, 5, true}, {2, 4, false}, {3, 4, true}, {4, 4, true}, {4, 5, false}, {5, 6, true}, {6, 5, true}, {7, 5, true}, {7, 4, false}, {8, 5, true}, {9, 5, false}, {10, 4, true}, {11, 6, true}, {13, 4, false}};
    const Value list = vsl::ds_list_create();
    vsl::ds_list_add(list, 0);
    vsl::ds_list_add(list, 5);
    vsl::ds_map_set(local, "n", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " against " << c.value);
        const bool onList = c.code >= 8;
        vsl::set_member(base(), vsl::vars::object, onList ? list : local);
        vsl::set_member(base(), vsl::vars::vari, "n");
        vsl::set_member(base(), vsl::vars::array_value, 1);
        vsl::set_member(base(), vsl::vars::value3, c.value);
        EXPECT_EQ(executor::wait_condition_holds(base(), c.code), c.ends);
    }
    vsl::ds_list_destroy(list);
}

TEST_F(ExecutorTest, ResultWaitAfterACommand) {
    // A command asked for its result; the answer is there at once, or comes later, or never.
    struct Case {
        const char* name;
        int64_t answerAfter;  // -1: already there; -2: never
        std::vector<int> leftAfterFirstFrame;
    };
    const Case cases[] = {
        {"answer already there", -1, {}},
        {"answer after 5 s", 5000, {1}},
        {"no answer", -2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::ds_list_clear(actions());
        vsl::ds_map_delete(local, "result");
        if (c.answerAfter == -1) vsl::ds_map_set(local, "result", 1);
        vsl::set_member(base(), vsl::vars::ms_offset, now());
        vsl::set_member(base(), vsl::vars::next_ms, 0);
        vsl::set_member(base(), vsl::vars::waitForVar, true);
        vsl::set_member(base(), vsl::vars::waitForVarName, "result");
        line(NOTE, 0, 0);
        line(NOTE, 0, 1);
        frame(16);
        EXPECT_EQ(left(), c.leftAfterFirstFrame);
        if (c.answerAfter == -1) continue;
        EXPECT_EQ(get(vsl::vars::wait_until).to_real(), 1);
        EXPECT_EQ(get(vsl::vars::value1).to_real(), now() + executor::RESULT_WAIT_MS);
        if (c.answerAfter > 0) {
            frame(c.answerAfter - 1);
            EXPECT_EQ(left(), std::vector<int>{1});
            vsl::ds_map_set(local, "result", 2);
            frame(1);
        } else {
            frame(30000);
            EXPECT_EQ(left(), std::vector<int>{1});
            frame(1);  // past the deadline
        }
        EXPECT_TRUE(left().empty());
    }
}

TEST_F(ExecutorTest, ScriptErrorEndsOnlyItsRun) {
    // A line that is no map makes the walk raise, as a failing command would.
    vsl::ds_list_add(actions(), 987654);
    line(NOTE, 5000, 1);
    vsl::ds_list_add(get(vsl::vars::transition_list), 1);
    EXPECT_NO_THROW(frame(16));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("Button Command Error\rDeck Name: Unknown\rButton ID: ", 0), 0u) << g_boxes[0];
    EXPECT_TRUE(left().empty());
    EXPECT_EQ(vsl::ds_list_size(get(vsl::vars::transition_list)).to_real(), 0);
    EXPECT_EQ(get(vsl::vars::wait_until).to_real(), 0);
}

TEST_F(ExecutorTest, ErrorReportText) {
    const Value decks = vsl::ds_list_create();
    for (const char* name : {"First", "Second"}) {
        const Value deck = vsl::ds_map_create();
        vsl::ds_map_set(deck, "deck_name", name);
        const Value buttons = vsl::ds_list_create();
        const Value button = vsl::ds_map_create();
        vsl::ds_map_set(button, "button_id", "B1");
        vsl::ds_list_add(buttons, button);
        vsl::ds_map_add_list(deck, "button_list", buttons);
        vsl::ds_list_add(decks, deck);
    }
    vsl::set_global(vsl::vars::main_json, decks);
    Value exception = app::new_struct();
    exception.set_member("longMessage", Value::string("first\nsecond"));
    const Value trace = vsl::array_create(0, Value{});
    vsl::array_push(trace, "gml_Script_a (line 3)\n");
    vsl::array_push(trace, "gml_Script_b (line 9)");
    exception.set_member("stacktrace", trace);
    Value info = app::new_struct();
    info.set_member("name", Value::string("Set Variable"));
    info.set_member("buttonID", Value::string("B1"));
    info.set_member("line", Value::string("4"));
    EXPECT_EQ(executor::command_error_report(exception, info),
              "Button Command Error\rDeck Name: Second\rButton ID: B1\rCommand Name: Set Variable\rCommand Line: 4\r"
              "\r\nfirst\rsecond\r\r"
              "gml_Script_a (line 3)\rgml_Script_b (line 9)\r");
}

}  // namespace
}  // namespace executor_test
