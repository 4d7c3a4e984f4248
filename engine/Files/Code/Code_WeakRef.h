#pragma once
// The script side of weak references: the "ref" member, a property that
// reads the target as a struct value, or undefined once it is gone.

#include "engine/Files/Code/Code_GCObjects.h"

// A new weak reference to target (may be null) with its "ref" member.
CWeakRef* NewWeakRefObject(ZBObjectBase* target);
// Gives ref its "ref" member; made weak references without it read nothing.
void InitWeakRefMembers(CWeakRef* ref);
