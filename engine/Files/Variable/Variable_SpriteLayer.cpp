// The instance variables over sprites and layers: the sprite an instance
// shows, what that sprite measures at the instance's scale, and the layer
// the instance is on.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Room.h"

#include <cmath>

namespace {

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

const CSprite* sprite_of(const CInstance* self) { return self != nullptr ? GetSprite(self->spriteIndex) : nullptr; }

CRoom* current_room() { return HasCurrentRoom() ? CurrentRoom() : nullptr; }

}  // namespace

// [SECTION] Sprite

void SetInstanceSprite(CInstance* inst, int32_t index) {
    if (inst->spriteIndex == index) return;
    inst->knownFrameCount = -1.0f;
    inst->spriteIndex = index;
    const CSprite* sprite = GetSprite(index);
    const int32_t frames = sprite != nullptr ? sprite->GetFrameCount() : 0;
    if (static_cast<int64_t>(inst->imageIndex) >= frames) inst->imageIndex = 0;
    inst->flags |= INSTANCE_FLAG_BBOX_DIRTY;
}

bool set_sprite_index(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("sprite_index");
    SetInstanceSprite(self, ValueToInt32(*value));
    return true;
}

bool get_image_number(CInstance* self, int32_t, RValue* result) {
    const CSprite* sprite = sprite_of(self);
    return put_real(result, sprite != nullptr ? sprite->GetFrameCount() : 0);
}

bool get_sprite_width(CInstance* self, int32_t, RValue* result) {
    const CSprite* sprite = sprite_of(self);
    return put_real(result, sprite != nullptr ? sprite->GetWidth() * self->imageXScale : 0);
}

bool get_sprite_height(CInstance* self, int32_t, RValue* result) {
    const CSprite* sprite = sprite_of(self);
    return put_real(result, sprite != nullptr ? sprite->GetHeight() * self->imageYScale : 0);
}

bool get_sprite_xoffset(CInstance* self, int32_t, RValue* result) {
    const CSprite* sprite = sprite_of(self);
    return put_real(result, sprite != nullptr ? sprite->GetXOrigin() * self->imageXScale : 0);
}

bool get_sprite_yoffset(CInstance* self, int32_t, RValue* result) {
    const CSprite* sprite = sprite_of(self);
    return put_real(result, sprite != nullptr ? sprite->GetYOrigin() * self->imageYScale : 0);
}

bool get_in_collision_tree(CInstance* self, int32_t, RValue* result) {
    return put_real(result, self != nullptr && (self->flags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0 ? 1 : 0);
}

// [SECTION] Layer

bool get_layer(CInstance* self, int32_t, RValue* result) {
    if (self == nullptr || (self->flags & INSTANCE_FLAG_ON_LAYER) == 0) return put_real(result, -1);
    CRoom* room = current_room();
    const CLayer* layer = room != nullptr ? room->layers.Find(self->layerId) : nullptr;
    return put_real(result, layer != nullptr ? layer->id : -1);
}

// Without a current room the instance ends on no layer, the id kept.
bool set_layer(CInstance* self, int32_t, RValue* value) {
    if (self == nullptr) return ReportVariableUnavailable("layer");
    CRoom* room = current_room();
    if (room != nullptr) {
        room->RemoveInstanceFromLayer(self);
    } else {
        self->layerId = -1;
        self->flags &= ~INSTANCE_FLAG_ON_LAYER;
    }
    const double d = KindOf(*value) == VALUE_REAL ? value->real : ValueToReal(*value);
    self->layerId = static_cast<int32_t>(std::trunc(d));
    if (room != nullptr)
        if (CLayer* layer = room->layers.Find(self->layerId)) room->AddInstanceToLayer(self, *layer);
    return true;
}
