#pragma once
// The built-in function table: one row per built-in (name, handler, declared
// argument count), addressed by row index, and the function identifiers that
// name a built-in row, a script (100000 + n) or an extension function
// (500000 + n).
//
// [SECTION] Rows and identifier spaces
// [SECTION] Table operations
// [SECTION] Registration of the groups
// [SECTION] Sequence draw stack

#include "engine/Files/Code/Code_Builtin.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// [SECTION] Rows and identifier spaces
constexpr int32_t FUNCTION_ID_NONE = -1;
constexpr int32_t FIRST_SCRIPT_FUNCTION_ID = 100000;
constexpr int32_t FIRST_EXTENSION_FUNCTION_ID = 500000;

// Names are at most 63 characters, but one registered stub has 64, so the
// field is wider than that.
constexpr size_t BUILTIN_NAME_CAPACITY = 72;

// The name comes first: a pointer to the row is also a pointer to its name.
struct BuiltinFunctionRecord {
    char name[BUILTIN_NAME_CAPACITY];
    TRoutine handler;
    int32_t argumentCount;  // -1: any number
    int32_t spare;          // always -1
};
static_assert(offsetof(BuiltinFunctionRecord, name) == 0);

// Read directly by the call gates, the method built-ins and the debugger.
extern BuiltinFunctionRecord* g_BuiltinFunctions;
extern int32_t g_BuiltinFunctionCount;
extern int32_t g_BuiltinFunctionCapacity;

// [SECTION] Table operations
// Appends a row; the flag is accepted for the registration lists and unused.
void RegisterBuiltinFunction(const char* name, TRoutine handler, int argumentCount, bool flag);
// Scripts first (last to first), then extension functions, then the rows from
// index 0; exact and case-sensitive. False with -1 when nothing has the name.
bool FindFunctionIdByName(const char* name, int32_t* outId);
// For an index of a row in use; otherwise the outputs are left untouched.
void GetBuiltinFunctionInfo(int32_t index, BuiltinFunctionRecord** outRow, TRoutine* outHandler,
                            int32_t* outArgumentCount);
// The first row with the name takes the handler; an unknown name changes nothing.
void ReplaceBuiltinHandler(const char* name, TRoutine handler);
void FreeBuiltinFunctionTable();

// [SECTION] Registration of the groups
// Rows whose handler is not built yet raise "<name> is not available yet".
void F_BuiltinNotAvailable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Registers the camera rows; engine initialisation does this before the game
// data is read.
void RegisterCameraBuiltinRows();

// What the game data header decides about the rows.
struct BuiltinRegistrationOptions {
    bool dataVersion2 = true;  // major version 2 or later
    bool steam = false;        // "-steam" or the header's Steam flag
};
// Every other group in the fixed order, each announced on the loader
// console, then "Fini\n". Called right after the header chunk is read.
void RegisterBuiltinFunctionGroups(const BuiltinRegistrationOptions& options);

// Every name an engine area provides a handler for, once per provision (a
// name given twice keeps only its last handler), and whether a name is a row
// of the table: a handler without its row is never registered.
std::vector<std::string_view> ProvidedBuiltinHandlerNames();
bool IsBuiltinTableRow(std::string_view name);

// [SECTION] Sequence draw stack
// The stack of sequence objects being drawn or evaluated; the render pass
// pushes and pops.
extern void** g_SequenceDrawStack;
extern int32_t g_SequenceDrawStackCount;
extern int32_t g_SequenceDrawStackCapacity;
void* SequenceDrawStackPush(void* sequence);
