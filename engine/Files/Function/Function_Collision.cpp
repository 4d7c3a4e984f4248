// The collision and placement built-ins over instance shapes, the motion
// built-ins of the calling instance, and the pure geometric tests that the
// user interface's hit tests use.
//
// [SECTION] Collision queries
// [SECTION] Placement
// [SECTION] Distances and motion
// [SECTION] Geometric tests
#include "engine/Files/Function/Function_Collision.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Targets.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_Instance.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool is_instance(const CInstance* inst) { return inst != nullptr && inst->objectKind == OBJECT_KIND_INSTANCE; }

void set_real(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

void refresh(CInstance* inst) {
    if ((inst->flags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->ComputeBoundingBox(true);
}

// Target instances that meet the shape, skipping self with notme.
template <class Meets>
std::vector<CInstance*> colliding(CInstance* self, CInstance* other, int32_t target, bool notMe, bool all,
                                  Meets meets) {
    std::vector<CInstance*> found;
    for (CInstance* inst : TargetInstances(self, other, target)) {
        if (inst->IsExcluded() || !is_instance(inst) || (notMe && inst == self) || !meets(inst)) continue;
        found.push_back(inst);
        if (!all) break;
    }
    return found;
}

double first_id(const std::vector<CInstance*>& found) { return found.empty() ? TARGET_NOONE : found.front()->id; }

// A self that is not an instance cannot be placed anywhere.
bool self_is_instance(CInstance* self) {
    if (is_instance(self)) return true;
    ReportRuntimeErrorText("current self is not an instance");
    return false;
}

}  // namespace

// [SECTION] Collision queries

void F_collision_point(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    const bool precise = ArgBool(args, 3);
    set_real(result, first_id(colliding(self, other, ArgInt32(args, 2), ArgBool(args, 4), false,
                                        [&](CInstance* i) { return i->CollidesWithPoint(x, y, precise); })));
}

void F_collision_point_list(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    const bool precise = ArgBool(args, 3);
    CDS_List* list = DsArgument(DsListAt, args, 5);
    if (list == nullptr) return;
    const auto found = colliding(self, other, ArgInt32(args, 2), ArgBool(args, 4), true,
                                 [&](CInstance* i) { return i->CollidesWithPoint(x, y, precise); });
    set_real(result, ListFoundInstances(found, list, x, y, ArgBool(args, 6)));
}

void F_collision_rectangle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x1 = ArgFloat(args, 0), y1 = ArgFloat(args, 1), x2 = ArgFloat(args, 2), y2 = ArgFloat(args, 3);
    const bool precise = ArgBool(args, 5);
    set_real(result,
             first_id(colliding(self, other, ArgInt32(args, 4), ArgBool(args, 6), false,
                                [&](CInstance* i) { return i->CollidesWithRectangle(x1, y1, x2, y2, precise); })));
}

void F_collision_rectangle_list(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x1 = ArgFloat(args, 0), y1 = ArgFloat(args, 1), x2 = ArgFloat(args, 2), y2 = ArgFloat(args, 3);
    const bool precise = ArgBool(args, 5);
    CDS_List* list = DsArgument(DsListAt, args, 7);
    if (list == nullptr) return;
    const auto found = colliding(self, other, ArgInt32(args, 4), ArgBool(args, 6), true,
                                 [&](CInstance* i) { return i->CollidesWithRectangle(x1, y1, x2, y2, precise); });
    set_real(result, ListFoundInstances(found, list, (x1 + x2) / 2, (y1 + y2) / 2, ArgBool(args, 8)));
}

// [SECTION] Placement

void F_place_free(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    set_real(result, 1);
    if (!self_is_instance(self)) return;
    set_real(result, InstancesAtPlace(self, other, x, y, TARGET_ALL, false, true).empty() ? 1 : 0);
}

// The object is all unless exactly three arguments are given.
void F_place_empty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    const int32_t target = argc == 3 ? ArgInt32(args, 2) : TARGET_ALL;
    set_real(result, 1);
    if (!HasCurrentRoom() || !self_is_instance(self)) return;
    set_real(result, InstancesAtPlace(self, other, x, y, target, false, false).empty() ? 1 : 0);
}

void F_place_meeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    int32_t target = ArgInt32(args, 2);
    set_real(result, 0);
    if (target == TARGET_SELF) target = self != nullptr ? self->id : TARGET_NOONE;
    if (target == TARGET_OTHER) target = other != nullptr ? other->id : TARGET_NOONE;
    if (target == TARGET_NOONE || !self_is_instance(self)) return;
    set_real(result, InstancesAtPlace(self, other, x, y, target, false, false).empty() ? 0 : 1);
}

void F_position_empty(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    set_real(result, InstancesAtPosition(self, other, x, y, TARGET_ALL, false).empty() ? 1 : 0);
}

void F_position_meeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    int32_t target = ArgInt32(args, 2);
    if (target == TARGET_SELF) target = self != nullptr ? self->id : TARGET_NOONE;
    if (target == TARGET_OTHER) target = other != nullptr ? other->id : TARGET_NOONE;
    FreeValue(&result);
    result = MakeBool(!InstancesAtPosition(self, other, x, y, target, false).empty());
}

// [SECTION] Distances and motion

void F_distance_to_point(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0), y = ArgReal(args, 1);
    if (!is_instance(self)) return;
    refresh(self);
    const double dx = x < self->bboxLeft ? x - self->bboxLeft : (x > self->bboxRight ? x - self->bboxRight : 0);
    const double dy = y < self->bboxTop ? y - self->bboxTop : (y > self->bboxBottom ? y - self->bboxBottom : 0);
    set_real(result, std::sqrt(dx * dx + dy * dy));
}

void F_distance_to_object(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t target = ArgInt32(args, 0);
    float best = 1000000.0f;
    if (is_instance(self)) {
        for (CInstance* inst : TargetInstances(self, other, target)) {
            if (inst == self || inst->IsExcluded() || !is_instance(inst)) continue;
            refresh(self);
            refresh(inst);
            const float h = std::trunc(
                std::max({0.0f, inst->bboxLeft - self->bboxRight, self->bboxLeft - inst->bboxRight}));
            const float v = std::trunc(
                std::max({0.0f, inst->bboxTop - self->bboxBottom, self->bboxTop - inst->bboxBottom}));
            best = std::min(best, std::sqrt(h * h + v * v));
        }
    }
    set_real(result, best);
}

void F_motion_set(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const float direction = ArgFloat(args, 0), speed = ArgFloat(args, 1);
    if (!is_instance(self)) return;
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

void F_motion_add(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const float direction = ArgFloat(args, 0), speed = ArgFloat(args, 1);
    if (is_instance(self)) self->MotionAdd(direction, speed);
}

// [SECTION] Geometric tests

bool PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float e1x = x2 - x1, e1y = y2 - y1, e2x = x3 - x1, e2y = y3 - y1;
    const float qx = px - x1, qy = py - y1;
    const float d11 = e1x * e1x + e1y * e1y, d12 = e1x * e2x + e1y * e2y, d22 = e2x * e2x + e2y * e2y;
    const float dq1 = qx * e1x + qy * e1y, dq2 = qx * e2x + qy * e2y;
    const float det = d11 * d22 - d12 * d12;
    if (det == 0) return false;
    const float inv = 1.0f / det;
    const float u = (d11 * dq2 - d12 * dq1) * inv;
    const float v = (d22 * dq1 - d12 * dq2) * inv;
    return u >= 0 && v >= 0 && u + v < 1;
}

namespace {

bool in_rect(float px, float py, float x1, float y1, float x2, float y2) {
    return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

// The interval of the points projected on (ax, ay).
void project(const float* xs, const float* ys, int count, float ax, float ay, float* lo, float* hi) {
    *lo = *hi = xs[0] * ax + ys[0] * ay;
    for (int i = 1; i < count; ++i) {
        const float d = xs[i] * ax + ys[i] * ay;
        *lo = std::min(*lo, d);
        *hi = std::max(*hi, d);
    }
}

}  // namespace

void F_point_in_rectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, in_rect(ArgFloat(args, 0), ArgFloat(args, 1), ArgFloat(args, 2), ArgFloat(args, 3),
                             ArgFloat(args, 4), ArgFloat(args, 5))
                         ? 1
                         : 0);
}

void F_point_in_triangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, PointInTriangle(ArgFloat(args, 0), ArgFloat(args, 1), ArgFloat(args, 2), ArgFloat(args, 3),
                                     ArgFloat(args, 4), ArgFloat(args, 5), ArgFloat(args, 6), ArgFloat(args, 7))
                         ? 1
                         : 0);
}

void F_point_in_circle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float dx = ArgFloat(args, 0) - ArgFloat(args, 2), dy = ArgFloat(args, 1) - ArgFloat(args, 3);
    set_real(result, std::sqrt(dx * dx + dy * dy) <= ArgFloat(args, 4) ? 1 : 0);
}

void F_rectangle_in_rectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    float s[4], d[4];
    for (int i = 0; i < 4; ++i) s[i] = ArgFloat(args, i), d[i] = ArgFloat(args, 4 + i);
    for (float* r : {s, d}) {
        if (r[0] > r[2]) std::swap(r[0], r[2]);
        if (r[1] > r[3]) std::swap(r[1], r[3]);
    }
    const auto corners_in = [](const float* a, const float* b) {
        int n = 0;
        for (float cx : {a[0], a[2]})
            for (float cy : {a[1], a[3]}) n += in_rect(cx, cy, b[0], b[1], b[2], b[3]) ? 1 : 0;
        return n;
    };
    const int inside = corners_in(s, d);
    if (inside == 4) return set_real(result, 1);
    bool some = inside > 0 || corners_in(d, s) > 0;
    // Crossings: an edge x of one rectangle with an edge y of the other.
    for (const auto& [a, b] : {std::pair{s, d}, std::pair{d, s}})
        for (float cx : {a[0], a[2]})
            for (float cy : {b[1], b[3]})
                some = some || (in_rect(cx, cy, s[0], s[1], s[2], s[3]) && in_rect(cx, cy, d[0], d[1], d[2], d[3]));
    set_real(result, some ? 2 : 0);
}

void F_rectangle_in_circle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float sx1 = ArgFloat(args, 0), sy1 = ArgFloat(args, 1), sx2 = ArgFloat(args, 2), sy2 = ArgFloat(args, 3);
    const float cx = ArgFloat(args, 4), cy = ArgFloat(args, 5), r = ArgFloat(args, 6);
    const auto squared = [&](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy); };
    const float nx = std::min(sx2, std::max(sx1, cx)), ny = std::min(sy2, std::max(sy1, cy));
    if (squared(nx, ny) > r * r) return set_real(result, 0);
    const bool all = squared(sx1, sy1) <= r * r && squared(sx2, sy1) <= r * r && squared(sx2, sy2) <= r * r &&
                     squared(sx1, sy2) <= r * r;
    set_real(result, all ? 1 : 2);
}

void F_rectangle_in_triangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float sx1 = ArgFloat(args, 0), sy1 = ArgFloat(args, 1), sx2 = ArgFloat(args, 2), sy2 = ArgFloat(args, 3);
    const float tx[3] = {ArgFloat(args, 4), ArgFloat(args, 6), ArgFloat(args, 8)};
    const float ty[3] = {ArgFloat(args, 5), ArgFloat(args, 7), ArgFloat(args, 9)};
    const float rx[4] = {sx1, sx2, sx2, sx1};
    const float ry[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i)
        inside += PointInTriangle(rx[i], ry[i], tx[0], ty[0], tx[1], ty[1], tx[2], ty[2]) ? 1 : 0;
    if (inside == 4) return set_real(result, 1);
    if (inside > 0) return set_real(result, 2);
    const float axes[5][2] = {{0, 1},
                              {1, 0},
                              {ty[0] - ty[1], tx[1] - tx[0]},
                              {ty[1] - ty[2], tx[2] - tx[1]},
                              {ty[2] - ty[0], tx[0] - tx[2]}};
    for (const auto& axis : axes) {
        float tlo, thi, rlo, rhi;
        project(tx, ty, 3, axis[0], axis[1], &tlo, &thi);
        project(rx, ry, 4, axis[0], axis[1], &rlo, &rhi);
        // Touching counts as apart.
        if (tlo >= rhi || rlo >= thi) return set_real(result, 0);
    }
    set_real(result, 2);
}

void RegisterCollisionBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"place_free", F_place_free, 2},
        {"place_empty", F_place_empty, 2},
        {"place_meeting", F_place_meeting, 3},
        {"motion_set", F_motion_set, 2},
        {"motion_add", F_motion_add, 2},
        {"distance_to_point", F_distance_to_point, 2},
        {"distance_to_object", F_distance_to_object, 1},
        {"collision_point", F_collision_point, 5},
        {"collision_point_list", F_collision_point_list, 7},
        {"collision_rectangle", F_collision_rectangle, 7},
        {"collision_rectangle_list", F_collision_rectangle_list, 9},
        {"position_empty", F_position_empty, 2},
        {"position_meeting", F_position_meeting, 3},
        {"point_in_rectangle", F_point_in_rectangle, 6},
        {"point_in_triangle", F_point_in_triangle, 8},
        {"point_in_circle", F_point_in_circle, 5},
        {"rectangle_in_rectangle", F_rectangle_in_rectangle, 8},
        {"rectangle_in_triangle", F_rectangle_in_triangle, 10},
        {"rectangle_in_circle", F_rectangle_in_circle, 7},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea COLLISION_AREA(RegisterCollisionBuiltins);
