#include "engine/Files/Object/Object_Phases.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Files/Room/Room_Room.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t INSTANCE_FLAG_OUTSIDE_ROOM = 1u << 13;

bool skipped(const CInstance* inst, uint64_t stamp) {
    return (inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0 || inst->creationStep > stamp;
}

// Every eligible instance of every object having the event. Snapshots of
// the lists: events may create or destroy instances.
template <typename F>
void for_each_listed(int32_t type, int32_t subtype, uint64_t stamp, F&& body) {
    const ScratchIndexList objects(GetEventObjectList(type, subtype));
    for (int32_t index : objects) {
        const ObjectResource* object = ObjectTableGet(index);
        if (object == nullptr) continue;
        const ScratchInstanceList list(object->instances);
        for (CInstance* inst : list)
            if (!skipped(inst, stamp)) body(inst);
    }
}

bool has_shape(const CInstance* inst) { return inst->spriteIndex >= 0 || inst->maskIndex >= 0; }

constexpr int32_t OTHER_OUTSIDE_VIEW = 40, OTHER_BOUNDARY_VIEW = 50;

// A view's area in room coordinates: its corners in order around it and
// their whole-number bounds.
struct ViewArea {
    float x[4], y[4];
    float left, top, right, bottom;
    bool rotated;
};

ViewArea view_area(const RoomView& v) {
    ViewArea a{};
    const float xs[4] = {v.xview, v.xview + v.wview, v.xview + v.wview, v.xview};
    const float ys[4] = {v.yview, v.yview, v.yview + v.hview, v.yview + v.hview};
    a.rotated = v.angle > 0.0001f;
    const float cx = v.xview + v.wview / 2, cy = v.yview + v.hview / 2;
    const double turn = -static_cast<double>(v.angle) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
    for (int i = 0; i < 4; ++i) {
        if (a.rotated) {
            const float dx = xs[i] - cx, dy = ys[i] - cy;
            a.x[i] = cx + dx * c - dy * s;
            a.y[i] = cy + dx * s + dy * c;
        } else {
            a.x[i] = xs[i];
            a.y[i] = ys[i];
        }
    }
    a.left = std::floor(*std::min_element(a.x, a.x + 4));
    a.right = std::ceil(*std::max_element(a.x, a.x + 4));
    a.top = std::floor(*std::min_element(a.y, a.y + 4));
    a.bottom = std::ceil(*std::max_element(a.y, a.y + 4));
    return a;
}

struct Box {
    float left, top, right, bottom;
};

Box box_of(const CInstance* inst) {
    if (has_shape(inst)) return {inst->bboxLeft, inst->bboxTop, inst->bboxRight, inst->bboxBottom};
    return {inst->x, inst->y, inst->x, inst->y};
}

// Counts of the box's corners on the inner and the outer side of edge i.
void edge_sides(const ViewArea& a, int i, const Box& b, int* inner, int* outer) {
    const int j = (i + 1) % 4;
    const float ex = a.x[j] - a.x[i], ey = a.y[j] - a.y[i];
    auto side = [&](float px, float py) { return ex * (py - a.y[i]) - ey * (px - a.x[i]); };
    const float centre = side((a.x[0] + a.x[2]) / 2, (a.y[0] + a.y[2]) / 2);
    *inner = *outer = 0;
    for (const auto& [px, py] : {std::pair{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}}) {
        const float here = side(px, py);
        if (here * centre > 0) ++*inner;
        else if (here * centre < 0) ++*outer;
    }
}

bool overlaps_view(const ViewArea& a, const Box& b) {
    if (b.right < a.left || b.left > a.right || b.bottom < a.top || b.top > a.bottom) return false;
    if (!a.rotated) return true;
    for (int i = 0; i < 4; ++i) {
        int inner, outer;
        edge_sides(a, i, b, &inner, &outer);
        if (outer == 4) return false;  // separated by this edge
    }
    return true;
}

bool crosses_view_edge(const ViewArea& a, const Box& b) {
    if (!overlaps_view(a, b)) return false;
    if (!a.rotated) return !(b.left > a.left && b.right < a.right && b.top > a.top && b.bottom < a.bottom);
    for (int i = 0; i < 4; ++i) {
        int inner, outer;
        edge_sides(a, i, b, &inner, &outer);
        if (inner > 0 && outer > 0) return true;
    }
    return false;
}

void process_view_events(const CRoom& room) {
    for (int32_t j = 0; j < ROOM_VIEW_COUNT; ++j) {
        const RoomView& view = room.views[static_cast<size_t>(j)];
        if (!view.visible) continue;
        const ViewArea area = view_area(view);
        uint64_t stamp = TakeEventStamp();
        for_each_listed(EVENT_OTHER, OTHER_OUTSIDE_VIEW + j, stamp, [&area, j](CInstance* inst) {
            if (!overlaps_view(area, box_of(inst))) PerformInstanceEvent(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_VIEW + j);
        });
        stamp = TakeEventStamp();
        for_each_listed(EVENT_OTHER, OTHER_BOUNDARY_VIEW + j, stamp, [&area, j](CInstance* inst) {
            if (has_shape(inst) && crosses_view_edge(area, box_of(inst)))
                PerformInstanceEvent(inst, inst, EVENT_OTHER, OTHER_BOUNDARY_VIEW + j);
        });
    }
}

}  // namespace

void PerformStepEvents(int32_t subtype) {
    const uint64_t stamp = TakeEventStamp();
    for_each_listed(EVENT_STEP, subtype, stamp,
                    [subtype](CInstance* inst) { PerformInstanceEvent(inst, inst, EVENT_STEP, subtype); });
}

void ProcessAlarms() {
    const uint64_t stamp = TakeEventStamp();
    for (int32_t i = 0; i < INSTANCE_ALARM_COUNT; ++i) {
        for_each_listed(EVENT_ALARM, i, stamp, [i](CInstance* inst) {
            if (inst->alarms[i] < 0) return;
            if (--inst->alarms[i] == 0) PerformInstanceEvent(inst, inst, EVENT_ALARM, i);
        });
    }
}

void ProcessBoundaryEvents() {
    const CRoom* room = CurrentRoom();
    if (room == nullptr) return;
    const float w = static_cast<float>(room->width), h = static_cast<float>(room->height);
    uint64_t stamp = TakeEventStamp();
    for_each_listed(EVENT_OTHER, 0, stamp, [w, h](CInstance* inst) {
        const bool inside = has_shape(inst) ? inst->bboxRight >= 0 && inst->bboxLeft <= w && inst->bboxBottom >= 0 &&
                                                  inst->bboxTop <= h
                                            : inst->x >= 0 && inst->x <= w && inst->y >= 0 && inst->y <= h;
        if (inside) {
            inst->flags &= ~INSTANCE_FLAG_OUTSIDE_ROOM;
            return;
        }
        if ((inst->flags & INSTANCE_FLAG_OUTSIDE_ROOM) == 0) PerformInstanceEvent(inst, inst, EVENT_OTHER, 0);
        inst->flags |= INSTANCE_FLAG_OUTSIDE_ROOM;
    });
    stamp = TakeEventStamp();
    for_each_listed(EVENT_OTHER, 1, stamp, [w, h](CInstance* inst) {
        const bool crosses = has_shape(inst)
                                 ? inst->bboxLeft < 0 || inst->bboxRight > w || inst->bboxTop < 0 || inst->bboxBottom > h
                                 : inst->x < 0 || inst->x > w || inst->y < 0 || inst->y > h;
        if (crosses) PerformInstanceEvent(inst, inst, EVENT_OTHER, 1);
    });
    if (room->viewsEnabled) process_view_events(*room);
}
