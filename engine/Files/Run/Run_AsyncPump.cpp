#include "engine/Files/Run/Run_AsyncPump.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Files/Support/Support_DsCommon.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_Run.h"

#include <exception>
#include <iterator>
#include <vector>

int32_t AsyncEventMapIndex = -1;

namespace {

AsyncPumpPrepareFn g_prepare = nullptr;

// The event's map as it was when handed to the handlers. A handler may
// destroy it and a new map may take the same slot (even the same address);
// the proxy, kept alive by the collector until the next frame, tells them
// apart.
struct EventMapMark {
    int32_t index = -1;
    const CDS_Map* map = nullptr;
    const DS_GCProxy* proxy = nullptr;
};

EventMapMark mark_event_map(int32_t index) {
    EventMapMark mark;
    mark.index = index;
    CDS_Map* map = index >= 0 ? DsMapAt(index) : nullptr;
    if (map == nullptr) return mark;
    mark.map = map;
    mark.proxy = map->EnsureProxy(DS_KIND_MAP);
    return mark;
}

// Destroys the event's map only while its slot still holds that very map.
void destroy_event_map(const EventMapMark& mark) {
    if (mark.map == nullptr) return;
    const CDS_Map* now = DsMapAt(mark.index);
    if (now == mark.map && now->Proxy() == mark.proxy) DsMapDestroyByIndex(mark.index);
}

// Dispatches with async_load set; the map goes afterwards whatever the
// handlers did, and an escaping script exception still leaves async_load -1.
void dispatch_with_map(int32_t subtype) {
    const EventMapMark mark = mark_event_map(AsyncEventMapIndex);
    try {
        DispatchAsyncEvent(subtype);
    } catch (...) {
        destroy_event_map(mark);
        AsyncEventMapIndex = -1;
        throw;
    }
    destroy_event_map(mark);
    AsyncEventMapIndex = -1;
}

void fire_progress(HTTP_REQ_CONTEXT* context, void*) {
    AsyncEventMapIndex = -1;
    if (context->process == nullptr) return;
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"status", 1.0, nullptr},
        {"url", 0.0, context->url != nullptr ? context->url : ""},
        {"contentLength", static_cast<double>(context->content_length.load()), nullptr},
        {"sizeDownloaded", static_cast<double>(context->received.load()), nullptr},
    };
    AsyncEventMapIndex = CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs);
    dispatch_with_map(ASYNC_SUBTYPE_HTTP);
}

// Unlinked already: fired, then cleaned up and deleted on every way out.
void fire_finished(HTTP_REQ_CONTEXT* context) {
    AsyncEventMapIndex = -1;
    std::exception_ptr escaped;
    if (context->process != nullptr) {
        const int32_t subtype = context->process(context, context->user_data, &AsyncEventMapIndex);
        if (subtype >= FIRST_ASYNC_SUBTYPE) {
            try {
                dispatch_with_map(subtype);
            } catch (...) {
                escaped = std::current_exception();
            }
        } else {
            destroy_event_map(mark_event_map(AsyncEventMapIndex));
        }
        AsyncEventMapIndex = -1;
    }
    if (context->cleanup != nullptr) context->cleanup(context);
    delete context;
    if (escaped) std::rethrow_exception(escaped);
}

bool skipped(const CInstance* inst, uint64_t stamp) {
    return (inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0 || inst->creationStep > stamp;
}

}  // namespace

bool IsAsyncSubtype(int32_t subtype) {
    return subtype >= ASYNC_SUBTYPE_FIRST && subtype <= ASYNC_SUBTYPE_LAST && subtype != ASYNC_SUBTYPE_NONE;
}

void SetAsyncPumpPrepare(AsyncPumpPrepareFn prepare) { g_prepare = prepare; }

void ProcessAsyncRequests() {
    if (g_prepare != nullptr) g_prepare();
    // What the handlers send to a WebSocket client leaves in one write when the pump ends.
    const WebSocketSendBatch batch;
    RequestListLock lock;
    // Each finished context restarts the walk at the head, so contexts that
    // handlers finished or posted meanwhile fire in this same run.
    while (HTTP_REQ_CONTEXT* context = TakeNextFinishedRequest(fire_progress, nullptr)) fire_finished(context);
    AsyncEventMapIndex = -1;
}

void DispatchAsyncEvent(int32_t subtype) {
    if (!IsAsyncSubtype(subtype)) return;
    if (subtype == ASYNC_SUBTYPE_SYSTEM) GetRunServices().SequencesPerformEvent(EVENT_OTHER, subtype);
    const uint64_t stamp = TakeEventStamp();
    // Copies: handlers create and destroy instances and may rebuild the lists.
    const ScratchIndexList objects(GetEventObjectList(EVENT_OTHER, subtype));
    for (int32_t index : objects) {
        const ObjectResource* object = ObjectTableGet(index);
        if (object == nullptr) continue;
        const ScratchInstanceList instances(object->instances);
        for (CInstance* inst : instances)
            if (!skipped(inst, stamp)) PerformEventForObject(inst, inst, inst->objectIndex, EVENT_OTHER, subtype);
    }
}

// The shell's steps this area acts on.
namespace {

const RunStepAction PROCESS_ASYNC_REQUESTS(RunStep::ProcessAsyncRequests, ProcessAsyncRequests);

}  // namespace
