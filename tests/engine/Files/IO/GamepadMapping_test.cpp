// Controller mapping texts: parsing, writing back, the database and its
// built-ins.
#include "engine/Files/IO/IO_Gamepad.h"
#include "engine/Files/IO/IO_GamepadBuiltins.h"
#include "engine/Files/IO/IO_GamepadMapping.h"
#include "engine/Files/Support/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, TRoutine>& handlers() {
    static std::map<std::string, TRoutine> table;
    if (table.empty()) RegisterGamepadFunctions([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

Value call(const char* name, std::initializer_list<Value> args) {
    SetCurrentBuiltinName(name);
    return call_builtin(handlers().at(name), std::span<const Value>(args.begin(), args.size()));
}

Value n(double d) { return Value::real(d); }
Value s(const char* t) { return Value::string(t); }

class GamepadMappingTest : public sandbox_test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ResetGamepadMappings();
    }
    void TearDown() override {
        ResetGamepadMappings();
        ShutdownGamepads();
        SandboxTest::TearDown();
    }
};

TEST_F(GamepadMappingTest, ParsingAndWritingBack) {
    struct Case {
        const char* name;
        const char* text;
        const char* written;  // null: does not parse
    };
    const Case cases[] = {
        {"no comma after the name", "0123,Pad", nullptr},
        {"nothing but GUID and name", "0123,Pad,", "0123,Pad,platform:Windows,"},
        {"signs and tilde are not written", "0123,Pad,a:+b3,leftx:a1~,dpup:-h0.4,",
         "0123,Pad,platform:Windows,a:b3,dpup:h0.4,leftx:a1,"},
        {"roles in role order, any key case", "0123,Pad,BACK:b8,Y:b3,platform:LINUX,",
         "0123,Pad,platform:linux,y:b3,back:b8,"},
        {"a field without a colon ends the roles", "0123,Pad,a:b0,junk,b:b1,", "0123,Pad,platform:Windows,a:b0,"},
        {"unknown keys and empty values are skipped", "0123,Pad,turbo:b9,b:,x:b2",
         "0123,Pad,platform:Windows,x:b2,"},
        {"a bad kind letter leaves the role unset", "0123,Pad,a:z4,", "0123,Pad,platform:Windows,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<GamepadMapping> mapping = ParseGamepadMapping(c.text);
        if (c.written == nullptr) {
            EXPECT_EQ(mapping, nullptr);
            continue;
        }
        ASSERT_NE(mapping, nullptr);
        EXPECT_EQ(GamepadMappingToString(*mapping), c.written);
    }
    EXPECT_NE(debug.text.find("Unable to parse gamepad mapping value - z4"), std::string::npos);
    const std::unique_ptr<GamepadMapping> signs = ParseGamepadMapping("0123,Pad,a:+b3,leftx:a1~,");
    EXPECT_EQ(signs->entries[0].modifiers, 1);
    EXPECT_EQ(signs->entries[16].modifiers, 4);
    EXPECT_EQ(signs->entries[16].kind, MAPPING_AXIS);
}

TEST_F(GamepadMappingTest, DatabaseNewestFirst) {
    const std::string all(call("gamepad_get_hardware_mappings", {}).as_string());
    EXPECT_EQ(all.substr(0, all.find('\n')),
              "7e050920000000000000504944564944,Nintendo Switch Pro Controller,platform:Windows,a:b0,b:b1,x:b2,y:b3,"
              "leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,guide:b12,start:b13,leftstick:b10,"
              "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,righty:a3,");
    EXPECT_EQ(FindGamepadMapping("FF113133000000000000504944564944")->name, "Gembird JPD-DualForce");

    call("gamepad_add_hardware_mapping_from_string", {s("ff113133000000000000504944564944,Mine,a:b1,")});
    EXPECT_EQ(FindGamepadMapping("ff113133000000000000504944564944")->name, "Mine");
    call("gamepad_add_hardware_mapping_from_string", {s("just-a-guid")});
    EXPECT_NE(debug.text.find("Unable to parse mapping string - just-a-guid\n"), std::string::npos);
    call("gamepad_add_hardware_mapping_from_string", {s("aaaa,Penguin,platform:Linux,")});
    EXPECT_EQ(FindGamepadMapping("aaaa"), nullptr);

    sandbox_test::write_bytes(save("pads.txt"), "# mine\r\nbbbb,One,a:b0,\r\n\r\ncccc,Two,\nnot a line\n");
    EXPECT_EQ(call("gamepad_add_hardware_mapping_from_file", {s("pads.txt")}).as_real(), 2);
    EXPECT_EQ(call("gamepad_add_hardware_mapping_from_file", {s("missing.txt")}).as_real(), 0);
    EXPECT_EQ(FindGamepadMapping("BBBB")->name, "One");
    EXPECT_EQ(call("gamepad_get_hardware_mappings", {}).as_string().substr(0, 5), "cccc,");
}

TEST_F(GamepadMappingTest, APadsOwnMapping) {
    InitGamepads();
    EXPECT_EQ(call("gamepad_get_mapping", {n(0)}).as_string(), "no mapping");
    call("gamepad_test_mapping", {n(0), s("dddd,Test,start:b7,")});
    EXPECT_EQ(call("gamepad_get_mapping", {n(0)}).as_string(), "dddd,Test,platform:Windows,start:b7,");
    EXPECT_EQ(FindGamepadMapping("dddd"), nullptr);
    call("gamepad_remove_mapping", {n(0)});
    EXPECT_EQ(call("gamepad_get_mapping", {n(0)}).as_string(), "no mapping");
    EXPECT_EQ(call("gamepad_get_mapping", {n(9)}).as_string(), "device index out of range");
}

}  // namespace
