// Properties of script objects: definition by attributes, reads along the
// prototype chain through accessors, writes through setters and element
// puts, deletion, property objects and the text of method values.
#include "engine/Files/Code/Code_Property.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_ScriptObject.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace value_test;

class PropertyTest : public EngineTest {};

constexpr uint32_t ALL = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;

RValue with_flags(RValue v, uint32_t flags) {
    v.flags = flags;
    return v;
}

double member_real(ZBObjectBase* obj, const char* name) {
    const RValue* m = ObjectFindMember(obj, name);
    return m != nullptr && KindOf(*m) == VALUE_REAL ? m->real : -1;
}

Value builtin_method(TRoutine fn, const char* name = nullptr) {
    Value m;
    NewScriptRefValue(m.out());
    auto* ref = static_cast<CScriptRef*>(m.raw().obj);
    ref->builtin = fn;
    ref->name = name;
    return m;
}

// The accessor "@@NewProperty@@" makes: setter first, getter second.
Value accessor_of(const Value& getter, const Value& setter) {
    RValue args[2] = {setter.raw(), getter.raw()};
    Value out;
    F_NewProperty(*out.out(), nullptr, nullptr, 2, args);
    return out;
}

double g_set_to = 0;
ZBObjectBase* g_set_self = nullptr;
void gives_nine(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(9); }
void records_set(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    g_set_self = reinterpret_cast<ZBObjectBase*>(self);
    g_set_to = argc > 0 ? args[0].real : -1;
}

TEST_F(PropertyTest, DefinitionFollowsTheAttributes) {
    struct Case {
        const char* name;
        uint32_t currentFlags;  // 0xFF: no current member
        bool extensible;
        RValue value;
        bool throwFlag;
        int32_t want;
        double after;
    };
    const std::vector<Case> cases = {
        {"new member", 0xFF, true, with_flags(MakeReal(2), ALL), false, 1, 2},
        {"not extensible", 0xFF, false, with_flags(MakeReal(2), ALL), false, 0, -1},
        {"not extensible, throw", 0xFF, false, with_flags(MakeReal(2), ALL), true, 2, -1},
        {"writable replaced", ALL, true, with_flags(MakeReal(2), ALL), false, 1, 2},
        {"same value and attributes", 0, true, with_flags(MakeReal(1), 0), false, 1, 1},
        {"fixed asks configurable", 0, true, with_flags(MakeReal(1), VALUE_FLAG_CONFIGURABLE), true, 2, 1},
        {"fixed asks enumerable", 0, true, with_flags(MakeReal(1), VALUE_FLAG_ENUMERABLE), false, 0, 1},
        {"fixed, other value", 0, true, with_flags(MakeReal(2), 0), false, 0, 1},
        {"fixed asks writable", 0, true, with_flags(MakeReal(1), VALUE_FLAG_WRITABLE), false, 0, 1},
        {"unset changes nothing", 0, true, MakeUnset(), false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value s = new_struct();
        ZBObjectBase* obj = s.raw().obj;
        if (c.currentFlags != 0xFF) ObjectSetMemberReal(obj, "p", 1, c.currentFlags);
        if (!c.extensible) obj->objectFlags &= ~OBJECT_FLAG_EXTENSIBLE;
        EXPECT_EQ(StandardDefineProperty(obj, "p", &c.value, c.throwFlag), c.want);
        EXPECT_EQ(member_real(obj, "p"), c.after);
    }
}

TEST_F(PropertyTest, ReadsFollowThePrototypeChainAndAccessors) {
    const Value proto = new_struct();
    const Value s = new_struct();
    ZBObjectBase* obj = s.raw().obj;
    obj->prototype = proto.raw().obj;
    ObjectSetMemberReal(proto.raw().obj, "inherited", 4, ALL);
    const Value got_nine = accessor_of(builtin_method(gives_nine), Value::unset());
    ObjectSetMemberValue(proto.raw().obj, "computed", &got_nine.raw(), ALL);
    const Value no_getter = accessor_of(Value::unset(), builtin_method(records_set));
    ObjectSetMemberValue(obj, "writeOnly", &no_getter.raw(), ALL);

    Value r;
    ASSERT_EQ(GetProperty(obj, r.out(), "inherited"), SCRIPT_STATUS_DONE);
    EXPECT_EQ(r.raw().real, 4);
    GetProperty(obj, r.out(), "computed");
    EXPECT_EQ(r.raw().real, 9);
    GetProperty(obj, r.out(), "writeOnly");
    EXPECT_TRUE(r.is_undefined());
    GetProperty(obj, r.out(), "never-named-anywhere");
    EXPECT_TRUE(r.is_unset());

    // Numbers convert through a valueOf found on the chain.
    ObjectSetMemberValue(proto.raw().obj, "valueOf", &builtin_method(gives_nine).raw(), ALL);
    Value n;
    ASSERT_EQ(ToNumber(n.out(), s.raw(), false), SCRIPT_STATUS_DONE);
    EXPECT_EQ(n.raw().real, 9);
}

TEST_F(PropertyTest, WritesGoThroughSettersAndKeepAttributes) {
    const Value proto = new_struct();
    const Value s = new_struct();
    ZBObjectBase* obj = s.raw().obj;
    obj->prototype = proto.raw().obj;
    const Value setter_only = accessor_of(Value::unset(), builtin_method(records_set));
    ObjectSetMemberValue(proto.raw().obj, "viaSetter", &setter_only.raw(), ALL);
    ObjectSetMemberReal(proto.raw().obj, "readOnly", 1, VALUE_FLAG_CONFIGURABLE);
    ObjectSetMemberReal(obj, "own", 1, VALUE_FLAG_WRITABLE);

    g_set_self = nullptr;
    const RValue five = MakeReal(5);
    ASSERT_EQ(PutProperty(obj, &five, "viaSetter", false), SCRIPT_STATUS_DONE);
    EXPECT_EQ(g_set_to, 5);
    EXPECT_EQ(g_set_self, obj);
    EXPECT_EQ(obj->FindMapMember(GetOrAddVariableId("viaSetter")), nullptr);  // no own member made

    PutProperty(obj, &five, "own", false);
    EXPECT_EQ(member_real(obj, "own"), 5);
    EXPECT_EQ(ObjectFindMember(obj, "own")->flags, VALUE_FLAG_WRITABLE);  // attributes kept

    PutProperty(obj, &five, "fresh", false);
    EXPECT_EQ(ObjectFindMember(obj, "fresh")->flags, ALL);

    // An inherited read-only member refuses, quietly or with "NoMessage".
    EXPECT_EQ(PutProperty(obj, &five, "readOnly", false), SCRIPT_STATUS_DONE);
    EXPECT_EQ(obj->FindMapMember(GetOrAddVariableId("readOnly")), nullptr);
    EXPECT_EQ(raised_message([&] { PutProperty(obj, &five, "readOnly", true); }), "NoMessage");

    obj->objectFlags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_FALSE(CanPut(obj, "another"));
}

TEST_F(PropertyTest, DeletionHonoursTheConfigurableBit) {
    const Value s = new_struct();
    ZBObjectBase* obj = s.raw().obj;
    ObjectSetMemberReal(obj, "loose", 1, ALL);
    ObjectSetMemberReal(obj, "fixed", 2, VALUE_FLAG_WRITABLE);
    EXPECT_TRUE(DeleteProperty(obj, "loose", false));
    EXPECT_EQ(GetMemberByName(obj, "loose"), nullptr);
    EXPECT_TRUE(DeleteProperty(obj, "absent-member", false));
    EXPECT_FALSE(DeleteProperty(obj, "fixed", false));
    EXPECT_EQ(raised_message([&] { DeleteProperty(obj, "fixed", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
    EXPECT_EQ(member_real(obj, "fixed"), 2);
}

// An "Array" object keeps its elements in the element object of slot 1.
TEST_F(PropertyTest, ArrayPutsGrowTheElements) {
    ZBObjectBase* array = AllocObject(2, VALUE_UNSET, OBJECT_KIND_STRUCT, true);
    const GCRootScope root(array);
    SetObjectClassName(array, "Array");
    InstallStandardHooks(array);
    array->slots[0] = MakeUnset();
    array->slots[1] = MakeUnset();
    ZBObjectBase* elements = AllocObject(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
    array->slots[1].obj = elements;
    array->slots[1].kind = VALUE_OBJECT;
    ObjectSetMemberReal(array, "4", 0, ALL);  // an own data property: writes are element puts

    const RValue seven = MakeReal(7);
    ASSERT_EQ(PutProperty(array, &seven, "4", false), SCRIPT_STATUS_DONE);
    ASSERT_EQ(elements->slotCount, 5u);
    EXPECT_GE(elements->slotCapacity, 5u);
    EXPECT_EQ(elements->slots[4].real, 7);
    EXPECT_EQ(elements->slots[4].flags, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
    EXPECT_EQ(KindOf(elements->slots[2]), VALUE_UNDEFINED);
    EXPECT_EQ(KindOf(elements->slots[3]), VALUE_UNSET);  // just below the index stays absent

    EXPECT_TRUE(DeleteProperty(array, "4", false));
    EXPECT_EQ(KindOf(elements->slots[4]), VALUE_UNDEFINED);
    EXPECT_FALSE(DeleteProperty(array, "9", false));
}

TEST_F(PropertyTest, PropertyObjectsAndMethodTexts) {
    const Value owner = new_struct();
    const Value getter = builtin_method(gives_nine);
    ZBObjectBase* prop = MakePropertyObject(owner.raw().obj, getter.raw(), MakeUnset());
    EXPECT_EQ(prop->objectKind, OBJECT_KIND_PROPERTY);
    EXPECT_STREQ(prop->className, "Property");
    ASSERT_EQ(prop->slotCount, 3u);
    EXPECT_EQ(prop->slots[PROPERTY_SLOT_OWNER].obj, owner.raw().obj);
    EXPECT_EQ(prop->slots[PROPERTY_SLOT_GETTER].obj, getter.raw().obj);
    EXPECT_EQ(KindOf(prop->slots[PROPERTY_SLOT_SETTER]), VALUE_UNSET);
    EXPECT_EQ(prop->slots[PROPERTY_SLOT_GETTER].flags, 0u);

    // A slot holding the property object reads through the getter.
    ObjectSetMemberObject(owner.raw().obj, "viaGetter", prop, 0);
    EXPECT_EQ(owner.raw().obj->GetMemberSlot(GetOrAddVariableId("viaGetter"))->real, 9);

    Value text;
    MethodValueText(text.out(), builtin_method(gives_nine).raw().obj);
    EXPECT_EQ(text.as_string(), "function");
    MethodValueText(text.out(), builtin_method(gives_nine, "nine").raw().obj);
    EXPECT_EQ(text.as_string(), "function nine");

    // The method prototype's "toString" is that text, for whatever it is called on.
    const Value named = builtin_method(gives_nine, "nine");
    named.raw().obj->prototype = MethodPrototype();
    EXPECT_EQ(ValueToStdString(named.raw()), "function nine");
}

TEST_F(PropertyTest, InternalDeleteLeavesUndefined) {
    RValue arg = MakeUndefined();
    SetStringValue(&arg, "held");
    Value result = Value::real(3);
    F_InternalDelete(*result.out(), nullptr, nullptr, 1, &arg);
    EXPECT_TRUE(result.is_undefined());
    EXPECT_EQ(KindOf(arg), VALUE_UNDEFINED);
}

}  // namespace
