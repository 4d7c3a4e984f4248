#pragma once
// The table that maps the integer buffer handles scripts hold to buffers.
// A new buffer takes the lowest free slot; the table starts with 32 slots
// and doubles. Reserving a slot happens under "Buffer_Alloc", so it may be
// done off the main thread; lookups and deletion take no lock.

#include "engine/Files/Code/Code_Value.h"
#include "host/lock.h"

#include <cstdint>

class IBuffer;
class Mutex;

// The lowest free slot, marked reserved until a buffer is stored in it.
int32_t AllocBufferIndex();
// Types 0, 1, 2 and 4 make a standard buffer, 3 a fast one; any other raises
// "Unknown buffer type, ..." and gives -1 without taking a slot.
int32_t CreateBuffer(int32_t size, int32_t type, int32_t alignment);
// A fast buffer gets a copy (the caller keeps its bytes); the others are
// built over the memory itself, freed by the buffer when owns is set. All
// bytes count as used and the position is 0.
int32_t CreateBufferFromData(uint8_t* bytes, int32_t length, bool owns, int32_t type, int32_t alignment);
// Null outside the table, for a free slot and for a reserved one.
IBuffer* GetBuffer(int32_t handle);
void FreeBuffer(int32_t handle);
// Game end: every buffer deleted, every slot free.
void FreeAllBuffers();
// Every buffer and the table itself: the capacity back to 0, as in a
// freshly started process. No slot may be reserved.
void ReleaseBufferTable();
// Occupied slots; the capacity goes to outCapacity.
int32_t CountBuffers(int32_t* outCapacity);
// Changes each time the slot's buffer is freed, so code that keeps a handle
// across frames can tell its buffer from a later one in the same slot.
uint32_t BufferSlotGeneration(int32_t handle);

// -1 after "Illegal Buffer Index %d" for a bad handle.
int32_t BufferWriteBytesByIndex(int32_t handle, const uint8_t* bytes, int32_t count);
int32_t BufferWriteDirect(int32_t handle, int32_t valueType, const RValue& value);

// "Buffer_Alloc" and "g_pBufferMutex", made when the built-ins are registered.
Mutex* BufferAllocMutex();
// The critical section every frame body and the extension buffer callbacks
// take; labelled "g_pBufferMutex".
host::RecursiveLock& BufferMutex();

// Stores a buffer made elsewhere in the lowest free slot; its handle.
int32_t AddBufferToTable(IBuffer* buffer);
