#pragma once
// The display built-ins: size and refresh rate of the first display, the
// pointer on the desktop, the sleep margin of the frame pacing.

#include "engine/Files/Code/Code_Value.h"

struct CInstance;

void F_display_get_width(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_get_height(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_get_frequency(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_mouse_get_x(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_mouse_get_y(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_mouse_set(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_set_sleep_margin(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
void F_display_get_sleep_margin(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
// display_set_windows_alternate_sync and display_set_ui_visibility.
void F_display_set_no_effect(RValue& result, CInstance*, CInstance*, int argc, RValue* args);
