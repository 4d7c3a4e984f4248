#include "engine/Files/Networking/Networking_Http.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Run/Run_AsyncPump.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"
#include "host/net/http_client.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

// [SECTION] Contexts
// [SECTION] The worker routine
// [SECTION] Answer callbacks
// [SECTION] The worker table
// [SECTION] Starting requests
// [SECTION] Built-ins

int32_t g_http_max_answer_bytes = HTTP_MAX_ANSWER_BYTES;
int32_t g_http_connect_timeout_ms = 10000;
int32_t g_http_stall_timeout_ms = 30000;

namespace {

// [SECTION] Contexts

constexpr int32_t HTTP_DATA_START = 0x20000;
constexpr size_t MAX_SAVE_NAME = 1024;

enum class HttpKind { Get, Form, Full };

int32_t waiting_state(HttpKind kind) {
    switch (kind) {
    case HttpKind::Form: return REQUEST_WAITING_FORM;
    case HttpKind::Get: return REQUEST_WAITING_GET;
    case HttpKind::Full: return REQUEST_WAITING_REQUEST;
    }
    return REQUEST_WAITING_GET;
}

void debug_line(const char* format, const char* a, const char* b = "") {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output(format, a, b);
}

class HttpContext;
void forget_waiting(HttpContext* context);

class HttpContext final : public HTTP_REQ_CONTEXT {
public:
    HttpContext(const char* url, HttpKind kindOf, RequestProcessFn process, void* attachment)
        : HTTP_REQ_CONTEXT(url, HTTP_DATA_START, process, nullptr, attachment, false), kind(kindOf) {}
    ~HttpContext() override { forget_waiting(this); }

    HttpKind kind;
    std::string method;       // `http_request` only
    std::string header_text;  // "Name: value\r\n" lines
    std::string body;         // sent as it is; the answer goes to data
    bool has_body = false;
    std::string error_text;   // first failure, written by the worker
    // The settings as they were when the request was made.
    int32_t max_answer_bytes = g_http_max_answer_bytes;
    int32_t connect_timeout_ms = g_http_connect_timeout_ms;
    int32_t stall_timeout_ms = g_http_stall_timeout_ms;
    // Set at game end so a running transfer gives up.
    std::atomic<bool> cancel{false};
};

// [SECTION] The worker routine

// Collects the answer into the context; runs on the worker thread.
class ContextSink final : public host::http::Sink {
public:
    explicit ContextSink(HttpContext& context) : m_context(context) {}

    void headers(int32_t status, std::string_view block, int64_t contentLength) override {
        m_context.http_status = status;
        {
            DsLockGuard lock;
            while (!block.empty()) {
                const size_t end = block.find("\r\n");
                const std::string_view line = block.substr(0, end);
                block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
                const size_t colon = line.find(": ");
                if (colon == std::string_view::npos) continue;
                // Add keeps an existing key, so a repeated header keeps its first value.
                DsMapAddStringLocked(m_context.header_map, std::string(line.substr(0, colon)).c_str(),
                                     std::string(line.substr(colon + 2)).c_str());
            }
        }
        // The announced length is shown, never allocated: the buffer grows with what arrives.
        if (contentLength >= 0)
            m_context.content_length.store(static_cast<int32_t>(std::min<int64_t>(contentLength, HTTP_MAX_ANSWER_BYTES)));
        m_context.state.store(REQUEST_RECEIVING);
    }

    bool body(std::span<const uint8_t> bytes) override {
        const int64_t have = m_context.received.load();
        const int64_t cap = m_context.max_answer_bytes;
        if (have + static_cast<int64_t>(bytes.size()) > cap) return false;
        const int64_t free_room = m_context.capacity - have - 1;  // one byte stays for the text's end
        if (free_room < static_cast<int64_t>(bytes.size())) {
            int64_t next = std::max<int64_t>(m_context.capacity, 2);
            while (next - have - 1 < static_cast<int64_t>(bytes.size())) next = next + next / 2;
            if (!grow(static_cast<int32_t>(std::min<int64_t>(next, cap + 1)))) return false;
        }
        if (!bytes.empty()) std::memcpy(m_context.data + have, bytes.data(), bytes.size());
        m_context.received.store(static_cast<int32_t>(have + static_cast<int64_t>(bytes.size())));
        return true;
    }

private:
    bool grow(int32_t capacity) {
        auto* bigger = static_cast<uint8_t*>(MEM_REALLOC(m_context.data, static_cast<size_t>(capacity)));
        if (bigger == nullptr) return false;
        m_context.data = bigger;
        m_context.capacity = capacity;
        return true;
    }

    HttpContext& m_context;
};

void run_request(HttpContext& context) {
    const bool is_post = context.kind == HttpKind::Form || context.method == "POST";
    if (context.kind != HttpKind::Full) context.state.store(REQUEST_OPENED);
    else if (context.method == "POST") context.state.store(REQUEST_OPENED_POST);
    else if (context.method == "GET") context.state.store(REQUEST_OPENED);

    host::http::Request request;
    request.url = context.url != nullptr ? context.url : "";
    request.method = context.kind == HttpKind::Full ? std::string_view(context.method)
                     : is_post                      ? std::string_view("POST")
                                                    : std::string_view("GET");
    request.header_text = context.header_text;
    request.body = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(context.body.data()), context.body.size());
    request.has_body = context.has_body;
    request.cancel = &context.cancel;
    request.connect_timeout_ms = context.connect_timeout_ms;
    request.stall_timeout_ms = context.stall_timeout_ms;
    ContextSink sink(context);
    const host::http::Outcome outcome = host::http::perform(request, sink);
    if (!outcome.ok) context.error_text = outcome.error;
}

// [SECTION] Answer callbacks

// The answer as text, cut at its first zero byte.
std::string answer_text(const HTTP_REQ_CONTEXT* context) {
    const int32_t received = context->received.load();
    if (context->data == nullptr || received <= 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(context->data);
    return std::string(bytes, strnlen(bytes, static_cast<size_t>(received)));
}

int32_t make_answer_map(const HTTP_REQ_CONTEXT* context, const char* result, double resultNumber, double status) {
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"url", 0.0, context->url != nullptr ? context->url : ""},
        {"result", resultNumber, result},
        {"http_status", static_cast<double>(context->http_status), nullptr},
        {"response_headers", static_cast<double>(context->header_map), nullptr},
        {"status", status, nullptr},
    };
    return CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs);
}

// A transfer that failed (timed out, cut at the cap, broken off) answers -1
// even when some bytes came, so scripts can tell a partial answer.
bool failed(const HTTP_REQ_CONTEXT* context) { return !static_cast<const HttpContext*>(context)->error_text.empty(); }

int32_t text_answer(HTTP_REQ_CONTEXT* context, void*, int32_t* outMap) {
    const std::string text = answer_text(context);
    *outMap = make_answer_map(context, text.c_str(), 0, context->received.load() > 0 && !failed(context) ? 0 : -1);
    std::free(context->user_data);
    context->user_data = nullptr;
    return ASYNC_SUBTYPE_HTTP;
}

int32_t file_answer(HTTP_REQ_CONTEXT* context, void* attachment, int32_t* outMap) {
    const char* name = attachment != nullptr ? static_cast<const char*>(attachment) : "";
    const int32_t received = std::max(context->received.load(), 0);
    const std::string_view bytes(reinterpret_cast<const char*>(context->data), context->data != nullptr ? received : 0);
    const bool written = name[0] != '\0' && !failed(context) && SaveFileToSaveArea(name, bytes);
    *outMap = make_answer_map(context, name, 0, written ? 0 : -1);
    std::free(attachment);
    context->user_data = nullptr;
    return ASYNC_SUBTYPE_HTTP;
}

// The answer buffer named by an `http_request` with an empty buffer body.
struct BufferTarget {
    int32_t handle;
    uint32_t generation;
};

IBuffer* target_buffer(const BufferTarget& target) {
    if (BufferSlotGeneration(target.handle) != target.generation) return nullptr;
    return GetBuffer(target.handle);
}

int32_t buffer_answer(HTTP_REQ_CONTEXT* context, void* attachment, int32_t* outMap) {
    auto* target = static_cast<BufferTarget*>(attachment);
    const int32_t received = std::max(context->received.load(), 0);
    double position = 0;
    if (IBuffer* buffer = target != nullptr ? target_buffer(*target) : nullptr) {
        if (received > 0) buffer->WriteBytes(context->data, 1, received);
        position = buffer->position;
        if (--buffer->inUse < 0 && g_DebugConsole != nullptr)
            g_DebugConsole->Output("Decrementing buffer ref count to less than zero\n");
    }
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"url", 0.0, context->url != nullptr ? context->url : ""},
        {"result", position, nullptr},
        {"http_status", static_cast<double>(context->http_status), nullptr},
        {"response_headers", static_cast<double>(context->header_map), nullptr},
        {"contentLength", static_cast<double>(received), nullptr},
        {"sizeDownloaded", static_cast<double>(received), nullptr},
        {"status", received > 0 && !failed(context) ? 0.0 : -1.0, nullptr},
    };
    *outMap = CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs);
    delete target;
    context->user_data = nullptr;
    return ASYNC_SUBTYPE_HTTP;
}

// [SECTION] The worker table

struct Worker {
    std::thread thread;
    HttpContext* context = nullptr;
    std::atomic<bool> ended{false};
};

std::array<std::unique_ptr<Worker>, HTTP_MAX_WORKERS> g_workers;
int32_t g_workerCount = 0;
std::deque<HttpContext*> g_waiting;  // oldest first

// Lets a waiter learn that a worker ended without spinning.
std::mutex g_endMutex;
std::condition_variable g_endSignal;
int32_t g_endedUnreaped = 0;

void forget_waiting(HttpContext* context) {
    const auto at = std::find(g_waiting.begin(), g_waiting.end(), context);
    if (at != g_waiting.end()) g_waiting.erase(at);
}

void worker_main(Worker* worker) {
    run_request(*worker->context);
    {
        std::lock_guard lock(g_endMutex);
        worker->ended.store(true);
        ++g_endedUnreaped;
    }
    g_endSignal.notify_all();
}

// False when the table is full. A thread that cannot be made takes its
// request off the list without an event.
bool start_worker(HttpContext* context) {
    if (g_workerCount >= HTTP_MAX_WORKERS) return false;
    auto worker = std::make_unique<Worker>();
    worker->context = context;
    try {
        worker->thread = std::thread(worker_main, worker.get());
    } catch (const std::system_error& e) {
        debug_line("%s: %s\n", "Create Http Thread", e.what());
        RemoveRequest(context);
        return true;
    }
    g_workers[static_cast<size_t>(g_workerCount++)] = std::move(worker);
    return true;
}

void start_oldest_waiting() {
    if (g_waiting.empty()) return;
    HttpContext* context = g_waiting.front();
    g_waiting.pop_front();
    context->state.store(REQUEST_CREATED);
    start_worker(context);
}

// [SECTION] Starting requests

// Links a context and gives it a worker or a place in the queue; its id.
int32_t start_request(std::unique_ptr<HttpContext> made) {
    HttpContext* context = made.release();  // the request list owns it now
    const int32_t id = context->id;
    if (!host::http::available()) {
        debug_line("%s: %s\n", "InternetOpen", "the HTTP library could not be set up");
        RemoveRequest(context);
        return id;
    }
    if (!start_worker(context)) {
        context->state.store(waiting_state(context->kind));
        g_waiting.push_back(context);
    }
    return id;
}

char* copy_text(std::string_view text) {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The map's entries as header lines, in its order. A "Content-Length" entry
// holding text limits the body; its line then says what is really sent.
std::string header_text_of(int32_t mapIndex, int64_t* bodyLength, int64_t bodySize) {
    std::string text;
    DsLockGuard lock;
    const CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) return text;
    for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n)) {
        const std::string name = ValueToStdString(n->key);
        std::string value = ValueToStdString(n->value);
        if (name == "Content-Length" && KindOf(n->value) == VALUE_STRING) {
            char* end = nullptr;
            const long long limit = std::strtoll(value.c_str(), &end, 10);
            if (end != value.c_str() && limit >= 0) {
                if (*bodyLength < 0 || limit < *bodyLength) *bodyLength = limit;
                *bodyLength = std::min<int64_t>(*bodyLength, bodySize);
                value = std::to_string(*bodyLength);
            }
        }
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
    return text;
}

}  // namespace

// [SECTION] Workers

void ReapHttpWorkers() {
    for (int32_t i = 0; i < g_workerCount; ++i) {
        Worker& worker = *g_workers[static_cast<size_t>(i)];
        if (!worker.ended.load()) continue;
        worker.thread.join();
        {
            std::lock_guard lock(g_endMutex);
            --g_endedUnreaped;
        }
        HttpContext* context = worker.context;
        if (!context->error_text.empty() && g_DebugConsole != nullptr)
            g_DebugConsole->Output("HttpError:%s\n", context->error_text.c_str());
        context->state.store(REQUEST_FINISHED);
        const bool was_full = g_workerCount == HTTP_MAX_WORKERS;
        // The moved entry is looked at on the next reap.
        g_workers[static_cast<size_t>(i)] = std::move(g_workers[static_cast<size_t>(g_workerCount - 1)]);
        --g_workerCount;
        if (was_full) start_oldest_waiting();
    }
}

int32_t HttpWorkersRunning() { return g_workerCount; }
int32_t HttpRequestsWaiting() { return static_cast<int32_t>(g_waiting.size()); }

bool WaitForHttpWorkerEnd(int32_t timeoutMs) {
    std::unique_lock lock(g_endMutex);
    return g_endSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_endedUnreaped > 0; });
}

void StopAllHttpWorkers() {
    for (int32_t i = 0; i < g_workerCount; ++i) g_workers[static_cast<size_t>(i)]->context->cancel.store(true);
    for (int32_t i = 0; i < g_workerCount; ++i) {
        Worker& worker = *g_workers[static_cast<size_t>(i)];
        worker.thread.join();
        worker.context->state.store(REQUEST_FINISHED);
        g_workers[static_cast<size_t>(i)].reset();
    }
    g_workerCount = 0;
    g_waiting.clear();
    std::lock_guard lock(g_endMutex);
    g_endedUnreaped = 0;
}

// [SECTION] Built-ins

void F_HttpGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    const char* url = ArgString(args, 0);
    if (url == nullptr || !host::http::is_fetchable_url(url)) return;
    result = MakeReal(start_request(std::make_unique<HttpContext>(url, HttpKind::Get, text_answer, nullptr)));
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    const char* url = ArgString(args, 0);
    if (url == nullptr || !host::http::is_fetchable_url(url)) return;
    const char* name = ArgString(args, 1);
    std::string resolved = ResolveSavePath(name != nullptr ? name : "");
    if (resolved.size() > MAX_SAVE_NAME) resolved.clear();
    CreateParentDirectory(resolved);
    auto context = std::make_unique<HttpContext>(url, HttpKind::Get, file_answer, copy_text(resolved));
    result = MakeReal(start_request(std::move(context)));
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    const char* url = ArgString(args, 0);
    if (url == nullptr || !host::http::is_fetchable_url(url)) return;
    const char* body = ArgString(args, 1);
    auto context = std::make_unique<HttpContext>(url, HttpKind::Form, text_answer, nullptr);
    context->header_text = "Content-Type: application/x-www-form-urlencoded\r\n";
    context->body = body != nullptr ? body : "";
    context->has_body = true;
    result = MakeReal(start_request(std::move(context)));
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1);
    const char* url = ArgString(args, 0);
    const char* method = ArgString(args, 1);
    std::string body;
    bool has_body = false;
    int64_t body_length = -1;
    BufferTarget* answer_buffer = nullptr;
    if (KindOf(args[3]) == VALUE_STRING) {
        body = StringValueText(args[3]);
        has_body = true;
    } else if (IBuffer* buffer = GetBuffer(ArgInt32(args, 3))) {
        const int32_t handle = ArgInt32(args, 3);
        if (buffer->used > 0) {
            body.assign(reinterpret_cast<const char*>(buffer->data), static_cast<size_t>(buffer->used));
            body_length = buffer->used;
            has_body = true;
        } else {
            answer_buffer = new BufferTarget{handle, BufferSlotGeneration(handle)};
        }
    }
    const std::string headers = header_text_of(ArgInt32(args, 2), &body_length, static_cast<int64_t>(body.size()));
    if (url == nullptr || !host::http::is_fetchable_url(url)) {
        delete answer_buffer;
        return;
    }
    if (body_length >= 0 && body_length < static_cast<int64_t>(body.size())) body.resize(static_cast<size_t>(body_length));
    if (answer_buffer != nullptr) ++GetBuffer(answer_buffer->handle)->inUse;
    auto context = std::make_unique<HttpContext>(url, HttpKind::Full, answer_buffer != nullptr ? buffer_answer : text_answer,
                                                 answer_buffer);
    context->method = method != nullptr ? method : "GET";
    context->header_text = headers;
    context->body = std::move(body);
    context->has_body = has_body;
    result = MakeReal(start_request(std::move(context)));
}

void F_HttpGetRequestCrossOrigin(RValue& result, CInstance*, CInstance*, int, RValue*) { MakeStringValue(&result, ""); }

void F_HttpSetRequestCrossOrigin(RValue&, CInstance*, CInstance*, int, RValue*) {}

void RegisterHttpBuiltins(BuiltinRegistrar reg) {
    SetAsyncPumpPrepare(ReapHttpWorkers);
    static constexpr BuiltinRow ROWS[] = {
        {"http_get", F_HttpGet, 1},
        {"http_get_file", F_HttpGetFile, 2},
        {"http_post_string", F_HttpPostString, 2},
        {"http_request", F_HttpRequest, 4},
        {"http_get_request_crossorigin", F_HttpGetRequestCrossOrigin, 0},
        {"http_set_request_crossorigin", F_HttpSetRequestCrossOrigin, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea HTTP_AREA(RegisterHttpBuiltins);
