#include "engine/Files/Code/Code_Exception.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ScriptObject.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include <cstring>
#include <string>

namespace {

InterpreterFrame* g_currentFrame = nullptr;
PendingScriptException g_pending;
ZBObjectBase* g_referenceErrorPrototype = nullptr;

// Forgets itself when the collector frees it at the end of a run.
class ReferenceErrorPrototypeObject final : public ZBObjectBase {
public:
    ReferenceErrorPrototypeObject() : ZBObjectBase(0, VALUE_UNSET) {}
    ~ReferenceErrorPrototypeObject() override {
        if (g_referenceErrorPrototype == this) g_referenceErrorPrototype = nullptr;
    }
};

// The error text of the layer's rules: "name: message", either alone when
// the other is empty.
void error_text(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    auto* obj = reinterpret_cast<ZBObjectBase*>(self);
    const RValue* name = obj != nullptr ? GetMemberByName(obj, "name") : nullptr;
    const RValue* message = obj != nullptr ? GetMemberByName(obj, "message") : nullptr;
    std::string text = name != nullptr && KindOf(*name) == VALUE_STRING ? StringValueText(*name) : "Error";
    const std::string said = message != nullptr && KindOf(*message) == VALUE_STRING ? StringValueText(*message) : "";
    if (text.empty())
        text = said;
    else if (!said.empty())
        text += ": " + said;
    SetStringValueN(&result, text.data(), text.size());
}

bool is_script_exception(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->className != nullptr &&
           std::strcmp(v.obj->className, "ZBVSLException") == 0;
}

// Nobody catches: the engine's own exception, or a runtime error naming the
// value's text and, when it has one, its call stack.
void leave_unhandled(Value thrown) {
    if (is_script_exception(thrown.raw())) throw ZBVSLException(thrown.raw());
    Value text;
    if (ToString(text.out(), thrown.raw()) != SCRIPT_STATUS_DONE || !text.is_string()) return;
    const RValue* callstack =
        thrown.is_object() && thrown.raw().obj != nullptr ? GetMemberByName(thrown.raw().obj, "callstack") : nullptr;
    if (callstack != nullptr)
        ReportRuntimeError("Unable to find a handler for exception %s\n%s\n", StringValueText(text.raw()),
                           ValueToStdString(*callstack).c_str());
    else
        ReportRuntimeError("Unable to find a handler for exception %s\n", StringValueText(text.raw()));
}

}  // namespace

// [SECTION] Frames and try handlers

InterpreterFrame* CurrentInterpreterFrame() { return g_currentFrame; }
void SetCurrentInterpreterFrame(InterpreterFrame* frame) { g_currentFrame = frame; }

// [SECTION] The pending exception

PendingScriptException& PendingException() { return g_pending; }

bool ScriptExceptionInFlight() { return g_pending.pending && g_pending.inFlight; }

void ClearPendingException() {
    FreeValue(&g_pending.value);
    g_pending.pending = false;
    g_pending.inFlight = false;
    g_pending.catchingFrame = nullptr;
}

void DispatchScriptException() {
    InterpreterFrame* const saved = g_currentFrame;
    for (InterpreterFrame* frame = g_currentFrame; frame != nullptr; frame = frame->parent) {
        // Handlers with neither a catch nor a finally offset are unwound.
        while (!frame->handlers.empty()) {
            const TryHandler handler = frame->handlers.back();
            frame->handlers.pop_back();
            const int32_t resume = handler.catchOffset != -1 ? handler.catchOffset : handler.finallyOffset;
            if (resume == -1) continue;
            g_pending.inFlight = true;
            g_pending.catchingFrame = frame;
            frame->resumeOffset = resume;
            frame->stackPosition = handler.stackPosition;
            frame->self = handler.self;
            frame->other = handler.other;
            g_currentFrame = frame;
            return;
        }
    }
    g_currentFrame = saved;
    Value thrown = Value::adopt(&g_pending.value);
    g_pending.value = MakeUndefined();
    g_pending.pending = false;
    g_pending.inFlight = false;
    g_pending.catchingFrame = nullptr;
    leave_unhandled(std::move(thrown));
}

void ThrowScriptValue(const RValue& value) {
    FreeValue(&g_pending.value);
    CopyValue(&g_pending.value, &value);
    g_pending.pending = true;
    DispatchScriptException();
}

void ThrowReferenceError(const char* message) {
    RValue text = MakeUndefined();
    SetStringValue(&text, message);
    Value error;
    MakeErrorObject("ReferenceError", ReferenceErrorPrototype(), error.out(), 1, &text);
    FreeValue(&text);
    ThrowScriptValue(error.raw());
}

// [SECTION] Error objects

void MakeErrorObject(const char* name, ZBObjectBase* prototype, RValue* result, int argc, RValue* args) {
    const std::string message = argc > 0 ? ArgString(args, 0) : "";
    ZBObjectBase* error = AllocObject(1, VALUE_UNSET, OBJECT_KIND_STRUCT, true);
    FreeValue(result);
    result->obj = error;
    result->kind = VALUE_OBJECT;
    const GCRootScope root(error);
    error->slots[0] = MakeUnset();
    error->prototype = prototype;
    if (prototype != nullptr) GCWriteBarrier(error, prototype);
    SetObjectClassName(error, "Error");
    // The members live in the map; slot 0 is the constructor link alone.
    ObjectSetMemberString(error, "message", message.c_str(), 7);
    ObjectSetMemberString(error, "name", name, 7);
    ObjectSetMemberString(error, "callstack", "", 7);
    ZBObjectBase* link = NewStructObject();
    error->slots[0].obj = link;
    error->slots[0].flags = VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
    error->slots[0].kind = VALUE_OBJECT;
    GCWriteBarrier(error, link);
    ObjectSetMemberObject(link, "constructor", error, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
}

ZBObjectBase* ReferenceErrorPrototype() {
    if (g_referenceErrorPrototype != nullptr) return g_referenceErrorPrototype;
    auto* proto = new ReferenceErrorPrototypeObject();
    GCRegisterObject(proto);
    {
        // Making the container may collect before it holds the prototype.
        const GCRootScope root(proto);
        SetObjectClassName(proto, "ReferenceError");
        g_referenceErrorPrototype = proto;
        GCContainerAdd(proto);
        ObjectSetMemberObject(proto, "toString", MakeNativeFunctionObject(error_text, 0, false),
                              VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
    }
    return proto;
}

// [SECTION] Built-ins

void F_TryHook(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    InterpreterFrame* frame = g_currentFrame;
    if (frame == nullptr) return;  // only interpreted code keeps handlers
    frame->handlers.push_back({ValueToInt32(args[0]), ValueToInt32(args[1]), self, other, frame->stackPosition});
}

void F_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) {
    InterpreterFrame* frame = g_currentFrame;
    if (frame == nullptr || frame->handlers.empty()) return;
    const TryHandler handler = frame->handlers.back();
    frame->handlers.pop_back();
    frame->stackPosition = handler.stackPosition;
    frame->self = handler.self;
    frame->other = handler.other;
}

void F_Throw(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue thrown = argc > 0 ? args[0] : MakeUndefined();
    ThrowScriptValue(thrown);
}

void F_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) {
    g_pending.pending = false;
    g_pending.inFlight = false;
    g_pending.catchingFrame = nullptr;
}

void F_FinishFinally(RValue&, CInstance*, CInstance*, int, RValue*) {
    if (g_pending.pending) DispatchScriptException();
}

namespace {

void register_exception_rows(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"@@try_hook@@", F_TryHook, 2},
        {"@@try_unhook@@", F_TryUnhook, 0},
        {"@@throw@@", F_Throw, 1},
        {"@@finish_catch@@", F_FinishCatch, 0},
        {"@@finish_finally@@", F_FinishFinally, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

const BuiltinArea EXCEPTION_AREA(register_exception_rows);

}  // namespace
