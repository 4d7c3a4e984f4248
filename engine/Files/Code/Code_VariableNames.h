#pragma once
// Variable identifiers: the built-in variable registry (indexes 0..9999)
// and the program's variable names (100000 + position).
//
// [SECTION] Built-in variable registry
// [SECTION] Variable names
// [SECTION] Global-variable marks

#include <cstdint>
#include <string>
#include <vector>

class CInstance;
struct RValue;

constexpr int32_t FIRST_PROGRAM_VARIABLE_ID = 100000;
constexpr int32_t MAX_BUILTIN_VARIABLE_ID = 9999;
constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;

// 32-bit MurmurHash3 (x86, seed 0) of a C text.
uint32_t HashCString(const char* text);

// [SECTION] Built-in variable registry
using TGetVarRoutine = bool (*)(CInstance* self, int32_t index, RValue* result);
// Answers false only after reporting a script error.
using TSetVarRoutine = bool (*)(CInstance* self, int32_t index, RValue* value);

struct BuiltinVariableRecord {
    std::string name;
    TGetVarRoutine getter = nullptr;
    TSetVarRoutine setter = nullptr;
    bool settable = false;
};

// Instance built-ins sit below this index, global ones from it on.
extern int32_t FirstGlobalBuiltinIndex;

// The last argument is not used: a variable is settable exactly when it has
// a setter. A full registry refuses the row with a message box.
void RegisterBuiltinVariable(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, int32_t unused);
int32_t FindBuiltinVariableIndex(const char* name);
// "<unknown built-in variable>" outside the registered rows.
const char* GetBuiltinVariableName(int32_t index);
int32_t BuiltinVariableCount();
// Null outside the registered rows.
const BuiltinVariableRecord* GetBuiltinVariableRecord(int32_t index);
// Both answer false for an index that names no registered row.
bool GetBuiltinVariable(CInstance* self, int32_t index, int32_t arrayIndex, RValue* result);
bool SetBuiltinVariable(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value);
void ClearBuiltinVariables();

// How the registry tells of a refused row; null puts back the run seam's
// message box.
using RegistryMessageHook = void (*)(const char* text, const char* caption);
void SetRegistryMessageHook(RegistryMessageHook hook);

// [SECTION] Variable names
// Empties the name tables; the counts are the tables' first capacities.
void ResetVariableNameTables(int32_t globalCount, int32_t instanceCount);
// Load time: a global slot, a mapped name, a built-in, else a new name.
int32_t AddVariableName(const char* name);
// The compiled program's link records: a built-in, else the legacy table.
int32_t AddVariableNameLegacy(const char* name);
// Puts name at global slot `slot` of the global-name table (load time).
void SetGlobalVariableName(int32_t slot, const char* name);
// Run time: members made by name.
int32_t GetOrAddVariableId(const char* name);
// The variable name map only; -1 when the name has no identifier.
int32_t FindVariableId(const char* name);
int32_t FindVariableIdByName(const char* name);
// The debugger's lookup: built-ins, else (kinds 0, 1, 2, 4) the name map.
int32_t FindVariableIdOfKind(const char* name, int32_t kind);
void MapVariableName(const char* name, int32_t id);
// "<unknown variable>" for an identifier without a name; borrowed text.
const char* GetVariableName(int32_t id);
// Names of older game data come from the legacy table.
void SetVariableNamesFromLegacy(bool legacy);

// [SECTION] Global-variable marks
void ResetGlobalVariableMarks();
bool IsGlobalVariableId(int32_t id);
void SetGlobalVariableMark(int32_t id, bool isGlobal);
int32_t GlobalVariableMarkCount();
// Replaces every mark (a loaded game).
void SetGlobalVariableMarks(const std::vector<uint8_t>& marks);

// [SECTION] Game saves
class IBuffer;
// Global count (s32), each global slot as a serialised value, then the
// marks: their count and each mark as s32.
void SaveGlobalVariables(IBuffer* buffer);
// A save with another global count reports the format change and changes
// nothing.
bool LoadGlobalVariables(IBuffer* buffer);
int32_t GlobalVariableCount();
