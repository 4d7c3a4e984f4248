// The physics variables of instances. This build has no physics world: no
// room makes one and no instance gets a body, so reads give undefined and
// writes report what is missing, as they do for a room or an object without
// physics.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"

namespace {

bool put_undefined(RValue* result) {
    FreeValue(result);
    *result = MakeUndefined();
    return true;
}

// Setters that need a body, when the instance has none.
bool no_body(CInstance* self) {
    const ObjectResource* object = self != nullptr ? ObjectTableGet(self->objectIndex) : nullptr;
    ReportRuntimeError(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        object != nullptr ? object->name.c_str() : "<undefined>");
    return false;
}

// Position, velocity and step-speed setters: nothing without a room, then
// the room's world is needed first.
bool no_world(CInstance*) {
    if (!HasCurrentRoom()) return true;
    ReportRuntimeErrorText("Can not set any physics properties as physics has not been in this room.");
    return false;
}

bool contact(CInstance*, int32_t index, RValue* result, const char* name) {
    if (HasCurrentRoom() && index < 0) {
        ReportRuntimeError("Invalid index passed to %s %d", name, index);
        return false;
    }
    return put_undefined(result);
}

}  // namespace

bool get_physics(CInstance*, int32_t, RValue* result) { return put_undefined(result); }

#define WORLD_SETTER(name) \
    bool set_##name(CInstance* self, int32_t, RValue*) { return no_world(self); }
#define BODY_SETTER(name) \
    bool set_##name(CInstance* self, int32_t, RValue*) { return no_body(self); }
#define CONTACT_GETTER(name) \
    bool get_##name(CInstance* self, int32_t index, RValue* result) { return contact(self, index, result, #name); }

WORLD_SETTER(phy_position_x)
WORLD_SETTER(phy_position_y)
WORLD_SETTER(phy_linear_velocity_x)
WORLD_SETTER(phy_linear_velocity_y)
WORLD_SETTER(phy_speed_x)
WORLD_SETTER(phy_speed_y)
BODY_SETTER(phy_rotation)
BODY_SETTER(phy_angular_velocity)
BODY_SETTER(phy_angular_damping)
BODY_SETTER(phy_linear_damping)
BODY_SETTER(phy_bullet)
BODY_SETTER(phy_fixed_rotation)
BODY_SETTER(phy_active)
CONTACT_GETTER(phy_collision_x)
CONTACT_GETTER(phy_collision_y)
CONTACT_GETTER(phy_col_normal_x)
CONTACT_GETTER(phy_col_normal_y)

#undef WORLD_SETTER
#undef BODY_SETTER
#undef CONTACT_GETTER
