#pragma once
// The request list: every HTTP request, asynchronous dialog, buffer save or
// load group and posted event waits here as a request context until the
// per-frame pump fires it as an asynchronous event. Producers on any thread
// create or complete contexts; only the pump, on the main thread, fires and
// deletes them.
//
// Locks: "HttpMutex" guards the list and the identifier counter and is
// always taken before "DsMutex", never while "DsMutex" is held.
//
// [SECTION] Request contexts
// [SECTION] Posting events
// [SECTION] The pump's side

#include <atomic>
#include <cstdint>

class HTTP_REQ_CONTEXT;
class Mutex;

// [SECTION] Request contexts
// Builds the event map, stores its index through outMapIndex (the pump
// passes async_load itself) and returns the event subtype; below 60 fires
// nothing.
using RequestProcessFn = int32_t (*)(HTTP_REQ_CONTEXT* context, void* userData, int32_t* outMapIndex);
// Releases what the producer attached, after the event.
using RequestCleanupFn = void (*)(HTTP_REQ_CONTEXT* context);
// Called by the pump on every pass before the state is looked at.
using RequestStepFn = void (*)(HTTP_REQ_CONTEXT* context);

// Only RECEIVING and FINISHED matter to the pump; the others belong to the
// HTTP requests.
enum RequestState : int32_t {
    REQUEST_CREATED = 1,
    REQUEST_RECEIVING = 3,
    REQUEST_OPENED = 5,
    REQUEST_OPENED_POST = 6,
    REQUEST_FINISHED = 7,
    REQUEST_WAITING_FORM = 8,
    REQUEST_WAITING_GET = 9,
    REQUEST_WAITING_REQUEST = 10,
};

// First subtype that fires an event; smaller ones only destroy the map.
constexpr int32_t FIRST_ASYNC_SUBTYPE = 60;

class HTTP_REQ_CONTEXT {
public:
    // Links the context under both locks: at the tail with append set and a
    // non-empty list, else at the head. It takes the next request identifier
    // and a header map of its own. A data size above 0 gives a block filled
    // with 0xFF bytes.
    HTTP_REQ_CONTEXT(const char* url, int32_t dataSize, RequestProcessFn process, RequestCleanupFn cleanup,
                     void* userData, bool append);
    // Frees the data, the URL and the header map. The context must already
    // be off the list.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t* data = nullptr;    // request body, then response body or answer text
    void* user_data = nullptr;  // owned by the producer
    char* url = nullptr;        // copy, or null
    RequestProcessFn process = nullptr;
    RequestCleanupFn cleanup = nullptr;
    RequestStepFn step = nullptr;
    bool active = true;
    // Written by producers and workers without the lock, read by the pump.
    std::atomic<int32_t> state{REQUEST_CREATED};
    int32_t id = 0;
    int32_t http_status = 200;
    int32_t header_map = -1;  // a map no script made, living as long as the context
    int32_t capacity = 0;
    std::atomic<int32_t> received{0};
    std::atomic<int32_t> content_length{-1};
};

// "HttpMutex", made on first use in a thread-safe way.
Mutex* HttpMutex();

// [SECTION] Posting events
// The user data of a posted event. The buffer is freed after the event only
// while its slot still holds the buffer that was posted.
struct AsyncEventRecord {
    int32_t map;
    int32_t subtype;
    int32_t buffer;  // -1: none
    uint32_t bufferGeneration;
};

// The map (already filled) and from now on the buffer belong to the event.
// Safe from any thread; the context is finished at once, so off the main
// thread the returned context may already be fired and gone.
HTTP_REQ_CONTEXT* PostAsyncEvent(int32_t mapIndex, int32_t subtype);
void PostAsyncEventWithBuffer(int32_t mapIndex, int32_t bufferIndex, int32_t subtype);

// Unlinks the context and deletes it (a request whose worker could not start).
void RemoveRequest(HTTP_REQ_CONTEXT* context);

// [SECTION] The pump's side
// Held for the pump's whole walk, event handlers included: "HttpMutex",
// then "DsMutex". Both are re-entrant, so handlers may post.
class RequestListLock {
public:
    RequestListLock();
    ~RequestListLock();
    RequestListLock(const RequestListLock&) = delete;
    RequestListLock& operator=(const RequestListLock&) = delete;
};

// A context being downloaded, for the pump's progress event.
using ReceivingVisitor = void (*)(HTTP_REQ_CONTEXT* context, void* user);

// One pass from the head, under RequestListLock: every active context's step
// runs first; contexts in state 3 go to onReceiving (may be null), and the
// first finished one is unlinked and returned. Null when none is finished.
// After firing it, call again: the pass starts over at the head, so events
// posted meanwhile fire in the same pump run.
HTTP_REQ_CONTEXT* TakeNextFinishedRequest(ReceivingVisitor onReceiving, void* user);

using AsyncDispatchFn = void (*)(int32_t subtype, void* user);
// Fires a taken context: process builds the map into *asyncLoad; a subtype
// of 60 or more goes to dispatch; then the map is destroyed, cleanup runs
// and the context is deleted, in that order. *asyncLoad is -1 afterwards.
void FireTakenRequest(HTTP_REQ_CONTEXT* context, int32_t* asyncLoad, AsyncDispatchFn dispatch, void* user);

// Contexts on the list, for reports and tests.
int32_t CountRequests();
// Game end, before the containers go: every context deleted unfired, with
// cleanup, so posted maps and buffers are released.
void FreeAllRequests();
// The identifier the next request will receive.
int32_t HttpRequestCounter();
