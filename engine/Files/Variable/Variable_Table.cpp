#include "engine/Files/Variable/Variable_Table.h"

#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

struct VariableRow {
    const char* name;
    TGetVarRoutine getter;
    TSetVarRoutine setter;  // null: read-only
};

#include "engine/Files/Variable/Variable_TableRows.inc"

template <size_t N>
void register_rows(const VariableRow (&rows)[N]) {
    for (const VariableRow& row : rows) RegisterBuiltinVariable(row.name, row.getter, row.setter, 0);
}

}  // namespace

void RegisterInstanceBuiltinVariables() { register_rows(INSTANCE_ROWS); }

void RegisterGlobalBuiltinVariables() {
    register_rows(GLOBAL_ROWS);
    register_rows(SERVICE_ROWS);
}

void InitBuiltinVariables() {
    ClearBuiltinVariables();
    RegisterInstanceBuiltinVariables();
    FirstGlobalBuiltinIndex = BuiltinVariableCount();
    RegisterGlobalBuiltinVariables();
}

// The shell's steps this area acts on.
namespace {

const RunStepAction INIT_BUILTIN_VARIABLES(RunStep::InitBuiltinVariables, InitBuiltinVariables);

}  // namespace
