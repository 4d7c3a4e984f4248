#pragma once
// Time lines: moments (a time and the code that runs then) and the
// per-frame phase that runs the moments an instance's running time line
// passes.

#include "engine/Files/Object/Object_Resource.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t INSTANCE_FLAG_TIMELINE_RUNNING = 1u << 11;
constexpr uint32_t INSTANCE_FLAG_TIMELINE_LOOP = 1u << 12;

struct TimeLineMoment {
    int32_t time = 0;
    ObjectEvent event;
    // With its lowest bit set the moment runs script (value >> 1) instead
    // of the event.
    int64_t scriptValue = 0;
};

struct TimeLineResource {
    std::string name;
    std::vector<TimeLineMoment> moments;  // by ascending time
};

// The table the time-line loader fills; index = time-line index.
void TimeLineTableSet(std::vector<TimeLineResource> timeLines);
void ResetTimeLineTables();
const TimeLineResource* TimeLineGet(int32_t index);

// Runs one moment for the instance with the current-event record naming the
// time line; nothing while a room change is pending.
void PerformTimeLineMoment(CInstance* instance, CInstance* other, int32_t timeLine, int32_t moment);
// Every instance of the active list with a running time line.
void ProcessTimeLines();
// True when an instance of the active list runs a time line.
bool AnyTimeLineRunning();
