#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_Date.h"
#include "engine/Files/Function/Function_PlatformQueries.h"
#include "engine/Files/Run/Run_AsyncPump.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Platform/Platform_Window.h"
#include "host/clock.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

namespace {

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

constexpr uint32_t FLAG_TIMELINE_RUNNING = 1u << 11;
constexpr uint32_t FLAG_TIMELINE_LOOP = 1u << 12;
constexpr uint32_t FLAG_IN_SEQUENCE = 1u << 17;

// A path or time-line field of an instance that has no record yet reads
// as the record's first value.
const PathAndTimeLine& path_of(const CInstance* self) {
    static const PathAndTimeLine fresh;
    return self->pathRecord != nullptr ? *self->pathRecord : fresh;
}

void set_flag(CInstance* self, uint32_t bit, bool on) { self->flags = on ? (self->flags | bit) : (self->flags & ~bit); }

}  // namespace

// [SECTION] Neutral values

bool get_zero(CInstance*, int32_t, RValue* result) { return put_real(result, 0); }
bool get_minus_one(CInstance*, int32_t, RValue* result) { return put_real(result, -1); }
bool get_one(CInstance*, int32_t, RValue* result) { return put_real(result, 1); }
bool get_delta_time(CInstance*, int32_t, RValue* result) { return put_real(result, static_cast<double>(DeltaTime)); }
// The platform code of Linux: this build runs nowhere else.
bool get_os_type(CInstance*, int32_t, RValue* result) { return put_real(result, 6); }
bool get_os_version(CInstance*, int32_t, RValue* result) { return put_real(result, GetOsVersionNumber()); }
bool get_browser_width(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetMainWindowState().clientWidth);
}
bool get_browser_height(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetMainWindowState().clientHeight);
}
bool get_async_load(CInstance*, int32_t, RValue* result) { return put_real(result, AsyncEventMapIndex); }
bool get_nan(CInstance*, int32_t, RValue* result) {
    return put_real(result, std::numeric_limits<double>::quiet_NaN());
}
bool get_infinity(CInstance*, int32_t, RValue* result) {
    return put_real(result, std::numeric_limits<double>::infinity());
}

bool get_undefined(CInstance*, int32_t, RValue* result) {
    FreeValue(result);
    *result = MakeUndefined();
    return true;
}

bool get_empty_string(CInstance*, int32_t, RValue* result) {
    FreeValue(result);
    SetStringValue(result, "");
    return true;
}

bool get_pointer_null(CInstance*, int32_t, RValue* result) {
    FreeValue(result);
    *result = MakePtr(nullptr);
    return true;
}

bool get_pointer_invalid(CInstance*, int32_t, RValue* result) {
    FreeValue(result);
    *result = MakePtr(reinterpret_cast<void*>(~uintptr_t{0}));
    return true;
}

bool ReportVariableUnavailable(const char* name) {
    ReportRuntimeError("%s is not available yet", name);
    return false;
}

// [SECTION] Instance fields
// Without an instance (a global read on no self) every field reads 0.

// The box is brought up to date before it is read; without the exact-box
// option right and bottom read just inside the last pixel column and row.
CInstance* fresh_box(CInstance* self) {
    if ((self->flags & INSTANCE_FLAG_BBOX_DIRTY) != 0) self->ComputeBoundingBox(true);
    return self;
}
float inner_edge(float edge) { return OptionExactBBox ? edge : edge - 0.00001f; }

#define FIELD_GETTER(name, expr)                                       \
    bool get_##name(CInstance* self, int32_t, RValue* result) {        \
        if (self == nullptr) return put_real(result, 0);               \
        return put_real(result, static_cast<double>(expr));            \
    }

FIELD_GETTER(x, self->x)
FIELD_GETTER(y, self->y)
FIELD_GETTER(xprevious, self->xprevious)
FIELD_GETTER(yprevious, self->yprevious)
FIELD_GETTER(xstart, self->xstart)
FIELD_GETTER(ystart, self->ystart)
FIELD_GETTER(hspeed, self->hspeed)
FIELD_GETTER(vspeed, self->vspeed)
FIELD_GETTER(direction, self->direction)
FIELD_GETTER(speed, self->speed)
FIELD_GETTER(friction, self->friction)
FIELD_GETTER(gravity, self->gravity)
FIELD_GETTER(gravity_direction, self->gravityDirection)
FIELD_GETTER(object_index, self->objectIndex)
FIELD_GETTER(id, self->id)
FIELD_GETTER(solid, (self->flags & INSTANCE_FLAG_SOLID) != 0)
FIELD_GETTER(visible, (self->flags & INSTANCE_FLAG_VISIBLE) != 0)
FIELD_GETTER(managed, (self->flags & INSTANCE_FLAG_MANAGED) != 0)
FIELD_GETTER(persistent, (self->flags & INSTANCE_FLAG_PERSISTENT) != 0)
FIELD_GETTER(depth, self->depth)
FIELD_GETTER(bbox_left, fresh_box(self)->bboxLeft)
FIELD_GETTER(bbox_right, inner_edge(fresh_box(self)->bboxRight))
FIELD_GETTER(bbox_top, fresh_box(self)->bboxTop)
FIELD_GETTER(bbox_bottom, inner_edge(fresh_box(self)->bboxBottom))
FIELD_GETTER(sprite_index, self->spriteIndex)
FIELD_GETTER(image_index, self->imageIndex)
FIELD_GETTER(image_xscale, self->imageXScale)
FIELD_GETTER(image_yscale, self->imageYScale)
FIELD_GETTER(image_angle, self->imageAngle)
FIELD_GETTER(image_alpha, self->imageAlpha)
FIELD_GETTER(image_blend, self->imageBlend)
FIELD_GETTER(image_speed, self->imageSpeed)
FIELD_GETTER(mask_index, self->maskIndex)
FIELD_GETTER(path_index, path_of(self).pathIndex)
FIELD_GETTER(path_position, path_of(self).pathPosition)
FIELD_GETTER(path_positionprevious, path_of(self).pathPositionPrevious)
FIELD_GETTER(path_speed, path_of(self).pathSpeed)
FIELD_GETTER(path_scale, path_of(self).pathScale)
FIELD_GETTER(path_orientation, path_of(self).pathOrientation)
FIELD_GETTER(path_endaction, path_of(self).pathEndAction)
FIELD_GETTER(timeline_index, path_of(self).timelineIndex)
FIELD_GETTER(timeline_position, path_of(self).timelinePosition)
FIELD_GETTER(timeline_speed, path_of(self).timelineSpeed)
FIELD_GETTER(timeline_running, (self->flags & FLAG_TIMELINE_RUNNING) != 0)
FIELD_GETTER(timeline_loop, (self->flags & FLAG_TIMELINE_LOOP) != 0)
FIELD_GETTER(in_sequence, (self->flags & FLAG_IN_SEQUENCE) != 0)

#undef FIELD_GETTER

// Any index outside 0..11 (no index included) acts on alarm 0.
bool get_alarm(CInstance* self, int32_t index, RValue* result) {
    if (self == nullptr) return put_real(result, -1);
    return put_real(result, self->GetAlarm(index >= 0 && index < INSTANCE_ALARM_COUNT ? index : 0));
}

bool set_alarm(CInstance* self, int32_t index, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("alarm");
    self->SetAlarm(index >= 0 && index < INSTANCE_ALARM_COUNT ? index : 0, ValueToInt32(*value));
    return true;
}

// Plain fields; a change of what the bounding box depends on marks it dirty.
#define FIELD_SETTER(name, field, bbox)                                     \
    bool set_##name(CInstance* self, int32_t, RValue* value) {              \
        if (self == nullptr) return ReportVariableUnavailable(#name);       \
        const auto next = static_cast<float>(ValueToReal(*value));          \
        if (bbox && next != self->field) self->flags |= INSTANCE_FLAG_BBOX_DIRTY; \
        self->field = next;                                                 \
        return true;                                                        \
    }

FIELD_SETTER(x, x, true)
FIELD_SETTER(y, y, true)
FIELD_SETTER(xprevious, xprevious, false)
FIELD_SETTER(yprevious, yprevious, false)
FIELD_SETTER(xstart, xstart, false)
FIELD_SETTER(ystart, ystart, false)
FIELD_SETTER(friction, friction, false)
FIELD_SETTER(gravity, gravity, false)
FIELD_SETTER(gravity_direction, gravityDirection, false)
FIELD_SETTER(image_xscale, imageXScale, true)
FIELD_SETTER(image_yscale, imageYScale, true)
FIELD_SETTER(image_angle, imageAngle, true)
FIELD_SETTER(image_alpha, imageAlpha, false)
FIELD_SETTER(image_speed, imageSpeed, false)
FIELD_SETTER(image_index, imageIndex, false)

#undef FIELD_SETTER

bool set_image_blend(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("image_blend");
    // As an unsigned 32-bit argument: 0xFFFFFFFF as a number stays white.
    const RValue args[1] = {*value};
    self->imageBlend = ArgUInt32(args, 0);
    return true;
}

// The nonzero test: narrowed to single precision and rounded, so -1 sets
// the flag too.
bool nonzero(const RValue& v) {
    const double d = KindOf(v) == VALUE_REAL ? v.real : ValueToReal(v);
    return std::nearbyint(static_cast<float>(d)) != 0.0f;
}

#define FLAG_SETTER(name, bit)                                              \
    bool set_##name(CInstance* self, int32_t, RValue* value) {              \
        if (self == nullptr) return ReportVariableUnavailable(#name);       \
        set_flag(self, bit, nonzero(*value));                               \
        return true;                                                        \
    }

FLAG_SETTER(visible, INSTANCE_FLAG_VISIBLE)
FLAG_SETTER(persistent, INSTANCE_FLAG_PERSISTENT)

// A solid instance needs its box for the collision queries.
bool set_solid(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("solid");
    const bool solid = nonzero(*value);
    set_flag(self, INSTANCE_FLAG_SOLID, solid);
    if (solid) self->flags |= INSTANCE_FLAG_BBOX_DIRTY;
    return true;
}

#undef FLAG_SETTER

// [SECTION] Timing and date
// Each date part is read from its own look at the clock, in the zone the
// date built-ins use.

bool get_fps(CInstance*, int32_t, RValue* result) { return put_real(result, FramesPerSecond); }
bool get_fps_real(CInstance*, int32_t, RValue* result) { return put_real(result, RealFrameRate); }
bool get_current_time(CInstance*, int32_t, RValue* result) {
    return put_real(result, static_cast<double>(host::clock().now_us() / 1000));
}

#define DATE_PART_GETTER(name, expr)                             \
    bool get_##name(CInstance*, int32_t, RValue* result) {       \
        std::tm t{};                                             \
        GetCurrentDateTm(&t);                                    \
        return put_real(result, static_cast<double>(expr));      \
    }

DATE_PART_GETTER(current_year, t.tm_year + 1900)
DATE_PART_GETTER(current_month, t.tm_mon + 1)
DATE_PART_GETTER(current_day, t.tm_mday)
DATE_PART_GETTER(current_weekday, t.tm_wday)
DATE_PART_GETTER(current_hour, t.tm_hour)
DATE_PART_GETTER(current_minute, t.tm_min)
DATE_PART_GETTER(current_second, t.tm_sec)
