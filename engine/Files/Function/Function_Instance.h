#pragma once
// The instance built-ins: creating, destroying, counting, finding and
// (de)activating instances of the current room (handlers named
// F_<built-in name>), with the direct entries compiled code calls.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <vector>

class CDS_List;

void RegisterInstanceBuiltins(BuiltinRegistrar reg);

#define INSTANCE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
INSTANCE_BUILTIN(instance_find);
INSTANCE_BUILTIN(instance_exists);
INSTANCE_BUILTIN(instance_number);
INSTANCE_BUILTIN(instance_create_depth);
INSTANCE_BUILTIN(instance_create_layer);
INSTANCE_BUILTIN(instance_change);
INSTANCE_BUILTIN(instance_destroy);
INSTANCE_BUILTIN(instance_id_get);
INSTANCE_BUILTIN(instance_deactivate_object);
INSTANCE_BUILTIN(instance_activate_object);
INSTANCE_BUILTIN(instance_nearest);
INSTANCE_BUILTIN(instance_furthest);
INSTANCE_BUILTIN(instance_deactivate_all);
INSTANCE_BUILTIN(instance_activate_all);
INSTANCE_BUILTIN(instance_copy);
INSTANCE_BUILTIN(instance_deactivate_region);
INSTANCE_BUILTIN(instance_activate_region);
INSTANCE_BUILTIN(instance_position);
INSTANCE_BUILTIN(instance_position_list);
INSTANCE_BUILTIN(instance_place);
INSTANCE_BUILTIN(instance_place_list);
INSTANCE_BUILTIN(position_destroy);
INSTANCE_BUILTIN(position_change);
#undef INSTANCE_BUILTIN

// instance_destroy with its arguments read by the general conversions.
void InstanceDestroyDirect(CInstance* self, CInstance* other, int32_t argc, const RValue* args);
bool InstanceExistsDirect(CInstance* self, CInstance* other, int32_t target);
// Destroys each instance of target (skipping those destroyed or
// deactivated), with Destroy and Clean Up events or Clean Up alone.
void DestroyInstances(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent);
// Non-excluded instances of the current room's active list; the id of the
// i-th, -4 outside 0..count-1.
int32_t ActiveInstanceCount();
int32_t ActiveInstanceId(int32_t i);
// Appends the ids of the found instances to the list, nearest to (x, y)
// first when ordered (equal distances in any order); answers the count.
int32_t ListFoundInstances(std::vector<CInstance*> found, CDS_List* destination, float x, float y, bool ordered);
// The instances a target names, in the order the shape queries walk them:
// all is the active list, an object its instances with descendants, an id
// that instance, self and other themselves; none without a current room.
std::vector<CInstance*> TargetInstances(CInstance* self, CInstance* other, int32_t target);
// Non-excluded instances of the target whose shape holds the point (per
// pixel where the mask is precise); only the first unless all are wanted.
std::vector<CInstance*> InstancesAtPosition(CInstance* self, CInstance* other, float x, float y, int32_t target,
                                            bool all);
// Those that self, an instance, would meet at (x, y), itself never; self
// comes back to its place and box afterwards.
std::vector<CInstance*> InstancesAtPlace(CInstance* self, CInstance* other, float x, float y, int32_t target,
                                         bool all, bool solidOnly);
