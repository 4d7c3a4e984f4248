// Global variables of the current room's backgrounds and views. Each takes
// an index 0..7 (any other index: 0); without a room they read -1 and
// writes change nothing.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Room/Room_Room.h"

#include <cmath>

namespace {

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

double number_of(const RValue& v) { return KindOf(v) == VALUE_REAL ? v.real : ValueToReal(v); }
int32_t rounded_of(const RValue& v) { return TruncateToInt32(std::nearbyint(number_of(v))); }
bool at_least_one(const RValue& v) { return std::nearbyint(number_of(v)) > 0.5; }

size_t slot_of(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count ? static_cast<size_t>(index) : 0;
}

RoomBackground* background_of(int32_t index) {
    CRoom* room = CurrentRoom();
    return room != nullptr ? &room->backgrounds[slot_of(index, room->backgrounds.size())] : nullptr;
}

RoomView* view_of(int32_t index) {
    CRoom* room = CurrentRoom();
    return room != nullptr ? &room->views[slot_of(index, room->views.size())] : nullptr;
}

template <class T>
double as_number(T v) {
    return static_cast<double>(v);
}
double as_number(bool v) { return v ? 1.0 : 0.0; }

}  // namespace

// Readers and writers by kind of conversion: a flag by the at-least-one
// test, a whole number rounded, a number stored as it is.
#define ROOM_FIELD(name, holder, field, convert, after)                                  \
    bool get_##name(CInstance*, int32_t index, RValue* result) {                         \
        const auto* h = holder(index);                                                   \
        return put_real(result, h != nullptr ? as_number(h->field) : -1.0);              \
    }                                                                                    \
    bool set_##name(CInstance*, int32_t index, RValue* value) {                          \
        if (auto* h = holder(index)) h->field = convert(*value);                         \
        after;                                                                           \
        return true;                                                                     \
    }

#define FLAG(v) at_least_one(v)
#define WHOLE(v) rounded_of(v)
#define NUMBER(v) static_cast<float>(number_of(v))
#define NOTHING static_cast<void>(0)
#define CULL InvalidateCullRect()

ROOM_FIELD(background_visible, background_of, visible, FLAG, NOTHING)
ROOM_FIELD(background_foreground, background_of, foreground, FLAG, NOTHING)
ROOM_FIELD(background_htiled, background_of, htiled, FLAG, NOTHING)
ROOM_FIELD(background_vtiled, background_of, vtiled, FLAG, NOTHING)
ROOM_FIELD(background_index, background_of, index, WHOLE, NOTHING)
ROOM_FIELD(background_blend, background_of, blend, WHOLE, NOTHING)
ROOM_FIELD(background_x, background_of, x, NUMBER, NOTHING)
ROOM_FIELD(background_y, background_of, y, NUMBER, NOTHING)
ROOM_FIELD(background_xscale, background_of, xscale, NUMBER, NOTHING)
ROOM_FIELD(background_yscale, background_of, yscale, NUMBER, NOTHING)
ROOM_FIELD(background_hspeed, background_of, hspeed, NUMBER, NOTHING)
ROOM_FIELD(background_vspeed, background_of, vspeed, NUMBER, NOTHING)
ROOM_FIELD(background_alpha, background_of, alpha, NUMBER, NOTHING)
ROOM_FIELD(view_visible, view_of, visible, FLAG, NOTHING)
ROOM_FIELD(view_xview, view_of, xview, NUMBER, CULL)
ROOM_FIELD(view_yview, view_of, yview, NUMBER, CULL)
ROOM_FIELD(view_wview, view_of, wview, NUMBER, CULL)
ROOM_FIELD(view_hview, view_of, hview, NUMBER, CULL)
ROOM_FIELD(view_angle, view_of, angle, NUMBER, CULL)
ROOM_FIELD(view_xport, view_of, xport, WHOLE, CULL)
ROOM_FIELD(view_yport, view_of, yport, WHOLE, CULL)
ROOM_FIELD(view_wport, view_of, wport, WHOLE, CULL)
ROOM_FIELD(view_hport, view_of, hport, WHOLE, CULL)
ROOM_FIELD(view_hborder, view_of, hborder, WHOLE, NOTHING)
ROOM_FIELD(view_vborder, view_of, vborder, WHOLE, NOTHING)
ROOM_FIELD(view_hspeed, view_of, hspeed, WHOLE, NOTHING)
ROOM_FIELD(view_vspeed, view_of, vspeed, WHOLE, NOTHING)
ROOM_FIELD(view_object, view_of, object, WHOLE, NOTHING)
ROOM_FIELD(view_surface_id, view_of, surfaceId, WHOLE, NOTHING)

#undef ROOM_FIELD
#undef FLAG
#undef WHOLE
#undef NUMBER
#undef NOTHING
#undef CULL

// The camera of a view reads 0 (no camera) without a room.
bool get_view_camera(CInstance*, int32_t index, RValue* result) {
    const RoomView* view = view_of(index);
    return put_real(result, view != nullptr ? view->camera : 0);
}
bool set_view_camera(CInstance*, int32_t index, RValue* value) {
    if (RoomView* view = view_of(index)) view->camera = rounded_of(*value);
    return true;
}

bool get_background_color(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? static_cast<double>(room->colour) : -1.0);
}
bool set_background_color(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->colour = static_cast<uint32_t>(rounded_of(*value));
    return true;
}
bool get_background_showcolor(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? (room->showColour ? 1 : 0) : -1);
}
bool set_background_showcolor(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->showColour = at_least_one(*value);
    return true;
}
bool get_application_surface(CInstance*, int32_t, RValue* result) {
    return put_real(result, GetApplicationSurface().texture);
}
// The view the room pass is drawing; 0 outside the pass.
bool get_view_current(CInstance*, int32_t, RValue* result) {
    return put_real(result, CurrentRoom() != nullptr ? GetRoomPassState().viewCurrent : -1);
}
bool get_view_enabled(CInstance*, int32_t, RValue* result) {
    const CRoom* room = CurrentRoom();
    return put_real(result, room != nullptr ? (room->viewsEnabled ? 1 : 0) : -1);
}
bool set_view_enabled(CInstance*, int32_t, RValue* value) {
    if (CRoom* room = CurrentRoom()) room->viewsEnabled = at_least_one(*value);
    return true;
}
