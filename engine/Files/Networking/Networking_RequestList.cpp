#include "engine/Files/Networking/Networking_RequestList.h"

#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/verify.h"

#include <cstring>

namespace {

// Newest first, except posted events, which go to the tail. The tail is
// kept so a post costs the same however many events wait.
HTTP_REQ_CONTEXT* g_head = nullptr;
HTTP_REQ_CONTEXT* g_tail = nullptr;
int32_t g_nextId = 0;

class HttpLockGuard {
public:
    HttpLockGuard() { MutexLock(HttpMutex()); }
    ~HttpLockGuard() { MutexUnlock(HttpMutex()); }
    HttpLockGuard(const HttpLockGuard&) = delete;
    HttpLockGuard& operator=(const HttpLockGuard&) = delete;
};

void unlink(HTTP_REQ_CONTEXT* context, HTTP_REQ_CONTEXT* previous) {
    (previous != nullptr ? previous->next : g_head) = context->next;
    if (g_tail == context) g_tail = previous;
    context->next = nullptr;
}

void unlink(HTTP_REQ_CONTEXT* context) {
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT* c = g_head; c != nullptr && c != context; c = c->next) previous = c;
    if ((previous != nullptr ? previous->next : g_head) == context) unlink(context, previous);
    else context->next = nullptr;
}

// [SECTION] Posted events

int32_t posted_process(HTTP_REQ_CONTEXT*, void* userData, int32_t* outMapIndex) {
    const auto* record = static_cast<const AsyncEventRecord*>(userData);
    *outMapIndex = record->map;
    return record->subtype;
}

void posted_cleanup(HTTP_REQ_CONTEXT* context) {
    auto* record = static_cast<AsyncEventRecord*>(context->user_data);
    if (record == nullptr) return;
    // Normally the pump destroyed the map already and the slot is empty.
    DsMapDestroyByIndex(record->map);
    if (record->buffer >= 0 && BufferSlotGeneration(record->buffer) == record->bufferGeneration)
        FreeBuffer(record->buffer);
    context->user_data = nullptr;  // the record goes with its context
}

// A posted event's context with its record inside: one allocation per
// event instead of two. The pump reads the record only once the state says
// finished, after both are made.
class PostedEventContext final : public HTTP_REQ_CONTEXT {
public:
    PostedEventContext(const AsyncEventRecord& made)
        : HTTP_REQ_CONTEXT(nullptr, 0, posted_process, posted_cleanup, &record, true), record(made) {}
    AsyncEventRecord record;
};

HTTP_REQ_CONTEXT* post(int32_t mapIndex, int32_t bufferIndex, int32_t subtype) {
    auto* context = new PostedEventContext(
        {mapIndex, subtype, bufferIndex, bufferIndex >= 0 ? BufferSlotGeneration(bufferIndex) : 0});
    // After the locks are released: the pump skips a context still in state 1.
    context->state.store(REQUEST_FINISHED);
    return context;
}

}  // namespace

Mutex* HttpMutex() {
    static Mutex* const mutex = MutexCreate(nullptr, "HttpMutex");
    return mutex;
}

// [SECTION] Request contexts

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* urlText, int32_t dataSize, RequestProcessFn processFn,
                                   RequestCleanupFn cleanupFn, void* userData, bool append)
    : user_data(userData), process(processFn), cleanup(cleanupFn) {
    HttpLockGuard http;
    DsLockGuard ds;
    if (dataSize > 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(dataSize)));
        if (data != nullptr) {
            std::memset(data, 0xFF, static_cast<size_t>(dataSize));
            capacity = dataSize;
        }
    }
    if (urlText != nullptr) {
        const size_t length = std::strlen(urlText);
        url = static_cast<char*>(MEM_ALLOC(length + 1));
        if (url != nullptr) std::memcpy(url, urlText, length + 1);
    }
    id = g_nextId++;
    header_map = DsMapCreate(0);
    if (append && g_head != nullptr) {
        g_tail->next = this;
        g_tail = this;
    } else {
        next = g_head;
        g_head = this;
        if (g_tail == nullptr) g_tail = this;
    }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    HttpLockGuard http;
    MemFree(data);
    MemFree(url);
    data = nullptr;
    url = nullptr;
    if (header_map != -1) DsMapDestroyByIndex(header_map);
    header_map = -1;
}

// [SECTION] Posting events

HTTP_REQ_CONTEXT* PostAsyncEvent(int32_t mapIndex, int32_t subtype) { return post(mapIndex, -1, subtype); }

void PostAsyncEventWithBuffer(int32_t mapIndex, int32_t bufferIndex, int32_t subtype) {
    post(mapIndex, bufferIndex, subtype);
}

void RemoveRequest(HTTP_REQ_CONTEXT* context) {
    if (context == nullptr) return;
    HttpLockGuard http;
    unlink(context);
    delete context;
}

// [SECTION] The pump's side

RequestListLock::RequestListLock() {
    MutexLock(HttpMutex());
    DsLock();
}

RequestListLock::~RequestListLock() {
    DsUnlock();
    MutexUnlock(HttpMutex());
}

HTTP_REQ_CONTEXT* TakeNextFinishedRequest(ReceivingVisitor onReceiving, void* user) {
    HttpLockGuard http;
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT* context = g_head; context != nullptr;) {
        if (context->active) {
            if (context->step != nullptr) context->step(context);
            const int32_t state = context->state.load();
            if (state == REQUEST_FINISHED) {
                unlink(context, previous);
                return context;
            }
            if (state == REQUEST_RECEIVING && onReceiving != nullptr) onReceiving(context, user);
        }
        // Read after the visitor: a handler may have appended to the tail.
        previous = context;
        context = context->next;
    }
    return nullptr;
}

void FireTakenRequest(HTTP_REQ_CONTEXT* context, int32_t* asyncLoad, AsyncDispatchFn dispatch, void* user) {
    VERIFY(context != nullptr && asyncLoad != nullptr);
    *asyncLoad = -1;
    if (context->process != nullptr) {
        const int32_t subtype = context->process(context, context->user_data, asyncLoad);
        if (subtype >= FIRST_ASYNC_SUBTYPE && dispatch != nullptr) dispatch(subtype, user);
        // A handler may have destroyed the map itself; an empty slot is skipped.
        if (*asyncLoad >= 0) DsMapDestroyByIndex(*asyncLoad);
        *asyncLoad = -1;
    }
    if (context->cleanup != nullptr) context->cleanup(context);
    delete context;
}

int32_t CountRequests() {
    HttpLockGuard http;
    int32_t n = 0;
    for (const HTTP_REQ_CONTEXT* c = g_head; c != nullptr; c = c->next) ++n;
    return n;
}

void FreeAllRequests() {
    HttpLockGuard http;
    while (g_head != nullptr) {
        HTTP_REQ_CONTEXT* context = g_head;
        unlink(context, nullptr);
        if (context->cleanup != nullptr) context->cleanup(context);
        delete context;
    }
}

int32_t HttpRequestCounter() { return g_nextId; }
