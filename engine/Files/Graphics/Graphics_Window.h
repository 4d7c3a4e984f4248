#pragma once
// The window built-ins: caption, cursor, colour, size limits, position, size,
// fullscreen and the mouse in window pixels. Sizes and fullscreen changes
// are carried out by the frame loop's display reset, which these arm.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// The cursor table index of a cursor number; -1 for a number that maps to
// none (the number is still kept).
int32_t WindowCursorIndex(int32_t number);
// `window_set_cursor`: keeps the number and, with the show-cursor option on,
// shows the cursor it maps to.
void SetWindowCursor(int32_t number);
int32_t GetWindowCursor();

// The parts of a rectangle on each display, then the display's own bounds:
// eight numbers per display.
struct VisibleRect {
    double part[4];
    double display[4];
};
VisibleRect VisiblePartOnDisplay(double x1, double y1, double x2, double y2, int32_t left, int32_t top, int32_t right,
    int32_t bottom);

void F_window_set_position(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_size(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_x(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_y(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_width(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_height(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_caption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_caption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_cursor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_cursor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_colour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_colour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_fullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_fullscreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_center(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_rectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_set_min_width(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_get_visible_rects(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_mouse_get_x(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_window_mouse_set(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
