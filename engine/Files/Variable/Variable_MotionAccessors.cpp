// Setters of the instance variables with side effects: motion, depth, the
// mask, the single image, and the path and time-line record.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t FLAG_TIMELINE_RUNNING = 1u << 11;
constexpr uint32_t FLAG_TIMELINE_LOOP = 1u << 12;

double number_of(const RValue& v) { return KindOf(v) == VALUE_REAL ? v.real : ValueToReal(v); }
float float_of(const RValue& v) { return static_cast<float>(number_of(v)); }
// Narrowed to single precision, then rounded half to even.
int32_t rounded_float_of(const RValue& v) { return TruncateToInt32(std::nearbyint(float_of(v))); }
bool at_least_one(const RValue& v) { return std::nearbyint(number_of(v)) > 0.5; }

}  // namespace

#define MOTION_SETTER(name, body)                                       \
    bool set_##name(CInstance* self, int32_t, RValue* value) {          \
        if (self == nullptr) return ReportVariableUnavailable(#name);   \
        body;                                                           \
        return true;                                                    \
    }

MOTION_SETTER(hspeed, self->SetHSpeed(float_of(*value)))
MOTION_SETTER(vspeed, self->SetVSpeed(float_of(*value)))
MOTION_SETTER(direction, self->SetDirection(float_of(*value)))
MOTION_SETTER(speed, self->SetSpeed(float_of(*value)))
MOTION_SETTER(mask_index, self->SetMaskIndex(rounded_float_of(*value)))
MOTION_SETTER(path_position, self->SetPathPosition(float_of(*value)))
MOTION_SETTER(path_positionprevious, self->SetPathPositionPrevious(float_of(*value)))
MOTION_SETTER(path_speed, self->PathRecord()->pathSpeed = float_of(*value))
MOTION_SETTER(path_scale, self->PathRecord()->pathScale = float_of(*value))
MOTION_SETTER(path_orientation, self->PathRecord()->pathOrientation = float_of(*value))
MOTION_SETTER(path_endaction, self->PathRecord()->pathEndAction = rounded_float_of(*value))
MOTION_SETTER(timeline_index, self->PathRecord()->timelineIndex = rounded_float_of(*value))
MOTION_SETTER(timeline_position, self->PathRecord()->timelinePosition = float_of(*value))
MOTION_SETTER(timeline_speed, self->PathRecord()->timelineSpeed = float_of(*value))
MOTION_SETTER(timeline_running, self->flags = at_least_one(*value) ? (self->flags | FLAG_TIMELINE_RUNNING)
                                                                    : (self->flags & ~FLAG_TIMELINE_RUNNING))
MOTION_SETTER(timeline_loop, self->flags = at_least_one(*value) ? (self->flags | FLAG_TIMELINE_LOOP)
                                                                 : (self->flags & ~FLAG_TIMELINE_LOOP))

#undef MOTION_SETTER

// The drawing order follows from the list of changed depths between phases.
bool set_depth(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("depth");
    const float depth = float_of(*value);
    if (depth == self->depth) return true;
    self->depth = depth;
    std::vector<CInstance*>& changed = GetInstanceWorld().depthChangeList;
    if (std::find(changed.begin(), changed.end(), self) == changed.end()) changed.push_back(self);
    return true;
}

bool get_image_single(CInstance* self, int32_t, RValue* result) {
    FreeValue(result);
    *result = MakeReal(self == nullptr ? 0.0 : (self->imageSpeed != 0 ? -1.0 : self->imageIndex));
    return true;
}

// A negative number sets the animation going; any other shows that image.
bool set_image_single(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("image_single");
    const double n = number_of(*value);
    if (n < 0) {
        self->imageSpeed = 1.0f;
        return true;
    }
    self->imageIndex = static_cast<float>(n);
    self->imageSpeed = 0.0f;
    return true;
}
