#pragma once
// The collision, placement, distance and motion built-ins of the calling
// instance and the pure geometric tests (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

void RegisterCollisionBuiltins(BuiltinRegistrar reg);

// Inside when u >= 0, v >= 0 and u + v < 1: the edge opposite the first
// corner is outside; a degenerate triangle holds nothing.
bool PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

#define COLLISION_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
COLLISION_BUILTIN(collision_point);
COLLISION_BUILTIN(collision_point_list);
COLLISION_BUILTIN(collision_rectangle);
COLLISION_BUILTIN(collision_rectangle_list);
COLLISION_BUILTIN(place_free);
COLLISION_BUILTIN(place_empty);
COLLISION_BUILTIN(place_meeting);
COLLISION_BUILTIN(position_empty);
COLLISION_BUILTIN(position_meeting);
COLLISION_BUILTIN(distance_to_point);
COLLISION_BUILTIN(distance_to_object);
COLLISION_BUILTIN(motion_set);
COLLISION_BUILTIN(motion_add);
COLLISION_BUILTIN(point_in_rectangle);
COLLISION_BUILTIN(point_in_triangle);
COLLISION_BUILTIN(point_in_circle);
COLLISION_BUILTIN(rectangle_in_rectangle);
COLLISION_BUILTIN(rectangle_in_triangle);
COLLISION_BUILTIN(rectangle_in_circle);
#undef COLLISION_BUILTIN
