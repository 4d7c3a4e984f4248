// The internal functions compiled code calls under reserved names, and the
// registry of the unhandled-exception handler.
#include "engine/Files/Code/Code_Internal.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Services/Services_Script.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace value_test;

// No interpreter frame catches here: a reference error leaves as the
// unhandled-exception text of the error object.
#define UNCAUGHT_REFERENCE(text) "Unable to find a handler for exception ReferenceError: " text "\n\n"

RValue& script_body(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

class InternalFunctions : public BuiltinTableTest {
protected:
    void TearDown() override {
        RValue none = MakeUndefined();
        Value old;
        F_exception_unhandled_handler(*old.out(), nullptr, nullptr, 1, &none);
        BuiltinTableTest::TearDown();
    }
    static Value handler(const Value& h) {
        RValue arg = h.raw();
        Value old;
        F_exception_unhandled_handler(*old.out(), nullptr, nullptr, 1, &arg);
        return old;
    }
};

TEST_F(InternalFunctions, ArrayLiteralsKeepOrderAndNoOwner) {
    const Value a = call_builtin(F_NewVSLArray, std::vector<Value>{Value::real(1), Value::string("b"), Value::int32(3)});
    ASSERT_EQ(KindOf(a.raw()), VALUE_ARRAY);
    EXPECT_EQ(a.raw().arr->length, 3);
    EXPECT_EQ(ValueToStdString(a.raw()), "[ 1,\"b\",3 ]");
    EXPECT_EQ(a.raw().arr->count, 2);  // a literal starts with a count of 2
    EXPECT_EQ(a.raw().arr->owner, nullptr);
}

TEST_F(InternalFunctions, TypeNames) {
    Value method;
    MakeMethodValue(method.out(), script_body, nullptr);
    struct Case {
        Value v;
        const char* want;
    };
    const std::vector<Case> cases = {
        {Value::real(1), "number"},      {Value::int64(2), "number"},   {Value::int32(3), "number"},
        {Value::string("x"), "string"},  {Value(), "undefined"},        {Value::unset(), "undefined"},
        {method, "function"},            {new_struct(), "object"},      {Value::null(), "object"},
        {Value::boolean(true), "boolean"}, {array_of({}), "[[unknown]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        RValue arg = c.v.raw();
        Value got;
        F_InternalTypeof(*got.out(), nullptr, nullptr, 1, &arg);
        EXPECT_EQ(got.as_string(), c.want);
    }
}

TEST_F(InternalFunctions, SelfOtherNullAndNewObjects) {
    const Value self = new_struct();
    const Value other = new_struct();
    auto* s = reinterpret_cast<CInstance*>(self.raw().obj);
    auto* o = reinterpret_cast<CInstance*>(other.raw().obj);
    RValue r = MakeUndefined();
    F_This(r, s, o, 0, nullptr);
    EXPECT_EQ(r.obj, self.raw().obj);
    F_Other(r, s, o, 0, nullptr);
    EXPECT_EQ(r.obj, other.raw().obj);
    F_NullObject(r, s, o, 0, nullptr);
    EXPECT_EQ(KindOf(r), VALUE_OBJECT);
    EXPECT_EQ(r.obj, nullptr);
    F_Null(r, s, o, 0, nullptr);
    EXPECT_EQ(KindOf(r), VALUE_NULL);

    const Value made = call_builtin(F_NewObject, std::vector<Value>{Value::string("a"), Value::real(1),
                                                                      Value::string("b"), Value::string("x")});
    ASSERT_EQ(KindOf(made.raw()), VALUE_OBJECT);
    EXPECT_EQ(GetMemberByName(made.raw().obj, "a")->real, 1);
    EXPECT_STREQ(StringValueText(*GetMemberByName(made.raw().obj, "b")), "x");
    EXPECT_EQ(GetMemberByName(made.raw().obj, "b")->flags, 7u);
}

TEST_F(InternalFunctions, InstanceofRefusesWhatCannotHaveInstances) {
    Value method;
    MakeMethodValue(method.out(), script_body, nullptr);
    struct Case {
        const char* name;
        Value rhs;
        Value lhs;
        const char* raised;
    };
    const std::vector<Case> cases = {
        {"unset lhs", method, Value::unset(), UNCAUGHT_REFERENCE("lhs of instanceof does not exist")},
        {"unset rhs", Value::unset(), new_struct(), UNCAUGHT_REFERENCE("rhs of instanceof does not exist")},
        {"number rhs", Value::real(1), new_struct(), "Trying to look for instances of something which isn't an object"},
        {"struct rhs", new_struct(), new_struct(), "Trying to find instances of something which isn't a function (2)"},
        {"method without hook", method, new_struct(), "Trying to find instances of something which isn't a function (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { call_builtin(F_InternalInstanceof, std::vector<Value>{c.rhs, c.lhs}); }),
                  c.raised);
    }
    RValue none[2] = {MakeUndefined(), MakeUndefined()};
    none[0].kind = VALUE_OBJECT;  // an object value holding no object
    none[1] = new_struct().raw();
    Value got;
    F_InternalInstanceof(*got.out(), nullptr, nullptr, 2, none);
    EXPECT_EQ(KindOf(got.raw()), VALUE_BOOL);
    EXPECT_EQ(got.raw().real, 0.0);
}

TEST_F(InternalFunctions, UnhandledHandlerRegistry) {
    FakeScriptTable scripts({{"scr_crash", script_body}});
    Value first;
    MakeMethodValue(first.out(), script_body, nullptr);
    EXPECT_EQ(KindOf(handler(first).raw()), VALUE_UNDEFINED);
    EXPECT_EQ(UnhandledExceptionHandler()->obj, first.raw().obj);

    // A script number is stored as a method value; the previous comes back.
    const Value previous = handler(Value::real(100000));
    EXPECT_EQ(previous.raw().obj, first.raw().obj);
    ASSERT_TRUE(JS_IsCallable(*UnhandledExceptionHandler()));
    EXPECT_EQ(static_cast<CScriptRef*>(UnhandledExceptionHandler()->obj)->function, script_body);

    EXPECT_EQ(raised_message([] { handler(Value::real(100005)); }),
              "attempting to call invalid function with script index 100005");
    EXPECT_EQ(raised_message([] { handler(Value::string("no")); }), "argument needs to be callable");
    EXPECT_TRUE(JS_IsCallable(*UnhandledExceptionHandler()));  // refusals change nothing
    EXPECT_EQ(raised_message([] { call_builtin(F_Fail, std::vector<Value>{Value::string("stop here")}); }),
              "stop here");
}

}  // namespace

namespace {

TEST_F(InternalFunctions, DefaultStructTextRendersMembersInMapOrder) {
    const Value s = new_struct();
    ObjectSetMemberReal(s.raw().obj, "a", 1, 7);
    ObjectSetMemberString(s.raw().obj, "b", "x", 7);
    ObjectSetMemberValue(s.raw().obj, "u", &Value().raw(), 7);
    std::vector<std::string> parts;
    s.raw().obj->members->ForEach([&](const MemberMap::Entry& e) {
        const std::string name = GetVariableName(e.key);
        parts.push_back(name + " : " + (name == "a" ? "1" : name == "b" ? "x" : "undefined"));
    });
    std::string want = "{ ";
    for (size_t i = 0; i < parts.size(); ++i) want += (i > 0 ? ", " : "") + parts[i];
    want += " }";
    Value text;
    F_DefaultStructText(*text.out(), reinterpret_cast<CInstance*>(s.raw().obj), nullptr, 0, nullptr);
    EXPECT_EQ(text.as_string(), want);

    // Structs made by a constructor inherit it from the static struct, and
    // render through it, texts quoted inside.
    ZBObjectBase* statics = NewStaticStruct();
    const RValue* to_string = GetMemberByName(statics, "toString");
    ASSERT_NE(to_string, nullptr);
    EXPECT_TRUE(JS_IsCallable(*to_string));
    EXPECT_EQ(to_string->flags, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
    const Value made = new_struct();
    SetObjectPrototype(made.raw().obj, statics);
    ObjectSetMemberString(made.raw().obj, "name", "kovla", 7);
    EXPECT_EQ(ValueToStdString(made.raw()), "{ name : \"kovla\" }");
    const Value empty = new_struct();
    SetObjectPrototype(empty.raw().obj, statics);
    EXPECT_EQ(ValueToStdString(empty.raw()), "{  }");
}

TEST_F(InternalFunctions, ScriptExceptionsRenderAsTheirMembers) {
    const std::string message = raised_message([] { ReportRuntimeErrorText("boom"); });
    ASSERT_EQ(message, "boom");
    try {
        ReportRuntimeErrorText("boom");
    } catch (const ZBVSLException& e) {
        const std::string text = ValueToStdString(e.value());
        EXPECT_EQ(text.rfind("{ ", 0), 0u) << text;
        EXPECT_NE(text.find("message : \"boom\""), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 2), " }");
    }
}

TEST_F(InternalFunctions, NativeFunctionObjects) {
    ZBObjectBase* f = MakeNativeFunctionObject(F_Null, 3, true);
    Value keep;
    RValue* held = keep.out();
    held->obj = f;
    held->kind = VALUE_OBJECT;
    EXPECT_STREQ(f->className, "Function");
    const RValue* length = GetMemberByName(f, "length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->real, 3);
    EXPECT_EQ(length->flags, 0u);
    auto* ref = static_cast<CScriptRef*>(f);
    const Value plain = new_struct();
    EXPECT_EQ(ref->hasInstance(f, &Value::real(1).raw()), 0);
    EXPECT_EQ(ref->hasInstance(f, &plain.raw()), 2);  // nothing in slot 0 to look for
    ASSERT_NE(ref->construct, nullptr);
    Value built;
    ref->construct(built.out());
    EXPECT_EQ(KindOf(built.raw()), VALUE_OBJECT);

    Value result;
    ASSERT_EQ(CallMethodIfAny(nullptr, nullptr, keep.raw(), 0, nullptr, result.out()), 0);
    EXPECT_EQ(KindOf(result.raw()), VALUE_NULL);
    EXPECT_EQ(static_cast<CScriptRef*>(MakeNativeFunctionObject(F_Null, 0, false))->construct, nullptr);
}

}  // namespace

namespace {

CInstance* g_gate_self = nullptr;
double g_gate_sum = 0;
void sum_arguments(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    g_gate_self = self;
    g_gate_sum = 0;
    for (int i = 0; i < argc; ++i) g_gate_sum += args[i].real;
    result = MakeReal(g_gate_sum);
}

TEST_F(InternalFunctions, NativeFunctionObjectsRunThroughTheGate) {
    const Value self = new_struct();
    ZBObjectBase* f = MakeNativeFunctionObject(sum_arguments, 2, false);
    Value method;
    RValue* held = method.out();
    held->obj = f;
    held->kind = VALUE_OBJECT;
    RValue a = MakeReal(2);
    RValue b = MakeReal(5);
    RValue* args[2] = {&a, &b};
    Value result;
    auto* caller = reinterpret_cast<CInstance*>(self.raw().obj);
    CallMethodValue(caller, caller, result.out(), 2, method.raw(), args);
    EXPECT_EQ(result.raw().real, 7);
    EXPECT_EQ(g_gate_self, caller);
}

}  // namespace

namespace {

TEST_F(InternalFunctions, NewThroughConstructHooks) {
    ZBObjectBase* ctor = MakeNativeFunctionObject(F_Null, 0, true);
    ZBObjectBase* plain = MakeNativeFunctionObject(F_Null, 0, false);
    const auto as_value = [](ZBObjectBase* obj) {
        Value v;
        RValue* held = v.out();
        held->obj = obj;
        held->kind = VALUE_OBJECT;
        return v;
    };
    const Value made = call_builtin(F_New, std::vector<Value>{as_value(ctor)});
    ASSERT_EQ(KindOf(made.raw()), VALUE_OBJECT);
    EXPECT_NE(made.raw().obj, nullptr);
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* raised;
    };
    const std::vector<Case> cases = {
        {"no construct hook", {as_value(plain)}, "Trying to construct something that does not have a constructor"},
        {"a struct", {new_struct()}, "Trying to construct something that isn't a function"},
        {"unset", {Value::unset()}, UNCAUGHT_REFERENCE("Trying to find a constructor which does not exist")},
        {"a number", {Value::real(3)}, "Trying to construct something which isn't an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { call_builtin(F_New, c.args); }), c.raised);
    }
    // With no room there is no instance to find; -5 is the global struct.
    const Value none = call_builtin(F_GetInstance, std::vector<Value>{Value::real(-3)});
    EXPECT_EQ(KindOf(none.raw()), VALUE_OBJECT);
    EXPECT_EQ(none.raw().obj, nullptr);
    const Value global = call_builtin(F_GetInstance, std::vector<Value>{Value::real(-5)});
    EXPECT_EQ(global.raw().obj, GCGlobalStruct());
}

}  // namespace

namespace {

TEST_F(InternalFunctions, PropertiesHoldTheirGetterAndSetterAndStaticsCopyOnce) {
    ZBObjectBase* getter = MakeNativeFunctionObject(F_Null, 0, false);
    ZBObjectBase* setter = MakeNativeFunctionObject(F_Null, 1, false);
    RValue args[2] = {MakeUndefined(), MakeUndefined()};
    args[0].obj = setter;
    args[0].kind = VALUE_OBJECT;
    args[1].obj = getter;
    args[1].kind = VALUE_OBJECT;
    RValue property = MakeUndefined();
    F_NewProperty(property, nullptr, nullptr, 2, args);
    ASSERT_EQ(KindOf(property), VALUE_OBJECT);
    ZBObjectBase* accessor = property.obj;
    EXPECT_EQ(accessor->objectKind, OBJECT_KIND_ACCESSOR);
    EXPECT_EQ(KindOf(accessor->slots[0]), VALUE_ACCESSOR);
    EXPECT_EQ(accessor->slots[0].obj, getter);
    EXPECT_EQ(accessor->slots[1].obj, setter);

    FakeScriptTable scripts({{"scr_counter", script_body}});
    ZBObjectBase* statics = GetStaticStruct(100000);
    ASSERT_NE(statics, nullptr);
    ObjectSetMemberReal(statics, "count", 3, 7);
    const Value self = new_struct();
    const Value prototype = new_struct();
    SetObjectPrototype(self.raw().obj, prototype.raw().obj);
    RValue f = MakeReal(0);  // the script index without the offset
    RValue ignored = MakeUndefined();
    F_CopyStatic(ignored, reinterpret_cast<CInstance*>(self.raw().obj), nullptr, 1, &f);
    const RValue* copied = ObjectFindMember(prototype.raw().obj, "count");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->real, 3);

    // Once the statics are marked as set up, nothing is copied again.
    ObjectSetMemberReal(statics, "count", 9, 7);
    *prototype.raw().obj->GetOrAddMapMember(99999) = MakeReal(1);
    F_CopyStatic(ignored, reinterpret_cast<CInstance*>(self.raw().obj), nullptr, 1, &f);
    EXPECT_EQ(ObjectFindMember(prototype.raw().obj, "count")->real, 3);
}

}  // namespace

namespace {

RValue& ctor_body(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
    ObjectSetMemberReal(reinterpret_cast<ZBObjectBase*>(self), "made", argc > 0 ? args[0]->real : -1, 7);
    return result;
}

TEST_F(InternalFunctions, NewVSLObjectRunsTheConstructorOnAFreshStruct) {
    FakeScriptTable scripts({{"vsl_Script_ctor", ctor_body, 0x80000000u}, {"vsl_Script_plain", ctor_body, 0}});
    ZBObjectBase* global = NewStructObject();
    GCAttachGlobals(global);
    const Value caller = new_struct();
    const Value made = call_builtin(F_NewVSLObject, std::vector<Value>{Value::real(100000), Value::real(5)});
    ASSERT_EQ(KindOf(made.raw()), VALUE_OBJECT);
    ZBObjectBase* obj = made.raw().obj;
    ASSERT_NE(ObjectFindMember(obj, "made"), nullptr);
    EXPECT_EQ(ObjectFindMember(obj, "made")->real, 5);
    EXPECT_STREQ(obj->className, "vsl_Script_ctor");
    EXPECT_EQ(obj->prototype, GetStaticStruct(100000));
    // The script's global now holds the constructor's method value.
    const RValue* ctor = ObjectFindMember(global, "ctor");
    ASSERT_NE(ctor, nullptr);
    EXPECT_TRUE(JS_IsCallable(*ctor));

    struct Case {
        const char* name;
        Value arg;
        const char* raised;
    };
    const std::vector<Case> cases = {
        {"not a constructor", Value::real(100001), "target function for 'new' must be a constructor"},
        {"a built-in number", Value::real(3), "Trying to construct something that isn't a function"},
        {"unset", Value::unset(), UNCAUGHT_REFERENCE("Trying to find a constructor which does not exist")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { call_builtin(F_NewVSLObject, std::vector<Value>{c.arg}); }), c.raised);
    }
    GCDetachGlobals();
}

}  // namespace
