#pragma once
// Code entries: every runnable piece of code the game data names (script,
// object event, room creation code, time-line moment) is one CCode, bound to
// a function of the compiled application or standing for a constant value.
//
// [SECTION] Compiled code table
// [SECTION] CCode
// [SECTION] Code-entry table and running code

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

class CInstance;
class ZBObjectBase;
struct VMBuffer;

// [SECTION] Compiled code table
// Every compiled script, global script and object event has this signature:
// (self, other, result, argument count, argument pointers) -> result.
using TCompiledFunction = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);

// A name the compiled code refers to, with the identifier the loader finds
// for it by name (-1 until resolved or when nothing has the name).
struct FunctionLinkRecord {
    const char* name;
    int32_t id;
};

struct CompiledCodeRow {
    const char* name;  // stack name, e.g. "vsl_Script_scr_trigger_button"
    TCompiledFunction function;
    FunctionLinkRecord* link;  // may be null
};

// Registration of the compiled application, at static initialisation. The
// name must stay valid for the whole run and be unique.
void AddCompiledCodeRow(const char* name, TCompiledFunction function, FunctionLinkRecord* link);
// Rows are ordered by stack name, so their indexes do not depend on the
// order in which the linker runs the registrations. The first read seals
// the table; registering after that is a programming error.
int32_t CompiledCodeCount();
const CompiledCodeRow* GetCompiledCodeRow(int32_t index);
// -1 when no row has the stack name.
int32_t FindCompiledCodeRow(const char* name);

// The game data carries compiled code (on in this program); off, entries
// would run bytecode on the interpreter.
extern bool g_UseCompiledCode;
// Code runs only while this is on; it is on from start-up.
extern bool g_CodeRunningEnabled;

// [SECTION] CCode
constexpr int32_t CODE_KIND_CONSTANT = 3;

class CCode {
public:
    // index: a compiled-code row, bit 31 a flag kept in `flags`; kindByte + 1
    // becomes the kind (1 or 2 code to run, 3 a constant).
    CCode(int32_t index, int32_t kindByte);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    // Made on first use, then kept.
    ZBObjectBase* GetStaticStruct();

    int32_t kind;
    const char* text = "";
    RValue constant;  // unset until given; the result of a kind-3 entry
    VMBuffer* bytecode = nullptr;
    VMBuffer* lineData = nullptr;
    const char* name = nullptr;
    int32_t index;
    const CompiledCodeRow* compiledRow = nullptr;
    bool unlisted = false;
    bool isScript = false;  // name begins with "vsl_Script" or "vsl_GlobalScript"
    int32_t locals = 0;
    int32_t arguments = 0;
    uint32_t flags = 0;
    ZBObjectBase* staticStruct = nullptr;
    CCode* next = nullptr;
};

// The global list of every constructed entry, newest first.
extern CCode* g_CodeListHead;
extern int32_t g_CodeListCount;

// [SECTION] Code-entry table and running code
// Constructs an entry (none for index -1) and stores it at the next
// position; returns that position.
int32_t AddCodeEntry(int32_t index, int32_t kindByte);
// Null for a position at or beyond the count.
CCode* GetCodeEntry(int32_t position);
int32_t CodeEntryCount();
// Deletes every entry of the table (the game data is released).
void FreeCodeEntries();

// Scripts get (self, other, result, 0, none); events and other entries run
// with self and other only, their result is dropped. A constant is copied
// into result. Always true.
bool RunCode(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t argc);
bool RunCodeChecked(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t argc);
// As RunCode; a run that raised an error while reports were suppressed
// leaves the string "ERROR" as its result.
bool RunCodeOrError(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t argc);
