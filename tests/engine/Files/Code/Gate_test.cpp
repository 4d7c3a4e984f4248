// Call gates: the built-in gate's result, argument and current-name rules,
// the extension gate, method values and static structs.
#include "engine/Files/Code/Code_Gate.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include <gtest/gtest.h>

#include <string>

namespace {

using value_test::raised_message;

// What the last test handler saw.
struct Seen {
    int argc = -1;
    CInstance* self = nullptr;
    int32_t firstArgCount = 0;  // reference count of argument 0's text
    std::string currentName;
};
Seen g_seen;

void h_record(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    g_seen.argc = argc;
    g_seen.self = self;
    g_seen.currentName = g_CurrentBuiltinName;
    if (argc > 0 && KindOf(args[0]) == VALUE_STRING) g_seen.firstArgCount = args[0].str->count;
    result = MakeReal(argc);
}
void h_int(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeReal(ArgInt32(args, 0)); }
void h_two(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(2); }

int32_t g_innerIndex = -1;
std::string g_innerMessage;
// Calls the inner built-in with a bad argument, then fails an argument check
// of its own.
void h_outer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Value text = Value::string("x");
    RValue arg = text.raw();
    RValue* pointers[] = {&arg};
    g_innerMessage = raised_message([&] { CallBuiltinByIndex(nullptr, nullptr, &result, 1, g_innerIndex, pointers); });
    ArgInt32(args, 0);
}


using GateTest = BuiltinTableTest;

TEST_F(GateTest, BuiltinGetsBitCopiesAndAFreshUndefinedResult) {
    const int32_t index = add_builtin("t_record", h_record);
    Value arg = Value::string("abc");
    Value held = Value::string("old result");
    Value resultValue = held;  // the result shares the text with `held`
    RValue a = arg.raw();
    RValue* pointers[] = {&a};
    g_seen = {};

    CallBuiltinByIndex(nullptr, nullptr, in_place(resultValue), 1, index, pointers);
    EXPECT_EQ(g_seen.argc, 1);
    EXPECT_EQ(g_seen.firstArgCount, 1);  // no reference taken for the call
    EXPECT_EQ(held.raw().str->count, 1);  // the old result was released
    EXPECT_EQ(g_seen.currentName, "t_record");
    EXPECT_STREQ(g_CurrentBuiltinName, "");

    CallBuiltinByIndex(nullptr, nullptr, in_place(resultValue), 0, index, nullptr);
    EXPECT_EQ(g_seen.argc, 0);
    EXPECT_EQ(resultValue.as_real(), 0.0);
}

TEST_F(GateTest, ArgumentErrorsNameTheInnermostBuiltinAndTheNameIsPutBack) {
    g_innerIndex = add_builtin("t_inner", h_int);
    const int32_t outer = add_builtin("t_outer", h_outer);
    Value arg = Value::string("y");
    RValue a = arg.raw();
    RValue* pointers[] = {&a};
    Value result;
    const std::string message =
        raised_message([&] { CallBuiltinByIndex(nullptr, nullptr, result.out(), 1, outer, pointers); });
    EXPECT_EQ(g_innerMessage, "t_inner argument 1 incorrect type (string) expecting a Number (ZBGI32)");
    EXPECT_EQ(message, "t_outer argument 1 incorrect type (string) expecting a Number (ZBGI32)");
    EXPECT_STREQ(g_CurrentBuiltinName, "");
}

TEST_F(GateTest, HandlerSwapIsSeenThroughAResolvedIndex) {
    const int32_t index = add_builtin("t_swap", h_record);
    Value result;
    CallBuiltinByIndex(nullptr, nullptr, result.out(), 0, index, nullptr);
    EXPECT_EQ(result.as_real(), 0.0);
    ReplaceBuiltinHandler("t_swap", h_two);
    CallBuiltinByIndex(nullptr, nullptr, result.out(), 0, index, nullptr);
    EXPECT_EQ(result.as_real(), 2.0);
}

TEST_F(GateTest, IndexOutsideTheTableIsRefused) {
    add_builtin("t_only", h_record);
    for (int32_t index : {-1, 1}) {
        SCOPED_TRACE(index);
        Value result = Value::real(7);
        const std::string message = raised_message(
            [&] { CallBuiltinByIndex(nullptr, nullptr, in_place(result), 0, index, nullptr); });
        EXPECT_EQ(message, "call to a built-in function that does not exist (index " + std::to_string(index) + ")");
        EXPECT_EQ(result.as_real(), 7.0);
    }
}

// [SECTION] Extension gate

struct ExtensionCall {
    std::string via;
    int32_t id = 0;
    int32_t argCount = 0;  // reference count of argument 0 during the call
};
ExtensionCall g_extension;
const int32_t EXTENSION_KINDS[] = {0, 2, 1};

int32_t ext_count() { return 3; }
int32_t ext_kind(int32_t slot) { return EXTENSION_KINDS[slot]; }
int32_t ext_external(int32_t slot) { return 40 + slot; }
void ext_dll(CInstance*, CInstance*, int32_t external, int32_t, RValue* args, RValue* result) {
    g_extension = {"dll", external, args[0].str->count};
    *result = MakeReal(1);
}
void ext_by_id(CInstance*, CInstance*, int32_t id, int32_t, RValue* args, RValue* result) {
    g_extension = {"by id", id, args[0].str->count};
    *result = MakeReal(2);
}
int32_t ext_find(const char*) { return -1; }
constexpr ExtensionTableView EXTENSIONS{ext_find, ext_count, ext_kind, ext_external, ext_dll, ext_by_id};

TEST_F(GateTest, ExtensionGateCallsBySlotKindWithFullCopies) {
    SetExtensionTableView(&EXTENSIONS);
    struct Case {
        const char* label;
        int32_t id;
        const char* via;
        int32_t seenId;
        double result;
    };
    const Case cases[] = {
        {"external library function", 500000, "dll", 40, 1},
        {"function by identifier", 500001, "by id", 500001, 2},
        {"other kind runs nothing", 500002, "", 0, 9},
        {"beyond the slots", 500003, "", 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_extension = {};
        Value arg = Value::string("text");
        RValue a = arg.raw();
        RValue* pointers[] = {&a};
        Value result = Value::real(9);
        CallExtensionByIndex(nullptr, nullptr, in_place(result), 1, c.id, pointers);
        EXPECT_EQ(g_extension.via, c.via);
        EXPECT_EQ(g_extension.id, c.seenId);
        if (!g_extension.via.empty()) {
            EXPECT_EQ(g_extension.argCount, 2);  // a copy of its own
        }
        EXPECT_EQ(arg.raw().str->count, 1);  // and given back afterwards
        EXPECT_EQ(result.as_real(), c.result);
    }
}

// [SECTION] Method values

CInstance* g_scriptSelf = nullptr;
int g_scriptArgc = -1;
RValue& script_body(CInstance* self, CInstance*, RValue& result, int argc, RValue**) {
    g_scriptSelf = self;
    g_scriptArgc = argc;
    result = MakeReal(100);
    return result;
}
RValue& other_body(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

class MethodValueTest : public GateTest {
protected:
    MethodValueTest() : m_scripts({{"scr_zero"}, {"scr_body", script_body}, {"scr_ctor", other_body, 0x80000000u}}) {}
    void SetUp() override {
        GateTest::SetUp();
        m_scripts.install();
    }
    FakeScriptTable m_scripts;
};

TEST_F(MethodValueTest, NumbersNamingABuiltinOrAScriptRunIt) {
    const int32_t index = add_builtin("t_record", h_record);
    add_builtin("t_pad", h_record);
    Value arg = Value::real(5);
    RValue a = arg.raw();
    RValue* pointers[] = {&a};
    auto* self = reinterpret_cast<CInstance*>(&g_seen);

    struct Case {
        const char* label;
        RValue method;
        double result;
        std::string message;
    };
    const Case cases[] = {
        {"built-in row", MakeReal(index), 1, ""},
        {"built-in row as int64", MakeInt64(index), 1, ""},
        {"script 100000 + n", MakeReal(100001), 100, ""},
        {"99999", MakeReal(99999), -7, "attempting to call invalid function with script index 99999"},
        {"the row count", MakeInt32(2), -7, "attempting to call invalid function with script index 2"},
        {"-1", MakeReal(-1), -7, "attempting to call invalid function with script index -1"},
        {"no such script", MakeReal(100003), -7, "attempting to call invalid function with script index 100003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Value result = Value::real(-7);
        g_scriptSelf = nullptr;
        const std::string message = raised_message(
            [&] { CallMethodValue(self, nullptr, in_place(result), 1, c.method, pointers); });
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(result.as_real(), c.result);
        if (c.result == 100) {
            EXPECT_EQ(g_scriptSelf, self);
        }
    }
}

TEST_F(MethodValueTest, ValuesThatAreNotMethodsAreRefusedAndLeaveTheResult) {
    Value structValue = value_test::new_struct();
    const Value cases[] = {structValue, value_test::array_of({Value::real(1)}), Value(), Value::string("f")};
    for (const Value& method : cases) {
        SCOPED_TRACE(ValueKindName(method.raw()));
        Value result = Value::real(3);
        const std::string message = raised_message(
            [&] { CallMethodValue(nullptr, nullptr, in_place(result), 0, method.raw(), nullptr); });
        EXPECT_EQ(message, "argument is not a method, unable to call");
        EXPECT_EQ(result.as_real(), 3.0);
    }

    // With reports suppressed a bad number reports and the call leaves the result.
    SetErrorReportsSuppressed(true);
    Value result = Value::real(3);
    CallMethodValue(nullptr, nullptr, in_place(result), 0, MakeReal(-5), nullptr);
    EXPECT_TRUE(ErrorHappenedFlag());
    EXPECT_EQ(result.as_real(), 3.0);
}

TEST_F(MethodValueTest, BoundMethodsRunWithTheirStructAndUnboundOnesWithTheCaller) {
    Value bound;
    Value target = value_test::new_struct();
    MakeMethodValue(in_place(bound), script_body, target.raw().obj);
    Value unbound;
    MakeMethodValue(in_place(unbound), script_body, nullptr);
    auto* caller = reinterpret_cast<CInstance*>(&g_seen);

    Value result;
    CallMethodValue(caller, nullptr, result.out(), 0, bound.raw(), nullptr);
    EXPECT_EQ(g_scriptSelf, reinterpret_cast<CInstance*>(target.raw().obj));
    CallMethodValue(caller, nullptr, result.out(), 0, unbound.raw(), nullptr);
    EXPECT_EQ(g_scriptSelf, caller);
    EXPECT_EQ(result.as_real(), 100.0);
    EXPECT_STREQ(ValueKindName(bound.raw()), "method");
}

TEST_F(MethodValueTest, MethodsOfOneScriptShareItsStaticStruct) {
    Value first;
    MakeMethodValue(in_place(first), script_body, nullptr);
    auto* firstRef = static_cast<CScriptRef*>(first.raw().obj);
    ASSERT_NE(firstRef->staticStruct, nullptr);
    EXPECT_STREQ(firstRef->staticStruct->className, "scr_body");
    firstRef->staticStruct->className = "renamed";

    Value second;
    MakeMethodValue(in_place(second), script_body, nullptr);
    auto* secondRef = static_cast<CScriptRef*>(second.raw().obj);
    EXPECT_EQ(secondRef->staticStruct, firstRef->staticStruct);
    EXPECT_STREQ(secondRef->staticStruct->className, "renamed");
    EXPECT_FALSE(secondRef->IsConstructor());

    Value ctor;
    MakeMethodValue(in_place(ctor), other_body, nullptr);
    EXPECT_TRUE(static_cast<CScriptRef*>(ctor.raw().obj)->IsConstructor());

    Value loose;
    MakeMethodValue(in_place(loose), [](CInstance*, CInstance*, RValue& r, int, RValue**) -> RValue& {
        return r;
    }, nullptr);
    EXPECT_EQ(static_cast<CScriptRef*>(loose.raw().obj)->staticStruct, nullptr);
}

TEST_F(MethodValueTest, StaticStructsByIdentifier) {
    const int32_t position = AddCodeEntry(7, 0);
    ASSERT_NE(GetCodeEntry(position), nullptr);

    EXPECT_EQ(GetStaticStruct(99999), nullptr);
    EXPECT_EQ(GetStaticStruct(100050), nullptr);  // neither a script nor an entry
    ZBObjectBase* script = GetStaticStruct(100001);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(GetStaticStruct(100001), script);
    EXPECT_STREQ(script->className, "[[Method]]");
    EXPECT_EQ(script->prototype, nullptr);
    // No script 7: the code entry with index 7 answers.
    EXPECT_EQ(GetStaticStruct(100007), GetCodeEntry(position)->GetStaticStruct());
}

TEST_F(GateTest, ConstructorPatternNamesOnceAndSetsThePrototype) {
    Value s;
    NewStructValue(in_place(s));
    ZBObjectBase* obj = s.raw().obj;
    SetObjectClassName(obj, "vsl_Script_first");
    SetObjectClassName(obj, "vsl_Script_second");
    EXPECT_STREQ(obj->className, "vsl_Script_first");
    ZBObjectBase* proto = NewStaticStruct();
    SetObjectPrototype(obj, proto);
    EXPECT_EQ(GetObjectPrototype(obj), proto);

    Value m;
    NewScriptRefValue(in_place(m));
    EXPECT_EQ(m.raw().obj->objectKind, OBJECT_KIND_METHOD);
    EXPECT_STREQ(NewLocalsObject(4)->className, "Locals");
}

}  // namespace
