#include "engine/Files/Function/Function_Instance.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Targets.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_Iterator.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Room.h"

#include <limits>
#include <vector>

namespace {

constexpr double NO_INSTANCE = TARGET_NOONE;

void set_real(RValue& result, double d) { result = MakeReal(d); }

// The first instance of the target that no query skips, or the n-th.
CInstance* nth_instance(CInstance* self, CInstance* other, int32_t target, int32_t n) {
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it)) {
        if (inst->IsExcluded()) continue;
        if (n-- == 0) return inst;
    }
    return nullptr;
}

int32_t count_instances(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        const CInstance* inst = target == TARGET_SELF ? self : other;
        return inst != nullptr && !inst->IsExcluded() ? 1 : 0;
    }
    if (!HasCurrentRoom()) return 0;
    int32_t count = 0;
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it))
        if (!inst->IsExcluded()) ++count;
    return count;
}

// The struct of the fifth argument, when there is one.
bool read_variables_struct(int argc, const RValue* args, ZBObjectBase** out) {
    *out = nullptr;
    if (argc < 5) return true;
    if (KindOf(args[4]) != VALUE_OBJECT) {
        ReportRuntimeErrorText("argument 5 needs to be a struct");
        return false;
    }
    *out = args[4].obj;
    return true;
}

}  // namespace

// [SECTION] Finding and counting

void F_instance_find(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t target = ArgInt32(args, 0);
    const int32_t n = ArgInt32(args, 1);
    const CInstance* inst = n >= 0 ? nth_instance(self, other, target, n) : nullptr;
    set_real(result, inst != nullptr ? inst->id : NO_INSTANCE);
}

bool InstanceExistsDirect(CInstance* self, CInstance* other, int32_t target) {
    return nth_instance(self, other, target, 0) != nullptr;
}

void F_instance_exists(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    set_real(result, InstanceExistsDirect(self, other, ArgInt32(args, 0)) ? 1 : 0);
}

void F_instance_number(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    set_real(result, count_instances(self, other, ArgInt32(args, 0)));
}

int32_t ActiveInstanceCount() {
    if (!HasCurrentRoom()) return 0;
    int32_t count = 0;
    for (const CInstance* inst : GetInstanceWorld().active)
        if (!inst->IsExcluded()) ++count;
    return count;
}

int32_t ActiveInstanceId(int32_t i) {
    if (!HasCurrentRoom() || i < 0) return TARGET_NOONE;
    for (const CInstance* inst : GetInstanceWorld().active) {
        if (inst->IsExcluded()) continue;
        if (i-- == 0) return inst->id;
    }
    return TARGET_NOONE;
}

void F_instance_id_get(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, ActiveInstanceId(ArgInt32(args, 0)));
}

// [SECTION] Creating and changing

void F_instance_create_depth(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const float depth = ArgFloat(args, 2);
    const int32_t object = ArgInt32(args, 3);
    ZBObjectBase* variables = nullptr;
    if (!read_variables_struct(argc, args, &variables)) return;
    const CInstance* inst = CreateInstance(object, x, y, depth, self, variables);
    set_real(result, inst != nullptr ? inst->id : -1);
}

void F_instance_create_layer(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t object = ArgInt32(args, 3);
    ZBObjectBase* variables = nullptr;
    if (!read_variables_struct(argc, args, &variables)) return;
    const CInstance* inst =
        KindOf(args[2]) == VALUE_STRING
            ? CreateInstanceOnLayerName(object, x, y, ArgString(args, 2), self, variables)
            : CreateInstanceOnLayerId(object, x, y, ArgInt32(args, 2), self, variables);
    set_real(result, inst != nullptr ? inst->id : NO_INSTANCE);
}

void F_instance_change(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const int32_t object = ArgInt32(args, 0);
    const bool performEvents = ArgBool(args, 1);
    ChangeInstanceObject(self, object, performEvents);
}

void F_instance_copy(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const bool performEvents = ArgBool(args, 0);
    const CInstance* copy = CopyInstance(self, performEvents);
    set_real(result, copy != nullptr ? copy->id : -1);
}

// [SECTION] Destroying

void DestroyInstances(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent) {
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it)) {
        if ((inst->flags & (INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED)) != 0) continue;
        if (runDestroyEvent) {
            inst->DestroyWithEvent();
            continue;
        }
        PerformInstanceEvent(inst, inst, EVENT_CLEAN_UP, 0);
        inst->flags |= INSTANCE_FLAG_DESTROYED;
        ++g_DestroyedInstanceCount;
    }
}

void InstanceDestroyDirect(CInstance* self, CInstance* other, int32_t argc, const RValue* args) {
    const int32_t target = argc > 0 ? ValueToInt32(args[0]) : TARGET_SELF;
    const bool runDestroyEvent = argc > 1 ? ValueToBool(args[1]) : true;
    DestroyInstances(self, other, target, runDestroyEvent);
}

void F_instance_destroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int32_t target = argc > 0 ? ArgInt32(args, 0) : TARGET_SELF;
    const bool runDestroyEvent = argc > 1 ? ArgBool(args, 1) : true;
    DestroyInstances(self, other, target, runDestroyEvent);
}

// [SECTION] Activation

void F_instance_deactivate_object(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t target = ArgInt32(args, 0);
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it))
        if (!inst->IsExcluded()) inst->Deactivate();
}

void F_instance_activate_object(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t target = ArgInt32(args, 0);
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, true);
    for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it))
        if (!inst->IsGone() && (inst->flags & INSTANCE_FLAG_DEACTIVATED) != 0) inst->Activate();
}

namespace {

// Instances that queries see; deactivated ones when asked for.
std::vector<CInstance*> active_snapshot() {
    std::vector<CInstance*> out;
    if (!HasCurrentRoom()) return out;
    for (CInstance* inst : GetInstanceWorld().active)
        if (!inst->IsExcluded()) out.push_back(inst);
    return out;
}

std::vector<CInstance*> deactivated_snapshot() {
    std::vector<CInstance*> out;
    if (!HasCurrentRoom()) return out;
    const InstanceWorld& world = GetInstanceWorld();
    for (const std::vector<CInstance*>* list : {&world.active, &world.inactive})
        for (CInstance* inst : *list)
            if (!inst->IsGone() && (inst->flags & INSTANCE_FLAG_DEACTIVATED) != 0) out.push_back(inst);
    return out;
}

// Squared distance to each instance's position, in single precision; the
// first strictly better one wins.
double pick_by_distance(CInstance* self, CInstance* other, const RValue* args, bool nearest) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t target = ArgInt32(args, 2);
    if (target >= 100000 || !HasCurrentRoom()) return NO_INSTANCE;
    float best = nearest ? std::numeric_limits<float>::max() : -1.0f;
    const CInstance* found = nullptr;
    const auto consider = [&](const CInstance* inst) {
        if (inst->IsExcluded()) return;
        const float dx = inst->x - x;
        const float dy = inst->y - y;
        const float d = dx * dx + dy * dy;
        if (nearest ? d < best : d > best) {
            best = d;
            found = inst;
        }
    };
    if (target == TARGET_ALL) {
        for (const CInstance* inst : GetInstanceWorld().active) consider(inst);
    } else {
        InstanceIterator it;
        InstanceIteratorInit(&it, target, self, other, false);
        for (CInstance* inst; (inst = InstanceIteratorCurrent(&it)) != nullptr; InstanceIteratorNext(&it))
            consider(inst);
    }
    return found != nullptr ? found->id : NO_INSTANCE;
}

}  // namespace

void F_instance_nearest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    set_real(result, pick_by_distance(self, other, args, true));
}

void F_instance_furthest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    set_real(result, pick_by_distance(self, other, args, false));
}

void F_instance_deactivate_all(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const bool notMe = ArgBool(args, 0);
    for (CInstance* inst : active_snapshot()) inst->Deactivate();
    if (notMe && self != nullptr && !self->IsGone()) self->Activate();
}

void F_instance_activate_all(RValue&, CInstance*, CInstance*, int, RValue*) {
    for (CInstance* inst : deactivated_snapshot()) inst->Activate();
}

namespace {

struct Region {
    float x1, y1, x2, y2;
};

Region read_region(const RValue* args) {
    const float left = ArgFloat(args, 0);
    const float top = ArgFloat(args, 1);
    return {left, top, left + ArgFloat(args, 2), top + ArgFloat(args, 3)};
}

// Strict comparisons: a box that touches the region's edge is inside.
bool box_outside(CInstance* inst, const Region& r) {
    if ((inst->flags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->ComputeBoundingBox(true);
    return inst->bboxTop > r.y2 || r.y1 > inst->bboxBottom || inst->bboxLeft > r.x2 || r.x1 > inst->bboxRight;
}

bool position_outside(const CInstance* inst, const Region& r) {
    return inst->y > r.y2 || r.y1 > inst->y || inst->x > r.x2 || inst->x < r.x1;
}

}  // namespace

void F_instance_deactivate_region(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const Region region = read_region(args);
    const bool inside = ArgBool(args, 4);
    const bool notMe = ArgBool(args, 5);
    if (!HasCurrentRoom()) return;
    const InstanceWorld& world = GetInstanceWorld();
    std::vector<CInstance*> candidates;
    for (CInstance* inst : world.active)
        if (!inst->IsExcluded()) candidates.push_back(inst);
    // Instances re-activated this step still sit in the inactive list.
    if (!world.activationChangeList.empty())
        for (CInstance* inst : world.inactive)
            if (!inst->IsExcluded()) candidates.push_back(inst);
    for (CInstance* inst : candidates)
        if (box_outside(inst, region) != inside) inst->Deactivate();
    if (notMe && self != nullptr && self->objectKind == OBJECT_KIND_INSTANCE && !self->IsGone() &&
        (self->flags & INSTANCE_FLAG_DEACTIVATED) != 0)
        self->Activate();
}

void F_instance_activate_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const Region region = read_region(args);
    const bool inside = ArgBool(args, 4);
    for (CInstance* inst : deactivated_snapshot()) {
        const bool hasShape = SpriteExists(inst->spriteIndex) || SpriteExists(inst->maskIndex);
        const bool outside = hasShape ? box_outside(inst, region) : position_outside(inst, region);
        if (outside != inside) inst->Activate();
    }
}

void RegisterInstanceBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"instance_find", F_instance_find, 2},
        {"instance_exists", F_instance_exists, 1},
        {"instance_number", F_instance_number, 1},
        {"instance_position", F_instance_position, 3},
        {"instance_position_list", F_instance_position_list, 4},
        {"instance_nearest", F_instance_nearest, 3},
        {"instance_furthest", F_instance_furthest, 3},
        {"instance_place", F_instance_place, 3},
        {"instance_place_list", F_instance_place_list, 5},
        {"instance_create_depth", F_instance_create_depth, 4},
        {"instance_create_layer", F_instance_create_layer, 4},
        {"instance_copy", F_instance_copy, 1},
        {"instance_change", F_instance_change, 2},
        {"instance_destroy", F_instance_destroy, -1},
        {"position_destroy", F_position_destroy, 2},
        {"position_change", F_position_change, 4},
        {"instance_id_get", F_instance_id_get, 1},
        {"instance_deactivate_all", F_instance_deactivate_all, 1},
        {"instance_deactivate_object", F_instance_deactivate_object, 1},
        {"instance_activate_all", F_instance_activate_all, 0},
        {"instance_activate_object", F_instance_activate_object, 1},
        {"instance_deactivate_region", F_instance_deactivate_region, 6},
        {"instance_activate_region", F_instance_activate_region, 5},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INSTANCE_AREA(RegisterInstanceBuiltins);
