// Runtime error reports, the script exception and the uncaught-exception
// path.
//
// [SECTION] Error state
// [SECTION] The script exception value
// [SECTION] Reports
// [SECTION] Uncaught exceptions

#include "engine/Files/Code/Code_Error.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Script.h"
#include "engine/Services/Services_Shell.h"
#include "engine/Services/Services_World.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// [SECTION] Error state

namespace {

bool g_reportsSuppressed = false;
bool g_errorHappened = false;
int32_t g_exitCode = 0;

void default_exit(int32_t code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

ProcessExitHook g_exitHook = default_exit;

constexpr size_t REPORT_BUFFER_SIZE = 1024;
constexpr size_t COMPOSE_BUFFER_SIZE = 32768;

}  // namespace

bool ErrorReportsSuppressed() { return g_reportsSuppressed; }
void SetErrorReportsSuppressed(bool on) { g_reportsSuppressed = on; }
bool ErrorHappenedFlag() { return g_errorHappened; }
void SetErrorHappenedFlag(bool on) { g_errorHappened = on; }
int32_t EngineExitCode() { return g_exitCode; }
void SetProcessExitHook(ProcessExitHook hook) { g_exitHook = hook != nullptr ? hook : default_exit; }

// [SECTION] The script exception value

ZBVSLException::ZBVSLException(const RValue& value) : m_value(MakeUndefined()) { CopyValue(&m_value, &value); }

ZBVSLException::ZBVSLException(const ZBVSLException& other) : m_value(MakeUndefined()) {
    CopyValue(&m_value, &other.m_value);
}

ZBVSLException::~ZBVSLException() { FreeValue(&m_value); }

namespace {

void set_string_member(ZBObjectBase* obj, const char* name, const char* text) {
    RValue v = MakeUndefined();
    SetStringValue(&v, text != nullptr ? text : "");
    SetObjectMember(obj, name, &v);
    FreeValue(&v);
}

}  // namespace

void NewScriptException(RValue* result, void*, void*, const char* message, const char* longMessage,
                        const char* scriptName, int32_t line, char** frameTexts, int32_t frameCount) {
    RValue exception = MakeUndefined();
    ZBObjectBase* obj = SetStructValue(&exception);
    const GCRootScope root(obj);  // making its prototype may collect
    SetObjectClassName(obj, "ZBVSLException");
    ZBObjectBase* prototype = NewStructObject();
    SetObjectClassName(prototype, "[[ZBVSLException]]");
    obj->prototype = prototype;
    GCWriteBarrier(obj, prototype);
    AddDefaultStructText(prototype);

    set_string_member(obj, "message", message);
    set_string_member(obj, "longMessage", longMessage);
    set_string_member(obj, "script", scriptName);
    const RValue lineValue = MakeReal(line);
    SetObjectMember(obj, "line", &lineValue);

    RValue stacktrace = MakeUndefined();
    const int32_t count = frameCount > 0 ? frameCount : 0;
    RefDynamicArrayOfRValue* a = SetArrayValue(&stacktrace, count);
    for (int32_t i = 0; i < count; ++i) {
        SetStringValue(&a->elements[i], frameTexts[i]);
        MemFree(frameTexts[i]);
    }
    MemFree(frameTexts);
    SetObjectMember(obj, "stacktrace", &stacktrace);
    FreeValue(&stacktrace);

    CopyValue(result, &exception);
    FreeValue(&exception);
}

// [SECTION] Reports

namespace {

char* copy_text(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Frame texts of the chain, innermost first, as MemAlloc blocks.
char** collect_frame_texts(int32_t* outCount) {
    int32_t count = 0;
    for (const CallStackFrame* f = g_CallStackHead; f != nullptr; f = f->previous) ++count;
    *outCount = count;
    auto** texts = static_cast<char**>(MEM_ALLOC(sizeof(char*) * static_cast<size_t>(count > 0 ? count : 1)));
    int32_t i = 0;
    for (const CallStackFrame* f = g_CallStackHead; f != nullptr; f = f->previous, ++i) {
        const char* name = f->name != nullptr ? f->name : "";
        if (f->line < 0) {
            texts[i] = copy_text(name);
            continue;
        }
        const int length = std::snprintf(nullptr, 0, "%s (line %d)", name, f->line);
        texts[i] = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(length) + 1));
        std::snprintf(texts[i], static_cast<size_t>(length) + 1, "%s (line %d)", name, f->line);
    }
    return texts;
}

// The header that says where the error happened, cut at 32767 bytes.
void compose_error_header(char* out, const char* message) {
    const CurrentEventContext& ctx = g_EventContext;
    const int32_t actionNumber = ctx.actionIndex + 1;
    switch (ctx.eventType) {
    case EVENT_TYPE_ROOM_CREATION:
        std::snprintf(out, COMPOSE_BUFFER_SIZE, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                      GetRoomName(ctx.roomIndex), message);
        break;
    case EVENT_TYPE_SHADER: {
        const char* header = ctx.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                                : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        std::snprintf(out, COMPOSE_BUFFER_SIZE, "%s%s\n\n\n%s\n", header,
                      ctx.shaderName != nullptr ? ctx.shaderName : "", message);
        break;
    }
    case EVENT_TYPE_TIMELINE:
        std::snprintf(out, COMPOSE_BUFFER_SIZE, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", "",
                      actionNumber, ctx.eventNumber, GetTimeLineName(ctx.ownerIndex), message);
        break;
    default:
        std::snprintf(out, COMPOSE_BUFFER_SIZE, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "",
                      actionNumber, GetEventName(ctx.eventType, ctx.eventNumber), GetObjectName(ctx.ownerIndex),
                      message);
        break;
    }
}

}  // namespace

void ReportRuntimeError(const char* format, ...) {
    if (g_reportsSuppressed) {
        g_errorHappened = true;
        return;
    }
    char buffer[REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", args);
    va_end(args);
    RaiseScriptError(buffer, true, false);
}

void ReportRuntimeErrorText(const char* text) {
    if (g_reportsSuppressed) {
        g_errorHappened = true;
        return;
    }
    char buffer[REPORT_BUFFER_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", text != nullptr ? text : "");
    RaiseScriptError(buffer, true, false);
}

namespace {

bool g_raising = false;

// Set for the whole raise, the throw included; a nested raise restores it.
class RaisingScope {
public:
    RaisingScope() : m_was(g_raising) { g_raising = true; }
    ~RaisingScope() { g_raising = m_was; }
    RaisingScope(const RaisingScope&) = delete;
    RaisingScope& operator=(const RaisingScope&) = delete;

private:
    bool m_was;
};

}  // namespace

bool RuntimeErrorBeingRaised() { return g_raising; }

void RaiseScriptError(const char* message, bool abort, bool show) {
    const RaisingScope raising;
    if (message == nullptr) message = "";
    int32_t frameCount = 0;
    char** frameTexts = collect_frame_texts(&frameCount);
    const char* scriptName =
        (g_CallStackHead != nullptr && g_CallStackHead->name != nullptr) ? g_CallStackHead->name : "unknown";

    // Without a running interpreter the long message is the header itself.
    char* longMessage = static_cast<char*>(MEM_ALLOC_ZERO(COMPOSE_BUFFER_SIZE));
    compose_error_header(longMessage, message);

    if (show) {
        for (int32_t i = 0; i < frameCount; ++i) MemFree(frameTexts[i]);
        MemFree(frameTexts);
        DisplayError(longMessage, abort);
        MemFree(longMessage);
        return;
    }

    RValue value = MakeUndefined();
    NewScriptException(&value, nullptr, nullptr, message, longMessage, scriptName, 0, frameTexts, frameCount);
    MemFree(longMessage);
    ZBVSLException exception(value);
    FreeValue(&value);
    throw exception;
}

// [SECTION] Uncaught exceptions

namespace {

bool is_script_exception_struct(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->className != nullptr &&
           std::strcmp(v.obj->className, "ZBVSLException") == 0;
}

// Calls the registered handler; false when there is none or it raised an
// error of its own (then the exception is shown as if there were none).
bool run_registered_handler(const RValue& exception, int32_t* outCode) {
    RValue* handler = UnhandledExceptionHandler();
    if (handler == nullptr || !JS_IsCallable(*handler)) return false;
    RValue result = MakeReal(1);
    try {
        RValue argument = MakeUndefined();
        CopyValue(&argument, &exception);
        struct Release {
            RValue* v;
            ~Release() { FreeValue(v); }
        } release{&argument};
        // The handler runs in the global scope.
        auto* global = reinterpret_cast<CInstance*>(GCGlobalStruct());
        CallMethodIfAny(global, global, *handler, 1, &argument, &result);
    } catch (const ZBVSLException&) {
        FreeValue(&result);
        return false;
    }
    g_reportsSuppressed = true;  // for the rest of the process
    *outCode = ValueToInt32(result);
    FreeValue(&result);
    return true;
}

// Rendering must not raise a second error on the way out (an unset value does).
std::string text_of(const RValue& v) {
    try {
        return ValueToStdString(v);
    } catch (const ZBVSLException&) {
        return std::string();
    }
}

void show_uncaught(const RValue& exception) {
    static constexpr char HASHES[] =
        "############################################################################################";
    static_assert(sizeof HASHES - 1 == 92);
    TErrStreamConsole text;
    if (is_script_exception_struct(exception)) {
        ZBObjectBase* obj = exception.obj;
        text.Output("%s\n", HASHES);
        if (const RValue* longMessage = GetMemberByName(obj, "longMessage"))
            text.Output("%s", text_of(*longMessage).c_str());
        text.Output("%s\n", HASHES);
        if (const RValue* trace = GetMemberByName(obj, "stacktrace"); trace != nullptr && KindOf(*trace) == VALUE_ARRAY &&
                                                                       trace->arr != nullptr) {
            for (int32_t i = 0; i < trace->arr->length; ++i)
                text.Output("%s\n", text_of(trace->arr->elements[i]).c_str());
        }
    } else {
        text.Output("%s\n", text_of(exception).c_str());
    }
    DisplayError(text.Text(), true);
}

}  // namespace

void HandleUncaughtException(const RValue& exception) {
    int32_t code = 1;
    if (!run_registered_handler(exception, &code)) {
        code = 1;
        show_uncaught(exception);
    }
    g_exitCode = code;
    g_exitHook(code);
    std::_Exit(code);  // a hook must not return
}
