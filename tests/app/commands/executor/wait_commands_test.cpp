// The wait commands: what each tests at once, the wait it leaves, and the
// button clock standing still for the wait.

#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace executor_test {
namespace {

bool g_keyDown = false;
void fake_key(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(g_keyDown ? 1 : 0); }

class WaitCommandsTest : public ExecutorTest {
protected:
    void SetUp() override {
        ExecutorTest::SetUp();
        ReplaceBuiltinHandler("keyboard_check_direct", fake_key);
    }
    Value wait_line(double cmd, std::initializer_list<std::pair<const char*, Value>> slots) {
        const Value l = line(cmd, 0, 0);
        for (const auto& [k, v] : slots) vsl::ds_map_set(l, k, v);
        return l;
    }
    static Value s(const char* text) { return Value::string(text); }
};

TEST_F(WaitCommandsTest, WaitOrGoOn) {
    struct Case {
        const char* name;
        double cmd;
        std::vector<std::pair<const char*, Value>> slots;
        bool keyDown;
        double code;      // 0: no wait
        double deadline;  // ms after now
        Value operand;    // value3 when waiting
    };
    const Value undefined;
    const Case cases[] = {
        {"timeout 0 goes on", 190, {{"b0", s("0")}}, false, 0, 0, undefined},
        {"negative timeout goes on", 190, {{"b0", s("-5")}}, false, 0, 0, undefined},
        {"timeout 2500", 190, {{"b0", s("2500")}}, false, 16, 2500, undefined},
        {"variable exists", 153, {{"b0", s("n")}, {"b1", s("0")}}, false, 0, 0, undefined},
        {"variable missing, default timeout", 153, {{"b0", s("missing")}, {"b1", s("0")}}, false, 1, 1000000000, undefined},
        {"variable missing, 300 ms", 153, {{"b0", s("missing")}, {"b1", s("300")}}, false, 1, 300, undefined},
        {"is == already", 156, {{"b0", s("n")}, {"b1", s("==")}, {"b2", s("5")}, {"b3", s("0")}}, false, 0, 0, undefined},
        {"is > waits", 156, {{"b0", s("n")}, {"b1", s(">")}, {"b2", s("5")}, {"b3", s("100")}}, false, 4, 100, Value::real(5)},
        {"indexed list, expression index", 156, {{"b0", s("scores[i+1]")}, {"b1", s("==")}, {"b2", s("9")}, {"b3", s("-1")}}, false, 8, 1000000000, Value::real(9)},
        {"indexed list already equal", 156, {{"b0", s("scores[i+1]")}, {"b1", s("==")}, {"b2", s("7")}, {"b3", s("0")}}, false, 0, 0, undefined},
        {"key down wanted and down", 157, {{"v0", Value::real(65)}, {"v1", Value::boolean(true)}, {"b0", s("0")}}, true, 0, 0, undefined},
        {"key down wanted, up", 157, {{"v0", Value::real(65)}, {"v1", Value::boolean(true)}, {"b0", s("0")}}, false, 15, 1000000000, Value::real(65)},
        {"key up wanted, down", 157, {{"v0", Value::real(65)}, {"v1", Value::boolean(false)}, {"b0", s("50")}}, true, 14, 50, Value::real(65)},
    };
    vsl::ds_map_set(local, "n", 5);
    vsl::ds_map_set(local, "i", 0);
    nested_list(local, "scores", {Value::real(3), Value::real(7)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::ds_list_clear(actions());
        vsl::set_member(base(), vsl::vars::wait_until, 0);
        vsl::set_member(base(), vsl::vars::next_ms, 0);
        vsl::set_member(base(), vsl::vars::ms_offset, now());
        g_keyDown = c.keyDown;
        const Value l = line(c.cmd, 0, 0);
        for (const auto& [k, v] : c.slots) vsl::ds_map_set(l, k, v);
        line(NOTE, 0, 1);
        frame(16);
        EXPECT_EQ(get(vsl::vars::wait_until).to_real(), c.code);
        if (c.code == 0) {
            EXPECT_TRUE(left().empty());
            continue;
        }
        EXPECT_EQ(left(), std::vector<int>{1});
        EXPECT_EQ(get(vsl::vars::value1).to_real(), now() + c.deadline);
        EXPECT_EQ(get(vsl::vars::value2).to_real(), now());
        if (!c.operand.is_undefined()) {
            EXPECT_EQ(get(vsl::vars::value3).to_real(), c.operand.to_real());
        }
        if (c.cmd == 156 && c.code >= 8) {
            EXPECT_EQ(get(vsl::vars::array_value).to_real(), 1);
        }
    }
}

TEST_F(WaitCommandsTest, TimeoutPushesLaterLinesBack) {
    wait_line(190, {{"b0", s("2000")}});
    line(NOTE, 100, 1);
    frame(16);  // the wait begins at clock 16
    frame(2000);
    EXPECT_EQ(left(), std::vector<int>{1});
    frame(16);  // past the deadline: the clock stood still, it reads 16 again
    frame(84);  // clock 100: due only once the clock passes it
    EXPECT_EQ(left(), std::vector<int>{1});
    frame(1);  // about 2100 ms after the wait line
    EXPECT_TRUE(left().empty());
}

}  // namespace
}  // namespace executor_test
