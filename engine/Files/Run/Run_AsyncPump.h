#pragma once
// The asynchronous event pump: once per frame, on the main thread, every
// finished request context becomes an "other" event (subtypes 60..75) for
// every instance whose object has it, with its map readable as async_load.
// The whole walk, handlers included, holds "HttpMutex" then "DsMutex".

#include <cstdint>

constexpr int32_t ASYNC_SUBTYPE_FIRST = 60;
constexpr int32_t ASYNC_SUBTYPE_LAST = 75;
constexpr int32_t ASYNC_SUBTYPE_NONE = 65;  // never dispatched
constexpr int32_t ASYNC_SUBTYPE_HTTP = 62;
constexpr int32_t ASYNC_SUBTYPE_SYSTEM = 75;

// The map of the event being dispatched, -1 at all other times; the
// async_load getter reads it.
extern int32_t AsyncEventMapIndex;

// True for 60..75 but 65.
bool IsAsyncSubtype(int32_t subtype);

// Called by the frame's update step between the boundary events and the
// collision events.
void ProcessAsyncRequests();

// Fires other event `subtype` on every eligible instance, objects in event
// list order, instances in list order; instances made during the dispatch
// are skipped. Only the pump calls it.
void DispatchAsyncEvent(int32_t subtype);

// Reaps finished HTTP workers and starts waiting requests, first thing in
// every pump run. Null (the default) until the HTTP requests install theirs.
using AsyncPumpPrepareFn = void (*)();
void SetAsyncPumpPrepare(AsyncPumpPrepareFn prepare);
