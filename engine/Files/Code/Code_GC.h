#pragma once
// Collector interface used by values and objects.
// So far the collector only keeps the list of every registered object and
// the root stack; objects are freed all at once by GCFreeAllObjects (at the
// end of the run and between tests). Marking, generations and time-sliced
// collection come later behind the same calls.

#include <cstdint>

class ZBObjectBase;

void GCRegisterObject(ZBObjectBase* obj);
// Stores of an object reference into another object go through here.
void GCWriteBarrier(ZBObjectBase* container, ZBObjectBase* stored);

void PushGCRoot(ZBObjectBase* obj);
void PopGCRoots(int32_t count);
// Top of the root stack, or null when empty.
ZBObjectBase* PeekGCRoot();

// Objects currently registered.
int64_t GCObjectCount();
// Frees every registered object.
void GCFreeAllObjects();
