#include "app/core/global_functions.h"

#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

namespace app {

void bind_global_functions(std::initializer_list<GlobalFunction> functions) {
    for (const GlobalFunction& f : functions) {
        int32_t id = FUNCTION_ID_NONE;
        if (!FindFunctionIdByName(f.stackName, &id) || id < FIRST_SCRIPT_FUNCTION_ID) continue;
        vsl::set_global(f.variable, vsl::method(Value{}, id));
    }
}

}  // namespace app
