// The typed facade and the registration macros: link resolution by name,
// calls through the gate from inside script frames, constructors, variable
// links and the manifest.
#include "engine/vsl/vsl.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"
#include "host/file.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/temp_dir.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsl {
VSL_BUILTIN_LINK(vsl_test_echo);
VSL_BUILTIN_LINK(vsl_test_absent);
}  // namespace vsl

namespace {

struct EchoSeen {
    std::vector<uint32_t> kinds;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
};
EchoSeen g_echo;

void h_echo(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_echo.kinds.clear();
    for (int i = 0; i < argc; ++i) g_echo.kinds.push_back(KindOf(args[i]));
    g_echo.self = self;
    g_echo.other = other;
    result = MakeReal(argc);
}
void h_echo_swapped(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1); }

Value g_stack;  // debug_get_callstack as seen inside the script below

}  // namespace

VSL_SCRIPT(vsl_test_stack) {
    VSL_LINE(4);
    g_stack = vsl::debug_get_callstack();
    const Value echoed = vsl::call(vsl::link_vsl_test_echo, "text", 2.5, true, int32_t{7});
    AssignValue(&result, &echoed.raw());
    return result;
}

VSL_CONSTRUCTOR(vsl_test_point) {
    SetStringValue(&result, "made");
    return result;
}

VSL_GLOBAL_SCRIPT(vsl_test_file) { return result; }

VSL_OBJECT(obj_vsl_test, 4);
VSL_OBJECT_EVENT(obj_vsl_test, Step, 1) { return result; }
VSL_OBJECT_EVENT(obj_vsl_test, Create, 0) { return result; }

VSL_VAR(vsl_test_var);

namespace {

class FacadeTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        add_builtin("debug_get_callstack", F_DebugGetCallstack, -1);
        add_builtin("vsl_test_echo", h_echo);
        add_every_other_link();
    }
    // Every facade entry this program includes links a name; all but the
    // absent one get a row.
    static void add_every_other_link() {
        for (vsl::BuiltinLink* link = vsl::FirstBuiltinLink(); link != nullptr; link = link->nextLink) {
            const std::string name = link->name;
            if (name == "vsl_test_absent" || name == "vsl_test_echo" || name == "debug_get_callstack") continue;
            add_builtin(link->name, F_BuiltinNotAvailable);
        }
    }
    void TearDown() override {
        g_stack = Value();
        BuiltinTableTest::TearDown();
    }
};

TEST_F(FacadeTest, UnresolvedLinksAreReportedByName) {
    host::Result<void> resolved = vsl::ResolveCompiledApplicationLinks();
    ASSERT_TRUE(resolved.is_error());
    EXPECT_EQ(resolved.error().message(), "unresolved built-in functions: vsl_test_absent");
    EXPECT_EQ(vsl::link_vsl_test_absent.id, -1);

    const int32_t row = add_builtin("vsl_test_absent", h_echo);
    EXPECT_FALSE(vsl::ResolveBuiltinLinks().is_error());
    EXPECT_EQ(vsl::link_vsl_test_absent.id, row);
    EXPECT_EQ(vsl::link_vsl_test_echo.id, 1);
}

TEST_F(FacadeTest, ScriptCallsBuiltinsThroughTheGateInsideItsFrame) {
    add_builtin("vsl_test_absent", h_echo);
    ASSERT_FALSE(vsl::ResolveBuiltinLinks().is_error());
    int self = 0, other = 0;
    auto* selfInstance = reinterpret_cast<CInstance*>(&self);
    auto* otherInstance = reinterpret_cast<CInstance*>(&other);

    Value result;
    vsl_Script_vsl_test_stack(selfInstance, otherInstance, *result.out(), 0, nullptr);
    EXPECT_EQ(result.as_real(), 4.0);
    EXPECT_EQ(g_echo.kinds, (std::vector<uint32_t>{VALUE_STRING, VALUE_REAL, VALUE_BOOL, VALUE_REAL}));
    EXPECT_EQ(g_echo.self, selfInstance);
    EXPECT_EQ(g_echo.other, otherInstance);
    ASSERT_TRUE(g_stack.is_array());
    ASSERT_EQ(g_stack.raw().arr->length, 2);
    EXPECT_STREQ(StringValueText(g_stack.raw().arr->elements[0]), "vsl_Script_vsl_test_stack:5");
    EXPECT_EQ(g_CallStackHead, nullptr);
    EXPECT_EQ(vsl::CurrentOther(), nullptr);

    ReplaceBuiltinHandler("vsl_test_echo", h_echo_swapped);
    EXPECT_EQ(vsl::call(vsl::link_vsl_test_echo).as_real(), -1.0);
}

TEST_F(FacadeTest, ScriptOfTheSameNameTakesTheCall) {
    FakeScriptTable scripts({{"vsl_test_echo", vsl_Script_vsl_test_point}});
    add_builtin("vsl_test_absent", h_echo);
    ASSERT_FALSE(vsl::ResolveBuiltinLinks().is_error());
    EXPECT_EQ(vsl::link_vsl_test_echo.id, 100000);
    Value s = value_test::new_struct();
    vsl::ScriptFrame frame("vsl_Script_caller", reinterpret_cast<CInstance*>(s.raw().obj), nullptr);
    EXPECT_EQ(vsl::call(vsl::link_vsl_test_echo).as_string(), "made");
}

TEST_F(FacadeTest, ConstructorNamesItsStructAndGivesItTheStaticStruct) {
    FakeScriptTable scripts({{"scr_other"}, {"vsl_Script_vsl_test_point", vsl_Script_vsl_test_point, 0x80000000u}});
    vsl::ResolveCompiledCodeLinks();
    Value s = value_test::new_struct();
    Value result;
    vsl_Script_vsl_test_point(reinterpret_cast<CInstance*>(s.raw().obj), nullptr, *result.out(), 0, nullptr);
    EXPECT_EQ(result.as_string(), "made");
    EXPECT_STREQ(s.raw().obj->className, "vsl_Script_vsl_test_point");
    EXPECT_EQ(s.raw().obj->prototype, GetStaticStruct(100001));
    EXPECT_NE(s.raw().obj->prototype, nullptr);
}

TEST_F(FacadeTest, VariableLinksTakeProgramVariableIdentifiers) {
    vsl::ResolveVariableLinks();
    EXPECT_GE(vsl::vars::vsl_test_var.id, FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(vsl::vars::vsl_test_var.id, FindVariableId("vsl_test_var"));
}

VSL_SCRIPT(vsl_test_twice) {
    ReleaseValue(&result);
    result = MakeReal(argc > 0 ? args[0]->real * 2 : -1);
    return result;
}

TEST_F(FacadeTest, GlobalsAndMembersByLinkAndDirectScriptCalls) {
    vsl::ResolveVariableLinks();
    EXPECT_TRUE(vsl::global(vsl::vars::vsl_test_var).is_undefined());  // no global struct yet
    Value globals = value_test::new_struct();
    GCAttachGlobals(globals.raw().obj);
    EXPECT_TRUE(vsl::global(vsl::vars::vsl_test_var).is_undefined());
    vsl::set_global(vsl::vars::vsl_test_var, "kept");
    EXPECT_EQ(vsl::global(vsl::vars::vsl_test_var).as_string(), "kept");
    vsl::set_global(vsl::vars::vsl_test_var, 3.5);
    EXPECT_EQ(vsl::global(vsl::vars::vsl_test_var).as_real(), 3.5);

    Value s = value_test::new_struct();
    ZBObjectBase* obj = s.raw().obj;
    EXPECT_TRUE(vsl::member(obj, vsl::vars::vsl_test_var).is_undefined());
    vsl::set_member(obj, vsl::vars::vsl_test_var, int32_t{9});
    EXPECT_EQ(vsl::member(obj, vsl::vars::vsl_test_var).as_real(), 9.0);
    EXPECT_EQ(vsl::global(vsl::vars::vsl_test_var).as_real(), 3.5);

    EXPECT_EQ(vsl::run_script(vsl_Script_vsl_test_twice, 21).as_real(), 42.0);
    EXPECT_EQ(vsl::run_script(vsl_Script_vsl_test_twice).as_real(), -1.0);
}

TEST_F(FacadeTest, ManifestListsRowsObjectsEventsScriptsAndVariables) {
    const std::string text = vsl::CodeManifestText();
    auto row = [](const char* name) { return std::to_string(FindCompiledCodeRow(name)); };
    const std::string expected[] = {
        "kovla-code-manifest 1\n",
        "code " + row("vsl_Script_vsl_test_stack") + " vsl_Script_vsl_test_stack\n",
        "object 4 obj_vsl_test\n",
        "script " + row("vsl_Script_vsl_test_stack") + " vsl_Script_vsl_test_stack\n",
        "constructor " + row("vsl_Script_vsl_test_point") + " vsl_Script_vsl_test_point\n",
        "globalscript " + row("vsl_GlobalScript_vsl_test_file") + " vsl_GlobalScript_vsl_test_file\n",
        "event obj_vsl_test 0 0 " + row("vsl_Object_obj_vsl_test_Create_0") + "\n" +
            "event obj_vsl_test 3 1 " + row("vsl_Object_obj_vsl_test_Step_1") + "\n",
        "variable vsl_test_var\n",
    };
    for (const std::string& line : expected) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
    EXPECT_EQ(text.rfind("kovla-code-manifest 1\n", 0), 0u);

    TempDir dir;
    ASSERT_FALSE(vsl::WriteCodeManifest(dir / "code.manifest").is_error());
    host::Result<std::string> written = host::read_file(dir / "code.manifest");
    ASSERT_FALSE(written.is_error());
    EXPECT_EQ(written.value(), text);
}

TEST_F(FacadeTest, DataStructureEntriesReachTheRegisteredGroup) {
    reset_tables();
    RegisterCameraBuiltinRows();
    RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
    (void)vsl::ResolveBuiltinLinks();  // the test's own links stay unresolved
    ASSERT_GE(vsl::link_ds_map_find_value.id, 0);

    const Value map = vsl::ds_map_create();
    vsl::ds_map_add(map, "key", 5);
    EXPECT_EQ(vsl::ds_map_find_value(map, "key").as_real(), 5.0);
    const Value list = vsl::ds_list_create();
    vsl::ds_list_add(list, 1.5, "two", true);
    EXPECT_EQ(vsl::ds_list_size(list).as_real(), 3.0);
    vsl::ds_list_destroy(list);
    vsl::ds_map_destroy(map);
}

}  // namespace
