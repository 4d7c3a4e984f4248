#include "engine/Files/Function/Function_ObjectQueries.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Object/Object_Resource.h"

void F_object_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(ObjectExists(ArgInt32(args, 0)) ? 1.0 : 0.0);
}

void F_object_get_name(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const ObjectResource* object = ObjectTableGet(ArgInt32(args, 0));
    SetStringValue(&result, object != nullptr ? object->name.c_str() : "<undefined>");
}

namespace {

void register_object_queries(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"object_exists", F_object_exists, 1},
        {"object_get_name", F_object_get_name, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

}  // namespace

static const BuiltinArea OBJECT_QUERY_AREA(register_object_queries);
