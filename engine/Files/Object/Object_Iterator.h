#pragma once
// Walks the instances a target names: self, other, all, an object (with its
// descendants, and those changing into it or being activated), or an id.
// Loop: Init; while Current is not null: use it; Next.

#include "engine/Files/Code/Code_Targets.h"

#include <cstdint>

class CInstance;


struct InstanceIterator {
    CInstance* single = nullptr;
    int32_t target = 0;
    int32_t phase = 0;
    int32_t index = 0;
    bool includeDeactivated = false;
};

void InstanceIteratorInit(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other,
                          bool includeDeactivated);
CInstance* InstanceIteratorCurrent(InstanceIterator* it);
void InstanceIteratorNext(InstanceIterator* it);
