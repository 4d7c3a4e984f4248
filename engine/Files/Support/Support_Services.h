#pragma once
// What the containers use of the value model, the random generator and the
// collector, each declared by its owner: CompareValues and the random
// generator in Files/Function/Function_Math.h, the collector calls in
// Files/Code/Code_GC.h.

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Function/Function_Math.h"
