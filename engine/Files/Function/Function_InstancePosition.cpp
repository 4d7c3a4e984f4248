// Instance queries by shape: which instances contain a point, which ones
// self would meet at another position, and the destroy and change walks
// over the instances at a point. The room's lists are walked in order, so
// the first instance found is the first in list order.
#include "engine/Files/Function/Function_Instance.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Targets.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsList.h"

#include <algorithm>
#include <vector>

namespace {

bool is_instance(const CInstance* inst) { return inst != nullptr && inst->objectKind == OBJECT_KIND_INSTANCE; }

}  // namespace

std::vector<CInstance*> TargetInstances(CInstance* self, CInstance* other, int32_t target) {
    if (!HasCurrentRoom()) return {};
    if (target == TARGET_ALL) return GetInstanceWorld().active;
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = target == TARGET_SELF ? self : other;
        return is_instance(inst) ? std::vector<CInstance*>{inst} : std::vector<CInstance*>{};
    }
    if (target >= 100000) {
        CInstance* inst = GetInstanceById(target);
        return inst != nullptr ? std::vector<CInstance*>{inst} : std::vector<CInstance*>{};
    }
    if (target >= 0) return ObjectInstancesWithDescendants(target);
    return {};
}

// Non-excluded instances of the target whose shape holds the point, per
// pixel where the mask is precise; only the first unless all are wanted.
std::vector<CInstance*> InstancesAtPosition(CInstance* self, CInstance* other, float x, float y, int32_t target,
                                            bool all) {
    std::vector<CInstance*> found;
    for (CInstance* inst : TargetInstances(self, other, target)) {
        if (inst->IsExcluded() || !is_instance(inst) || !inst->CollidesWithPoint(x, y, true)) continue;
        found.push_back(inst);
        if (!all) break;
    }
    return found;
}

// Self moves to (x, y) for the test and comes back with its box as it was,
// so the collision tree never sees the trial position.
std::vector<CInstance*> InstancesAtPlace(CInstance* self, CInstance* other, float x, float y, int32_t target,
                                         bool all, bool solidOnly) {
    const float oldX = self->x, oldY = self->y;
    const float box[4] = {self->bboxLeft, self->bboxTop, self->bboxRight, self->bboxBottom};
    const uint32_t boxFlags = self->flags & (INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
    self->SetPosition(x, y);
    self->ComputeBoundingBox(false);
    std::vector<CInstance*> found;
    for (CInstance* inst : TargetInstances(self, other, target)) {
        if (inst == self || inst->IsExcluded() || !is_instance(inst)) continue;
        if (solidOnly && (inst->flags & INSTANCE_FLAG_SOLID) == 0) continue;
        if (!inst->CollidesWithInstance(self, true)) continue;
        found.push_back(inst);
        if (!all) break;
    }
    self->x = oldX;
    self->y = oldY;
    self->bboxLeft = box[0], self->bboxTop = box[1], self->bboxRight = box[2], self->bboxBottom = box[3];
    self->flags = (self->flags & ~(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE)) | boxFlags;
    return found;
}

namespace {

double first_id(const std::vector<CInstance*>& found) { return found.empty() ? TARGET_NOONE : found.front()->id; }

void set_real(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

}  // namespace

int32_t ListFoundInstances(std::vector<CInstance*> found, CDS_List* destination, float x, float y, bool ordered) {
    if (ordered) {
        const auto distance = [x, y](const CInstance* inst) {
            const float dx = inst->x - x;
            const float dy = inst->y - y;
            return dx * dx + dy * dy;
        };
        std::sort(found.begin(), found.end(),
                  [&](const CInstance* a, const CInstance* b) { return distance(a) < distance(b); });
    }
    for (const CInstance* inst : found) {
        const RValue id = MakeReal(inst->id);
        destination->Add(&id);
    }
    return static_cast<int32_t>(found.size());
}

void F_instance_position(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t target = ArgInt32(args, 2);
    set_real(result, first_id(InstancesAtPosition(self, other, x, y, target, false)));
}

// Declared with four arguments; the order flag is a fifth one when given.
void F_instance_position_list(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t target = ArgInt32(args, 2);
    CDS_List* list = DsArgument(DsListAt, args, 3);
    if (list == nullptr) return;
    const bool ordered = argc > 4 && ArgBool(args, 4);
    set_real(result, ListFoundInstances(InstancesAtPosition(self, other, x, y, target, true), list, x, y, ordered));
}

void F_instance_place(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t target = ArgInt32(args, 2);
    set_real(result, TARGET_NOONE);
    if (!is_instance(self)) {
        ReportRuntimeErrorText("current self is not an instance");
        return;
    }
    set_real(result, first_id(InstancesAtPlace(self, other, x, y, target, false, false)));
}

void F_instance_place_list(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t target = ArgInt32(args, 2);
    CDS_List* list = DsArgument(DsListAt, args, 3);
    if (list == nullptr) return;
    const bool ordered = argc > 4 && ArgBool(args, 4);
    if (!is_instance(self)) {
        set_real(result, TARGET_NOONE);
        ReportRuntimeErrorText("current self is not an instance");
        return;
    }
    set_real(result, ListFoundInstances(InstancesAtPlace(self, other, x, y, target, true, false), list, x, y, ordered));
}

// The walks below run events, so they go over a copy of the instances found.
void F_position_destroy(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    for (CInstance* inst : InstancesAtPosition(self, other, x, y, TARGET_ALL, true)) inst->DestroyWithEvent();
}

void F_position_change(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0);
    const float y = ArgFloat(args, 1);
    const int32_t object = ArgInt32(args, 2);
    const bool performEvents = ArgBool(args, 3);
    if (!ObjectExists(object)) {
        ReportRuntimeError("Asking to change into non-existing object: %d", object);
        return;
    }
    for (CInstance* inst : InstancesAtPosition(self, other, x, y, TARGET_ALL, true))
        if (inst->objectIndex != object) ChangeInstanceObject(inst, object, performEvents);
}
