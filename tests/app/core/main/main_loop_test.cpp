// The main loop's rules: redraws without focus, Tab between text boxes and
// the rows of the deck list.

#include <gtest/gtest.h>

#include "main_fixture.h"

namespace {

TEST(MainLoopRules, RedrawWithoutFocusTwiceASecond) {
    struct Case {
        double now, fps;
        bool due;
    };
    const Case cases[] = {
        {1000, 60, true},
        {1025, 60, true},
        {1026, 60, false},
        {1499, 60, false},
        {1500, 60, true},
        {1045, 30, true},
        {1051, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " at " << c.fps);
        EXPECT_EQ(main_object::redraw_due(c.now, c.fps), c.due);
    }
}

TEST(MainLoopRules, TabTargets) {
    struct Case {
        double target;
        int64_t box;
    };
    const Case cases[] = {{-2, 0}, {-5, 3}, {4, 4}, {0, 0}, {999999, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(main_object::tab_target(c.target), c.box);
    }
}

TEST(MainLoopRules, DeckListRows) {
    struct Case {
        double decks, wport, bigger, rows;
    };
    const Case cases[] = {{12, 1000, 0, 4}, {0, 1000, 0, 1}, {12, 1000, 1, 4}, {16, 1000, 1, 5}, {3, 280, 0, 4}, {3, 80, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decks << " decks in " << c.wport);
        EXPECT_EQ(main_object::deck_rows(c.decks, c.wport, c.bigger), c.rows);
    }
}

}  // namespace
