#include "engine/Files/Code/Code_ValueText.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Script.h"
#include "host/verify.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// [SECTION] Scratch memory and text builders
// [SECTION] Visited set
// [SECTION] Rendering
// [SECTION] Frame arena

int32_t g_ValueToStringNesting = 0;
int32_t g_ValueToStringQuoteDepth = 0;

// [SECTION] Scratch memory and text builders

void* ScratchAlloc(size_t n) { return MemAlloc(n, __FILE__, __LINE__, false); }

void* ScratchRealloc(void* block, size_t n) {
    return block == nullptr ? MemAlloc(n, __FILE__, __LINE__, false) : MemRealloc(block, n, __FILE__, __LINE__);
}

void ScratchFree(void* block) {
    if (block != nullptr) MemFree(block);
}

namespace {

// A ValueToString buffer that is freed on every exit, a thrown script error included.
class ScratchText {
public:
    explicit ScratchText(size_t capacity)
        : m_start(static_cast<char*>(ScratchAlloc(capacity))), m_cursor(m_start), m_capacity(capacity) {
        VERIFY(m_start != nullptr);
        m_start[0] = '\0';
    }
    ~ScratchText() { ScratchFree(m_start); }
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;

    void append(const RValue* v) { ValueToString(&m_cursor, &m_start, &m_capacity, v); }
    const char* text() const { return m_start; }
    size_t length() const { return static_cast<size_t>(m_cursor - m_start); }

private:
    char* m_start;
    char* m_cursor;
    size_t m_capacity;
};

}  // namespace

void TextBuilderAppendValue(TextBuilder* builder, const RValue* value) {
    if (KindOf(*value) == VALUE_UNDEFINED) {
        ReportRuntimeErrorText("unable to add undefined to a string");
        return;
    }
    ScratchText scratch(256);
    scratch.append(value);
    const size_t n = scratch.length();
    const size_t needed = builder->length + n + 1;
    if (needed > builder->capacity) {
        const size_t capacity = std::max(builder->capacity + builder->capacity / 2, needed + needed / 2);
        auto* storage = static_cast<char*>(ScratchRealloc(builder->storage, capacity));
        VERIFY(storage != nullptr);
        builder->storage = storage;
        builder->capacity = capacity;
    }
    std::memcpy(builder->storage + builder->length, scratch.text(), n);
    builder->length += n;
    builder->storage[builder->length] = '\0';
}

void TextBufferFree(TextBuilder* builder) {
    ScratchFree(builder->storage);
    builder->storage = nullptr;
    builder->capacity = 0;
    builder->length = 0;
}

// [SECTION] Visited set

namespace {

const void** g_visited = nullptr;
int32_t g_visitedCount = 0;
int32_t g_visitedCapacity = 0;

int32_t visited_lower_bound(const void* address) {
    const auto key = reinterpret_cast<uintptr_t>(address);
    int32_t lo = 0;
    int32_t hi = g_visitedCount;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (reinterpret_cast<uintptr_t>(g_visited[mid]) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

int32_t VisitedSetInsert(const void* address) {
    if (g_visitedCount == g_visitedCapacity) {
        const int32_t capacity = std::max(g_visitedCapacity + g_visitedCapacity / 2, 10);
        auto* grown = static_cast<const void**>(ScratchRealloc(g_visited, sizeof(void*) * static_cast<size_t>(capacity)));
        VERIFY(grown != nullptr);
        g_visited = grown;
        g_visitedCapacity = capacity;
    }
    const int32_t pos = visited_lower_bound(address);
    std::memmove(&g_visited[pos + 1], &g_visited[pos], sizeof(void*) * static_cast<size_t>(g_visitedCount - pos));
    g_visited[pos] = address;
    ++g_visitedCount;
    return pos;
}

bool VisitedSetContains(const void* address) {
    const int32_t pos = visited_lower_bound(address);
    return pos < g_visitedCount && g_visited[pos] == address;
}

void VisitedSetRemove(int32_t position, const void* address) {
    if (position < 0 || position >= g_visitedCount || g_visited[position] != address) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("This should not happen\n");
        return;
    }
    std::memmove(&g_visited[position], &g_visited[position + 1],
                 sizeof(void*) * static_cast<size_t>(g_visitedCount - position - 1));
    --g_visitedCount;
}

int32_t VisitedSetCount() { return g_visitedCount; }

// [SECTION] Rendering

namespace {

struct TextOut {
    char** cursor;
    char** start;
    size_t* capacity;
};

void append(const TextOut& out, const char* text, size_t n) {
    const size_t used = *out.start != nullptr ? static_cast<size_t>(*out.cursor - *out.start) : 0;
    const size_t needed = used + n + 1;
    if (*out.start == nullptr || needed > *out.capacity) {
        const size_t capacity = std::max(*out.capacity * 2, needed);
        auto* grown = static_cast<char*>(ScratchRealloc(*out.start, capacity));
        VERIFY(grown != nullptr);
        *out.start = grown;
        *out.cursor = grown + used;
        *out.capacity = capacity;
    }
    std::memcpy(*out.cursor, text, n);
    *out.cursor += n;
    **out.cursor = '\0';
}

void append(const TextOut& out, const char* text) { append(out, text, std::strlen(text)); }

class DepthScope {
public:
    explicit DepthScope(int32_t& counter) : m_counter(counter) { ++m_counter; }
    ~DepthScope() { --m_counter; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int32_t& m_counter;
};


size_t format_pointer(const void* p, char* out) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    for (int i = 15; i >= 0; --i) {
        out[i] = HEX[bits & 0xF];
        bits >>= 4;
    }
    out[16] = '\0';
    return 16;
}

void render_array(const TextOut& out, const RValue* v) {
    DepthScope quoting(g_ValueToStringQuoteDepth);
    // Read once: an element's toString may run script code that reassigns v.
    RefDynamicArrayOfRValue* arr = v->arr;
    if (arr == nullptr || VisitedSetContains(arr)) {
        append(out, "\"Warning: recursive array found\"");
        return;
    }
    VisitedScope visiting(arr);
    append(out, "[ ", 2);
    // Storage and length are read afresh each step for the same reason.
    for (int32_t i = 0; i < arr->length; ++i) {
        if (i > 0) append(out, ",", 1);
        ValueToString(out.cursor, out.start, out.capacity, &arr->elements[i]);
    }
    append(out, " ]", 2);
}

void render_object(const TextOut& out, const RValue* v) {
    ZBObjectBase* obj = v->obj;
    if (obj == nullptr) {
        append(out, "null", 4);
        return;
    }
    DepthScope quoting(g_ValueToStringQuoteDepth);
    if (VisitedSetContains(obj)) {
        append(out, "\"Warning: recursive struct found\"");
        return;
    }
    VisitedScope visiting(obj);
    const RValue* member = GetMemberByName(obj, "toString");
    if (member == nullptr || !JS_IsCallable(*member)) return;
    // A copy: the method may overwrite its own member while it runs.
    const Value method = Value::copy_of(*member);
    Value result;
    auto* self = reinterpret_cast<CInstance*>(obj);
    if (CallMethodIfAny(self, self, method.raw(), 0, nullptr, result.out()) == 0 && result.is_string()) {
        const std::string_view text = result.as_string();
        append(out, text.data(), text.size());
    }
}

}  // namespace

size_t FormatValueNumber(double d, char* out) {
    const char* fixed = nullptr;
    if (std::isnan(d))
        fixed = "NaN";
    else if (std::isinf(d))
        fixed = d < 0 ? "-inf" : "inf";
    if (fixed != nullptr) {
        const size_t n = std::strlen(fixed);
        std::memcpy(out, fixed, n + 1);
        return n;
    }
    // to_chars is "%lld" / "%.2f" of the C locale, whatever locale the user has.
    char* const last = out + VALUE_NUMBER_TEXT_MAX - 1;
    const int64_t whole = TruncateToInt64(d);
    const std::to_chars_result r = static_cast<double>(whole) == d
                                       ? std::to_chars(out, last, whole)
                                       : std::to_chars(out, last, d, std::chars_format::fixed, 2);
    *r.ptr = '\0';
    return static_cast<size_t>(r.ptr - out);
}

namespace {

// Kept out of ValueToString so that nested arrays do not carry the number
// buffer in every level of the recursion.
[[gnu::noinline]] void append_number(const TextOut& out, double d) {
    char buffer[VALUE_NUMBER_TEXT_MAX];
    append(out, buffer, FormatValueNumber(d, buffer));
}

[[gnu::noinline]] void append_integer(const TextOut& out, int64_t i) {
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, i);
    append(out, buffer, static_cast<size_t>(r.ptr - buffer));
}

[[gnu::noinline]] void append_pointer(const TextOut& out, const void* p) {
    char buffer[17];
    append(out, buffer, format_pointer(p, buffer));
}

void append_string(const TextOut& out, const RefString* s) {
    if (s == nullptr || s->text == nullptr) return;
    const size_t n = s->length >= 0 ? static_cast<size_t>(s->length) : std::strlen(s->text);
    const bool quoted = g_ValueToStringQuoteDepth > 0;
    if (quoted) append(out, "\"", 1);
    append(out, s->text, n);
    if (quoted) append(out, "\"", 1);
}

}  // namespace

void ValueToString(char** cursor, char** start, size_t* capacity, const RValue* value) {
    DepthScope nesting(g_ValueToStringNesting);
    const TextOut out{cursor, start, capacity};
    switch (KindOf(*value)) {
    case VALUE_REAL: append_number(out, value->real); break;
    case VALUE_STRING: append_string(out, value->str); break;
    case VALUE_ARRAY: render_array(out, value); break;
    case VALUE_PTR:
        if (value->ptr == nullptr)
            append(out, "null", 4);
        else
            append_pointer(out, value->ptr);
        break;
    case VALUE_UNDEFINED: append(out, "undefined", 9); break;
    case VALUE_OBJECT: render_object(out, value); break;
    case VALUE_INT32: append_integer(out, value->i32); break;
    case VALUE_INT64: append_integer(out, value->i64); break;
    case VALUE_BOOL: append(out, value->real == 0.0 ? "0" : "1", 1); break;
    case VALUE_UNSET: ReportRuntimeErrorText("STRING argument is unset"); break;
    default: break;  // vec3, vec4, vec44, accessor, null, iterator: no text
    }
}

const char* RenderIntoFrameArena(const RValue& value) {
    char number[VALUE_NUMBER_TEXT_MAX];
    const char* text = nullptr;
    size_t n = 0;
    switch (KindOf(value)) {
    case VALUE_REAL:
        n = FormatValueNumber(value.real, number);
        text = number;
        break;
    case VALUE_INT32:
    case VALUE_INT64: {
        const int64_t i = KindOf(value) == VALUE_INT32 ? value.i32 : value.i64;
        n = static_cast<size_t>(std::to_chars(number, number + sizeof number, i).ptr - number);
        text = number;
        break;
    }
    case VALUE_BOOL:
        text = value.real == 0.0 ? "0" : "1";
        n = 1;
        break;
    default: {
        ScratchText scratch(16);
        scratch.append(&value);
        n = scratch.length();
        auto* copy = static_cast<char*>(FrameArenaAlloc(n + 1));
        std::memcpy(copy, scratch.text(), n + 1);
        return copy;
    }
    }
    auto* copy = static_cast<char*>(FrameArenaAlloc(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

std::string ValueToStdString(const RValue& value) {
    ScratchText scratch(64);
    scratch.append(&value);
    return std::string(scratch.text(), scratch.length());
}

// [SECTION] Frame arena
// A chain of blocks: growth adds a block and never moves texts handed out
// earlier in the frame. The reset folds the chain into one block big enough
// for the whole frame, so a steady frame allocates nothing.

namespace {

struct ArenaBlock {
    ArenaBlock* previous;
    size_t capacity;
    size_t used;
};

constexpr size_t ARENA_ALIGN = 16;
constexpr size_t ARENA_HEADER = (sizeof(ArenaBlock) + ARENA_ALIGN - 1) & ~(ARENA_ALIGN - 1);
constexpr size_t ARENA_FIRST_CAPACITY = 16 * 1024;

ArenaBlock* g_arena = nullptr;

char* arena_data(ArenaBlock* b) { return reinterpret_cast<char*>(b) + ARENA_HEADER; }

ArenaBlock* new_arena_block(size_t capacity, ArenaBlock* previous) {
    auto* b = static_cast<ArenaBlock*>(MemAlloc(ARENA_HEADER + capacity, __FILE__, __LINE__, false));
    VERIFY(b != nullptr);
    b->previous = previous;
    b->capacity = capacity;
    b->used = 0;
    return b;
}

}  // namespace

void* FrameArenaAlloc(size_t n) {
    size_t offset = g_arena != nullptr ? (g_arena->used + ARENA_ALIGN - 1) & ~(ARENA_ALIGN - 1) : 0;
    if (g_arena == nullptr || offset > g_arena->capacity || n > g_arena->capacity - offset) {
        const size_t grown = g_arena != nullptr ? g_arena->capacity + g_arena->capacity / 2 : ARENA_FIRST_CAPACITY;
        g_arena = new_arena_block(std::max(grown, n + n / 2), g_arena);
        offset = 0;
    }
    g_arena->used = offset + n;
    return arena_data(g_arena) + offset;
}

void FrameArenaReset() {
    if (g_arena == nullptr) return;
    if (g_arena->previous == nullptr) {
        g_arena->used = 0;
        return;
    }
    size_t total = 0;
    while (g_arena != nullptr) {
        ArenaBlock* previous = g_arena->previous;
        total += g_arena->capacity;
        MemFree(g_arena);
        g_arena = previous;
    }
    g_arena = new_arena_block(total, nullptr);
}
