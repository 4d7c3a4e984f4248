#include "engine/Files/Function/Function_External.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <string>

namespace {

constexpr int32_t FIRST_TYPE_ARGUMENT = 5;
constexpr int32_t TEXT_TYPE = 1;
// Above this many arguments only numbers pass.
constexpr int32_t TEXT_ARGUMENT_LIMIT = 4;

}  // namespace

ExternalLibraryServices& GetExternalLibraryServices() {
    static ExternalLibraryServices services;
    return services;
}

// (library, function, call type, result type, argument count, argument types...)
void F_external_define(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(-1);
    const int32_t count = argc > 4 ? ArgInt32(args, 4) : -1;
    if (argc <= 4 || argc != count + FIRST_TYPE_ARGUMENT) {
        ReportRuntimeErrorText("Wrong number of arguments to external_define()");
        return;
    }
    if (count > EXTERNAL_MAX_ARGUMENTS) {
        ReportRuntimeErrorText("DLL functions can have at most 16 arguments");
        return;
    }
    bool textArguments[EXTERNAL_MAX_ARGUMENTS + 1] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = ArgInt32(args, FIRST_TYPE_ARGUMENT + i);
        if (count > TEXT_ARGUMENT_LIMIT && type != 0) {
            ReportRuntimeErrorText("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        textArguments[i] = type == TEXT_TYPE;
    }
    const bool textResult = ArgInt32(args, 3) == TEXT_TYPE;
    const std::string file = ArgString(args, 0);
    const std::string symbol = ArgString(args, 1);
    const bool convention = ArgInt32(args, 2) != 0;
    const ExternalLibraryServices& services = GetExternalLibraryServices();
    const int32_t index = services.define != nullptr
                              ? services.define(file.c_str(), symbol.c_str(), convention, count, textArguments,
                                                textResult)
                              : -1;
    if (index == -1) {
        ReportRuntimeErrorText("Error defining an external function.");
        return;
    }
    result = MakeReal(index);
}

// (id, arguments...): without a function of that id the result is 0.
void F_external_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int32_t index = argc > 0 ? ArgInt32(args, 0) : -1;
    if (index < 0) {
        result = MakeReal(-1);
        return;
    }
    const ExternalLibraryServices& services = GetExternalLibraryServices();
    if (services.call == nullptr) {
        result = MakeReal(0);
        return;
    }
    services.call(self, other, index, argc - 1, args + 1, &result);
}

void F_external_free(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const ExternalLibraryServices& services = GetExternalLibraryServices();
    if (services.release != nullptr) services.release(ArgString(args, 0));
}

namespace {

void register_external_builtins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"external_define", F_external_define, -1},
        {"external_call", F_external_call, -1},
        {"external_free", F_external_free, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

const BuiltinArea EXTERNAL_AREA(register_external_builtins);

}  // namespace
