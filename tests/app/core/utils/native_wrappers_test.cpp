// The argument blocks the drag-and-drop and gamepad-focus wrappers hand to
// the native library, seen through a stand-in library function.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_vars.h"
#include "support/native_extensions.h"

VSL_VAR(__file_dropper_buffer);

namespace {

struct LibraryCall {
    std::string function;
    std::vector<uint8_t> block;
};
std::vector<LibraryCall> g_calls;

template <const char* NAME>
void library(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const auto* bytes = static_cast<const uint8_t*>(args[0].ptr);
    g_calls.push_back({NAME, std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(args[1].real))});
    result = MakeReal(42);
}
constexpr char INIT[] = "file_dropper_init_raw";
constexpr char EFFECT[] = "file_dropper_set_effect_raw";
constexpr char ALLOW[] = "file_dropper_set_allow_raw";
constexpr char FOCUS[] = "gamepad_force_focus_raw";

void handle(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakePtr(reinterpret_cast<void*>(uintptr_t{0x0102030405060708}));
}

class NativeWrappersTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_calls.clear();
        ReplaceBuiltinHandler("window_handle", handle);
    }
    // The library's functions, as an extension would declare them.
    static void load_library() {
        RegisterBuiltinFunction(INIT, library<INIT>, 2, false);
        RegisterBuiltinFunction(EFFECT, library<EFFECT>, 2, false);
        RegisterBuiltinFunction(ALLOW, library<ALLOW>, 2, false);
        RegisterBuiltinFunction(FOCUS, library<FOCUS>, 2, false);
    }
};

const std::vector<uint8_t> HANDLE = {8, 7, 6, 5, 4, 3, 2, 1};

std::vector<uint8_t> with(std::vector<uint8_t> head, std::vector<uint8_t> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(NativeWrappersTest, FileDropperBlocksShareOneBuffer) {
    load_library();
    EXPECT_EQ(vsl::run_script(vsl_Script_file_dropper_init).as_real(), 42);
    const Value buffer = vsl::global(vsl::vars::__file_dropper_buffer);
    EXPECT_EQ(vsl::buffer_get_size(buffer).as_real(), 8);
    vsl::run_script(vsl_Script_file_dropper_set_effect, 5);
    vsl::run_script(vsl_Script_file_dropper_set_allow, true);
    EXPECT_EQ(vsl::buffer_get_size(buffer).as_real(), 8);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].function, INIT);
    EXPECT_EQ(g_calls[0].block, HANDLE);
    EXPECT_EQ(g_calls[1].block, (std::vector<uint8_t>{5, 0, 0, 0}));
    EXPECT_EQ(g_calls[2].block, (std::vector<uint8_t>{1}));
}

TEST_F(NativeWrappersTest, GamepadFocusFlag) {
    load_library();
    struct Case {
        const char* name;
        int flag;  // -1: none given
        std::vector<uint8_t> tail;
    };
    const Case cases[] = {{"true", 1, {1, 1}}, {"none", -1, {0, 1}}, {"false", 0, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        if (c.flag < 0)
            vsl::run_script(vsl_Script_gamepad_force_focus);
        else
            vsl::run_script(vsl_Script_gamepad_force_focus, c.flag == 1);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].block, with(HANDLE, c.tail));  // without a flag byte 9 keeps the last call's
    }
}

TEST_F(NativeWrappersTest, WithoutTheLibraryNothingIsCalled) {
    EXPECT_TRUE(vsl::run_script(vsl_Script_file_dropper_init).is_undefined());
    EXPECT_TRUE(vsl::run_script(vsl_Script_gamepad_force_focus).is_undefined());
    EXPECT_TRUE(g_calls.empty());
}

// Loaded as data.win declares it, the program's own library answers: the
// flag, effect and gamepad focus blocks are taken, and the drop start fails
// without a window.
TEST_F(NativeWrappersTest, WrappersReachTheNativeSupportLibrary) {
    NativeSupportLibrary library;
    struct Case {
        const char* name;
        Value answer;
        double want;
    };
    const Case cases[] = {
        {"allow", vsl::run_script(vsl_Script_file_dropper_set_allow, true), 1},
        {"default allow", vsl::run_script(vsl_Script_file_dropper_set_default_allow, false), 1},
        {"effect", vsl::run_script(vsl_Script_file_dropper_set_effect, 5), 1},
        {"default effect", vsl::run_script(vsl_Script_file_dropper_set_default_effect, 1), 1},
        {"init without a window", vsl::run_script(vsl_Script_file_dropper_init), 0},
        {"gamepad focus", vsl::run_script(vsl_Script_gamepad_force_focus, true), 1},
        {"gamepad focus off", vsl::run_script(vsl_Script_gamepad_force_focus, false), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.answer.kind(), VALUE_REAL);
        EXPECT_EQ(c.answer.to_real(), c.want);
    }
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
