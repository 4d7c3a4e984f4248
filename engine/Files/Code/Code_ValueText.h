#pragma once
// Values as text: rendering into growable buffers, the visited set that stops
// a container from being rendered inside itself, and the frame arena that
// holds texts made for built-in arguments until the next frame starts.
//
// [SECTION] Scratch memory and text builders
// [SECTION] Visited set and rendering depth
// [SECTION] Rendering
// [SECTION] Frame arena

#include "engine/Files/Code/Code_Value.h"

#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] Scratch memory and text builders
// The memory manager's allocation for text buffers and similar scratch blocks.
void* ScratchAlloc(size_t n);
// A null block is allocated.
void* ScratchRealloc(void* block, size_t n);
void ScratchFree(void* block);

// A growable NUL-terminated text; storage from ScratchAlloc.
struct TextBuilder {
    char* storage = nullptr;
    size_t capacity = 0;
    size_t length = 0;  // without the NUL
};
// Appends the value's text; an undefined value raises
// "unable to add undefined to a string" and appends nothing.
void TextBuilderAppendValue(TextBuilder* builder, const RValue* value);
// Frees the storage and clears the builder.
void TextBufferFree(TextBuilder* builder);

// [SECTION] Visited set and rendering depth
// Addresses of the containers being rendered or encoded right now, sorted.
// Users insert and remove in nested (last in, first out) order.
int32_t VisitedSetInsert(const void* address);  // returns its position
bool VisitedSetContains(const void* address);
// Removes nothing (and says so on the debug console) when the position holds
// another address.
void VisitedSetRemove(int32_t position, const void* address);

// Marks an object as being rendered for a scope; the entry leaves the set on
// every exit, so a script error thrown from a toString call can never leave
// a container marked.
class VisitedScope {
public:
    explicit VisitedScope(const void* address) : m_address(address), m_position(VisitedSetInsert(address)) {}
    ~VisitedScope() { VisitedSetRemove(m_position, m_address); }
    VisitedScope(const VisitedScope&) = delete;
    VisitedScope& operator=(const VisitedScope&) = delete;

private:
    const void* m_address;
    int32_t m_position;
};
// Entries held right now; zero whenever no rendering or encoding is running.
int32_t VisitedSetCount();

// Active ValueToString calls.
extern int32_t g_ValueToStringNesting;
// Above zero while array elements and struct members render: strings get quotes.
extern int32_t g_ValueToStringQuoteDepth;

// [SECTION] Rendering
// Appends the value's text at *cursor in a NUL-terminated buffer that starts
// at *start and holds *capacity bytes. A buffer that is too small is
// reallocated through the memory manager (cursor and start move with it); a
// null start is allocated on the first text appended.
void ValueToString(char** cursor, char** start, size_t* capacity, const RValue* value);

// Bytes a rendered number can take, with its NUL ("%.2f" of the largest double).
constexpr size_t VALUE_NUMBER_TEXT_MAX = 320;
// The text of a number as values render it; returns its length.
size_t FormatValueNumber(double d, char* out);

// The value rendered into the frame arena (numbers without any heap use).
const char* RenderIntoFrameArena(const RValue& value);

// For our own C++ code: the same text as a std::string.
std::string ValueToStdString(const RValue& value);

// [SECTION] Frame arena
// n bytes valid until the next FrameArenaReset; blocks already handed out
// never move.
void* FrameArenaAlloc(size_t n);
// Start of every frame: everything handed out is given back at once.
void FrameArenaReset();
