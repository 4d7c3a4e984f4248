#pragma once
// Binding application scripts to global variables of their names, as the
// body of a script file does at start-up.

#include <initializer_list>

#include "engine/vsl/vsl_register.h"

namespace app {

struct GlobalFunction {
    const vsl::VariableLink& variable;
    const char* stackName;  // vsl_Script_<name>
};

// Sets each variable to a method value of its script, in order. A script
// the loaded game data does not list is left unbound.
void bind_global_functions(std::initializer_list<GlobalFunction> functions);

}  // namespace app
