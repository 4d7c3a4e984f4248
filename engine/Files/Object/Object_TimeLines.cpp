#include "engine/Files/Object/Object_TimeLines.h"

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Services/Services_Shell.h"
#include "engine/Services/Services_World.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<TimeLineResource> g_timeLines;

constexpr uint32_t SKIPPED_FLAGS = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED | (1u << 20);

// The current-event record comes back on every way out.
class MomentScope {
public:
    MomentScope() : m_saved(g_EventContext) {}
    ~MomentScope() {
        g_EventContext.ownerIndex = m_saved.ownerIndex;
        g_EventContext.eventType = m_saved.eventType;
        g_EventContext.eventNumber = m_saved.eventNumber;
    }
    MomentScope(const MomentScope&) = delete;
    MomentScope& operator=(const MomentScope&) = delete;

private:
    CurrentEventContext m_saved;
};

// Index of the first moment at or after t (the count when none).
int32_t first_at_or_after(const TimeLineResource& line, float t) {
    const auto it = std::lower_bound(line.moments.begin(), line.moments.end(), t,
                                     [](const TimeLineMoment& m, float value) { return static_cast<float>(m.time) < value; });
    return static_cast<int32_t>(it - line.moments.begin());
}

// Index of the last moment at or before t (-1 when none).
int32_t last_at_or_before(const TimeLineResource& line, float t) {
    const auto it = std::upper_bound(line.moments.begin(), line.moments.end(), t,
                                     [](float value, const TimeLineMoment& m) { return value < static_cast<float>(m.time); });
    return static_cast<int32_t>(it - line.moments.begin()) - 1;
}

void run_time_line(CInstance* inst) {
    PathAndTimeLine* state = inst->pathRecord;
    if (state == nullptr) return;
    const int32_t index = state->timelineIndex;
    const TimeLineResource* line = TimeLineGet(index);
    if (line == nullptr || line->moments.empty()) return;
    const float start = state->timelinePosition;
    const float speed = state->timelineSpeed;
    if (speed > 0) {
        const int32_t from = first_at_or_after(*line, start), to = first_at_or_after(*line, start + speed);
        for (int32_t m = from; m < to; ++m) PerformTimeLineMoment(inst, inst, index, m);
    } else if (speed < 0) {
        const int32_t from = last_at_or_before(*line, start), to = last_at_or_before(*line, start + speed);
        for (int32_t m = from; m > to; --m) PerformTimeLineMoment(inst, inst, index, m);
    } else {
        const int32_t from = first_at_or_after(*line, state->timelinePositionPrevious),
                      to = first_at_or_after(*line, start);
        for (int32_t m = from; m < to; ++m) PerformTimeLineMoment(inst, inst, index, m);
    }
    if (state->timelinePosition == start) state->timelinePosition = start + speed;
    state->timelinePositionPrevious = start;
    if ((inst->flags & INSTANCE_FLAG_TIMELINE_LOOP) == 0) return;
    const float last = static_cast<float>(line->moments.back().time);
    if (speed > 0 && state->timelinePosition > last) state->timelinePosition = 0;
    if (speed < 0 && state->timelinePosition < 0) state->timelinePosition = last;
}

}  // namespace

void TimeLineTableSet(std::vector<TimeLineResource> timeLines) { g_timeLines = std::move(timeLines); }
void ResetTimeLineTables() { g_timeLines.clear(); }

const char* GetTimeLineName(int32_t index) {
    const TimeLineResource* line = TimeLineGet(index);
    return line != nullptr ? line->name.c_str() : "<undefined>";
}

const TimeLineResource* TimeLineGet(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_timeLines.size()) return nullptr;
    return &g_timeLines[static_cast<size_t>(index)];
}

void PerformTimeLineMoment(CInstance* instance, CInstance* other, int32_t timeLine, int32_t moment) {
    if (NewRoom != ROOM_NONE || instance == nullptr) return;
    const TimeLineResource* line = TimeLineGet(timeLine);
    if (line == nullptr || moment < 0 || static_cast<size_t>(moment) >= line->moments.size()) return;
    const TimeLineMoment& m = line->moments[static_cast<size_t>(moment)];
    MomentScope scope;
    g_EventContext.ownerIndex = timeLine;
    g_EventContext.eventType = EVENT_TYPE_TIMELINE;
    g_EventContext.eventNumber = m.time;
    if ((m.scriptValue & 1) != 0) {
        const RValue script = MakeReal(static_cast<double>(FIRST_SCRIPT_FUNCTION_ID + (m.scriptValue >> 1)));
        Value result;
        CallMethodValue(instance, other, result.out(), 0, script, nullptr);
        return;
    }
    if (m.event.code != nullptr) RunCodeChecked(instance, other, m.event.code, nullptr, 0);
}

void ProcessTimeLines() {
    const uint64_t stamp = TakeEventStamp();
    const ScratchInstanceList list(GetInstanceWorld().active);
    for (CInstance* inst : list) {
        if ((inst->flags & SKIPPED_FLAGS) != 0 || inst->creationStep > stamp) continue;
        if ((inst->flags & INSTANCE_FLAG_TIMELINE_RUNNING) == 0) continue;
        run_time_line(inst);
    }
}

bool AnyTimeLineRunning() {
    for (const CInstance* inst : GetInstanceWorld().active)
        if ((inst->flags & INSTANCE_FLAG_TIMELINE_RUNNING) != 0) return true;
    return false;
}
