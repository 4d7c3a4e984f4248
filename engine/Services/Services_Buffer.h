#pragma once
// What values need of binary buffers: typed writes and reads at the cursor.

#include "engine/Files/Buffer/Buffer_IBuffer.h"
