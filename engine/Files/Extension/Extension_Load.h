#pragma once
// The game's extension packages: read from the game data's extension chunk,
// their native functions defined at preparation, their initialisation and
// finalisation functions run at game start and end, and calls by extension
// function identifier (500000 + id) routed to the native functions.
//
// [SECTION] Loading and preparation
// [SECTION] Start and end passes
// [SECTION] Calls
// [SECTION] Callback table

#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Diredi/Diredi_Image.h"
#include "engine/Files/Extension/Extension_Class.h"
#include "host/result.h"

#include <cstdint>
#include <string_view>

class CInstance;

// [SECTION] Loading and preparation
// Replaces the package table with the chunk's packages. A damaged chunk is
// an error and leaves no packages.
host::Result<void> LoadExtensions(const GameDataReader& image, const ChunkSpan& chunk);
int32_t ExtensionPackageCount();
CExtensionPackage* GetExtensionPackage(int32_t i);
// Packages, tables and defined functions forgotten (tests, engine end).
void FreeExtensions();

// Builds the call tables, defines every native function, hands each native
// library the callback table; installs the table view the call gate reads.
bool InitExtensions();
// The highest function id of the packages that define functions.
int32_t ExtensionMaxId();
// -1 when none; otherwise the call kind (0 native) and the record index.
int32_t ExtensionCallKind(int32_t id);
int32_t ExtensionExternalIndex(int32_t id);
// The first function of exactly that name, packages and files in order.
int32_t ExtensionFunctionIdByName(const char* name);

// [SECTION] Start and end passes
// False, with a runtime error, when a named function cannot be found.
bool RunExtensionInitFunctions();
bool RunExtensionFinalFunctions();
// Once a frame: each loaded library's frame entry point, if it has one.
void RunExtensionFrameHooks();

// [SECTION] Calls
// False (result untouched) for an id without a native function.
bool CallExternalFunction(CInstance* self, CInstance* other, int32_t index, int32_t argumentCount, RValue* arguments,
                          RValue* result);
bool CallExtensionFunctionById(CInstance* self, CInstance* other, int32_t identifier, int32_t argumentCount,
                               RValue* arguments, RValue* result);

// [SECTION] Callback table
// The callback table native libraries receive through their
// initialisation entry point: 94 pointer slots.
constexpr int32_t RUNNER_INTERFACE_SLOTS = 94;
struct ZBRunnerInterface {
    void* slots[RUNNER_INTERFACE_SLOTS];
};
static_assert(sizeof(ZBRunnerInterface) == 752);
// Slots the engine fills; the others (argument readers, conversions,
// structs, buffer contents, HTTP and bundle paths) stay null for now.
enum RunnerInterfaceSlot : int32_t {
    RUNNER_DEBUG_OUTPUT = 0,
    RUNNER_CONSOLE_OUTPUT = 1,
    RUNNER_MESSAGE_BOX = 2,
    RUNNER_ALLOC = 4,
    RUNNER_REALLOC = 5,
    RUNNER_FREE = 6,
    RUNNER_DUPLICATE_TEXT = 7,
    RUNNER_COPY_VALUE = 25,
    RUNNER_VALUE_KIND = 26,
    RUNNER_RELEASE_VALUE = 27,
    RUNNER_MAKE_STRING = 28,
    RUNNER_SCRIPT_INDEX = 30,
    RUNNER_FUNCTION_ID = 32,
    RUNNER_TIME_MICROSECONDS = 39,
    RUNNER_SLEEP_MICROSECONDS = 40,
    RUNNER_MUTEX_CREATE = 41,
    RUNNER_MUTEX_DESTROY = 42,
    RUNNER_MUTEX_LOCK = 43,
    RUNNER_MUTEX_UNLOCK = 44,
    RUNNER_POST_EVENT = 45,
    RUNNER_POST_EVENT_WITH_BUFFER = 46,
    RUNNER_CREATE_MAP = 47,
    RUNNER_MAP_ADD_REAL = 48,
    RUNNER_MAP_ADD_TEXT = 49,
    RUNNER_MAP_ADD_INT64 = 50,
    RUNNER_EXTENSION_WORD = 54,
    RUNNER_CREATE_LIST = 56,
    RUNNER_MAP_ADD_LIST = 57,
    RUNNER_LIST_ADD_MAP = 58,
    RUNNER_CLEAR_MAP = 59,
    RUNNER_CLEAR_LIST = 60,
    RUNNER_BASE64_ENCODE = 65,
    RUNNER_LIST_ADD_INT64 = 66,
    RUNNER_ALLOW_READ_FOLDER = 67,
    RUNNER_ALLOW_READ_FILE = 68,
    RUNNER_ALLOW_WRITE_FOLDER = 69,
    RUNNER_ALLOW_WRITE_FILE = 70,
    RUNNER_KIND_NAME = 71,
    RUNNER_MAP_ADD_BOOL = 72,
    RUNNER_DESTROY_MAP = 74,
    RUNNER_FOLDER_READABLE = 81,
    RUNNER_FILE_WRITABLE = 82,
    RUNNER_ADD_READ_RULE = 83,
    RUNNER_DIRECTORY_EXISTS = 84,
};
void FillRunnerInterface(ZBRunnerInterface* table);
