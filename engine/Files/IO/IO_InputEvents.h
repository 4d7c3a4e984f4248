#pragma once
// The frame's keyboard and mouse object events, raised from the input
// snapshot: keyboard, key press and key release events per key, and the
// mouse events of device 0's buttons, wheel and pointer position.

#include <cstdint>

class CInstance;

void DispatchKeyboardEvents();
void DispatchMouseEvents();
// Event (type, subtype) on every eligible instance of every object that has it.
void DispatchObjectEvent(int32_t type, int32_t subtype);
// Mouse event (6, subtype) on the eligible instances under the pointer.
void DispatchMouseEventAtPointer(int32_t subtype);
// Updates the pointer-over states and raises mouse subtypes 10 and 11.
void DispatchMouseEnterLeave();
// The pointer in room coordinates, as the pointer passes see it.
bool InstanceContainsPoint(const CInstance* instance, float x, float y);
