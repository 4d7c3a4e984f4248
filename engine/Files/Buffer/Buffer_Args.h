#pragma once
// Shared by the buffer built-ins: the handle argument and numeric results.

#include "engine/Files/Code/Code_Value.h"

class IBuffer;

// The buffer named by argument i; null after "Illegal Buffer Index %d".
IBuffer* BufferArgument(const RValue* args, int i);
void BufferReturnReal(RValue& result, double d);
