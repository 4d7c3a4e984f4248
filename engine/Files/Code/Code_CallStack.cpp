// The chain of call-stack frames that compiled functions keep, and
// debug_get_callstack over it.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <algorithm>
#include <string>

CallStackFrame* g_CallStackHead = nullptr;
void* g_CurrentSelf = nullptr;

CallStackScope::CallStackScope(const char* name, void* self)
    : m_frame{g_CallStackHead, name, -1}, m_previousSelf(g_CurrentSelf), m_previousOwner(g_CurrentArrayOwner) {
    g_CallStackHead = &m_frame;
    g_CurrentSelf = self;
    g_CurrentArrayOwner = self;
}

CallStackScope::~CallStackScope() {
    g_CallStackHead = m_frame.previous;
    g_CurrentSelf = m_previousSelf;
    g_CurrentArrayOwner = m_previousOwner;
}

void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int32_t max = argc > 0 ? ArgInt32(args, 0) : 100;
    int32_t frames = 0;
    for (const CallStackFrame* f = g_CallStackHead; f != nullptr; f = f->previous) ++frames;
    // A negative maximum gives no frames rather than a negative length.
    const int32_t n = std::max(0, std::min(frames, max));

    RefDynamicArrayOfRValue* a = SetArrayValue(&result, n + 1);
    for (int32_t i = 0; i <= n; ++i) a->elements[i] = MakeReal(0);
    const CallStackFrame* f = g_CallStackHead;
    for (int32_t i = 0; i < n; ++i, f = f->previous) {
        const char* name = f->name != nullptr ? f->name : "";
        if (f->line < 0) {
            SetStringValue(&a->elements[i], name);
            continue;
        }
        const std::string text = std::string(name) + ':' + std::to_string(static_cast<int64_t>(f->line) + 1);
        SetStringValue(&a->elements[i], text.c_str());
    }
}
