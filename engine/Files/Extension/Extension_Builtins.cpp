// The external-library built-ins: scripts define native functions of a
// library in the program folder, call them by the id they got, and free the
// library again.
#include "engine/Files/Extension/Extension_Builtins.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_DLLM.h"

#include <string>

namespace {
constexpr int32_t TYPE_TEXT = 1;
}  // namespace

// external_define(library, function, call type, result type, argument
// count, argument types...): the new id.
void F_external_define(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(-1);
    if (argc <= 4 || argc != ArgInt32(args, 4) + 5)
        return ReportRuntimeErrorText("Wrong number of arguments to external_define()");
    const int32_t count = ArgInt32(args, 4);
    if (count > EXTERNAL_MAX_ARGUMENTS) return ReportRuntimeErrorText("DLL functions can have at most 16 arguments");
    int32_t flags[EXTERNAL_MAX_ARGUMENTS] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = ArgInt32(args, 5 + i);
        if (count > EXTERNAL_MAX_TEXT_ARGUMENTS && type != 0)
            return ReportRuntimeErrorText("DLL functions with more than 4 arguments cannot have string arguments");
        flags[i] = type == TYPE_TEXT ? 1 : 0;
    }
    const std::string library = ArgString(args, 0);
    const std::string function = ArgString(args, 1);
    const int32_t id = DLL_Define(library.c_str(), function.c_str(), ArgInt32(args, 2), count, flags,
                                  ArgInt32(args, 3) == TYPE_TEXT ? 1 : 0);
    if (id < 0) return ReportRuntimeErrorText("Error defining an external function.");
    result = MakeReal(id);
}

// external_call(id, arguments...)
void F_external_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int32_t id = argc > 0 ? ArgInt32(args, 0) : -1;
    if (id < 0) {
        result = MakeReal(-1);
        return;
    }
    CallDllFunction(self, other, id, argc - 1, args + 1, &result);
}

// The name as external_define was given it.
void F_external_free(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FreeExternalLibrary(ResolveLibraryName(ArgString(args, 0)).c_str());
}

namespace {

void RegisterExternalBuiltins(BuiltinRegistrar reg) {
    static constexpr BuiltinRow ROWS[] = {
        {"external_define", F_external_define, -1},
        {"external_call", F_external_call, -1},
        {"external_free", F_external_free, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
const BuiltinArea EXTERNAL_AREA(RegisterExternalBuiltins);

}  // namespace
