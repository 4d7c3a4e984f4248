// The root stack across runtime errors: a write that raises while its
// container is rooted leaves the stack as it found it, so no stale entry
// later receives the write barrier or keeps garbage alive.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include "engine/Files/Code/GCTestSupport.h"
#include <gtest/gtest.h>

#include <functional>

namespace {

// A property with neither getter nor setter: writing through it raises.
ZBObjectBase* keep_setterless_property(ZBObjectBase* holder, const char* name) {
    ZBObjectBase* prop = AllocObject(3, VALUE_UNSET, OBJECT_KIND_PROPERTY, true);
    ObjectSetMemberObject(holder, name, prop, 0);
    return prop;
}

TEST_F(GCTest, RuntimeErrorInsideARootedWriteLeavesTheRootStackAsItWas) {
    GCSetCollectOnEveryAllocation(true);
    ZBObjectBase* outer = keep("outer");
    ZBObjectBase* own = keep("own");
    keep_setterless_property(own, "p");
    ZBObjectBase* proto = keep("proto");
    keep_setterless_property(proto, "q");
    ZBObjectBase* child = keep("child");
    child->prototype = proto;
    GCWriteBarrier(child, proto);
    RValue listValue = MakeUndefined();
    RefDynamicArrayOfRValue* list = SetArrayValue(&listValue, 1);
    ObjectSetMemberValue(global(), "list", &listValue, 0);
    store_element(list, 0, object_value(AllocObject(3, VALUE_UNSET, OBJECT_KIND_PROPERTY, true)));

    const RValue value = MakeReal(7);
    struct Case {
        const char* path;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"own member slot", [&] { SetInstanceMember(own, GetOrAddVariableId("p"), ARRAY_NO_INDEX, &value); }},
        {"inherited property", [&] { SetInstanceMember(child, GetOrAddVariableId("q"), ARRAY_NO_INDEX, &value); }},
        {"array element", [&] { ArraySetElement(&listValue, &value, outer, 0); }},
    };
    const GCRootScope root(outer);
    const size_t depth = GCRootDepth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_THROW(c.write(), ZBVSLException);
        EXPECT_EQ(GCRootDepth(), depth);
        EXPECT_EQ(PeekGCRoot(), outer);
    }
    FreeValue(&listValue);
}

}  // namespace
