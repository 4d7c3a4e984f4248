#pragma once
// What the containers use of the value model, the random generator and the
// collector. Defined by their owning modules: CompareValues and the random
// generator in Files/Function/Function_Math*, the collector calls in
// Files/Code/Code_GC*.

#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

class ZBObjectBase;

// -1 when a orders before b, 0 equal, 1 after, -2 when the pair cannot be
// ordered (undefined against a number). Numbers are equal within epsilon.
// With raise off only unset operands raise an error.
int32_t CompareValues(const RValue* a, const RValue* b, double epsilon, bool raise);

// The engine's WELL512 generator.
uint32_t RandomNext();
// 0 .. |n| - 1; n must not be 0.
int32_t RandomBelow(int32_t n);
void SeedRandom(uint32_t seed);

// Keeps an engine-held object alive without a script reference.
void GCContainerAdd(ZBObjectBase* obj);
void GCContainerRemove(ZBObjectBase* obj);
// Queues what an array, struct, method or accessor value holds for marking.
void GCMarkValue(const RValue* value);
