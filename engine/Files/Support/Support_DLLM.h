#pragma once
// Native library functions defined by name and called with script values.
// A record per defined function: the library it lives in, the resolved
// entry point, and the declared kinds of its arguments and result. Records
// are never removed or moved, so a record's index stays valid for the run.
//
// Libraries are loaded only from the program folder, by absolute path: a
// name that is absolute or climbs out of the folder is refused.
//
// [SECTION] Records
// [SECTION] Defining and calling
// [SECTION] Callback hand-over

#include "engine/Files/Code/Code_Value.h"
#include "host/native_library.h"

#include <cstdint>
#include <string>
#include <string_view>

class CInstance;

// [SECTION] Records
constexpr int32_t EXTERNAL_MAX_ARGUMENTS = 16;
constexpr int32_t EXTERNAL_MAX_TEXT_ARGUMENTS = 4;

enum ExternalCallType : int32_t {
    EXTERNAL_CALL_PLAIN = 0,      // the plain symbol
    EXTERNAL_CALL_DECORATED = 1,  // "_name@bytes"
    EXTERNAL_CALL_BUILTIN = 2,    // a function with the built-in handler signature
};

struct ExternalFunctionRecord {
    std::string libraryName;                             // after resolution; identifies the library
    host::NativeLibraryHandle* libraryHandle = nullptr;  // null once freed
    std::string functionName;
    void* entryPoint = nullptr;
    int32_t callType = EXTERNAL_CALL_PLAIN;
    int32_t argumentCount = 0;
    int32_t argumentTypes[EXTERNAL_MAX_ARGUMENTS] = {};  // 0 real, else text
    int32_t resultType = 0;                              // 0 real, 1 text
};

// Null when index is outside the table.
const ExternalFunctionRecord* GetExternalFunctionRecord(int32_t index);
int32_t ExternalFunctionCount();
// Every record dropped and every library closed (tests, engine end).
void ClearExternalFunctions();

// [SECTION] Defining and calling
// The record index, or -1 (too many arguments, text arguments past the
// fourth, a library that does not load, a symbol not found).
int32_t DLL_Define(const char* libraryName, const char* functionName, int32_t convention, int32_t argumentCount,
                   const int32_t* argumentTypes, int32_t resultIsText);
// result becomes real 0 first; a bad index, a freed library, a wrong
// argument count or "-ext" leave it so.
void CallDllFunction(CInstance* self, CInstance* other, int32_t index, int32_t argumentCount, RValue* arguments,
                     RValue* result);
void FreeExternalLibrary(const char* libraryName);
// 0 when the entry point was found and called with argumentText, else -1.
int32_t LoadLibraryAndCall(const char* fileName, const char* entryName, const char* argumentText);

// The absolute path a library name stands for in the program folder; ""
// when the name is refused.
std::string ResolveLibraryName(std::string_view name);
// The library loaded from the resolved name or one of its platform
// variants ("libNAME.so", "NAME_x64.so", ...); null with a console line.
host::NativeLibraryHandle* LoadExternalLibrary(const std::string& resolvedName);

// [SECTION] Callback hand-over
// What a function whose name contains "RegisterCallbacks" receives, in this
// order, when it is defined.
using ExternalPostEvent = void (*)(int32_t mapIndex, int32_t subtype);
// count, then count triples (const char* key, double real, const char* text or null).
using ExternalCreateMap = int32_t (*)(int32_t count, ...);
using ExternalMapAddReal = bool (*)(int32_t mapIndex, const char* key, double real);
using ExternalMapAddString = bool (*)(int32_t mapIndex, const char* key, const char* text);
int32_t CreateDsMapFromVariadicPairs(int32_t count, ...);
