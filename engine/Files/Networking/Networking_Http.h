#pragma once
// HTTP requests: each built-in returns a request id at once; the transfer
// runs on a worker thread of its own (at most 8, the rest wait in order)
// and the answer reaches scripts as an HTTP event (subtype 62) whose map
// repeats the id. Only the main thread starts, reaps and fires requests;
// a worker writes nothing but its own context, and its header map under
// "DsMutex".
//
// [SECTION] Workers
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// [SECTION] Workers
constexpr int32_t HTTP_MAX_WORKERS = 8;
// Answers over this size are cut off and the request fails: a peer cannot
// make the engine buffer without end.
constexpr int32_t HTTP_MAX_ANSWER_BYTES = 256 * 1024 * 1024;

// Settings read when a request starts: the cap above, and how long a
// transfer may wait for its connection and for any byte to move before it
// fails (status -1, with its "HttpError:" line).
extern int32_t g_http_max_answer_bytes;
extern int32_t g_http_connect_timeout_ms;
extern int32_t g_http_stall_timeout_ms;

// Marks the requests whose worker has ended as finished, with a console
// line for each failure, and gives a freed worker to the oldest waiting
// request. The pump calls it first thing in every run.
void ReapHttpWorkers();
// Running workers and requests waiting for one.
int32_t HttpWorkersRunning();
int32_t HttpRequestsWaiting();
// Blocks until some worker has ended and is not reaped yet, or the time
// runs out; true in the first case. For waits that must not spin (tests, game end).
bool WaitForHttpWorkerEnd(int32_t timeoutMs);
// Game end, before the request list is freed: transfers are stopped, the
// workers joined and the waiting queue dropped (their contexts stay on the
// list, which frees them).
void StopAllHttpWorkers();

// [SECTION] Built-ins
void F_HttpGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpGetFile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpPostString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpRequest(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpGetRequestCrossOrigin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpSetRequestCrossOrigin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Installs the reaper in the pump and hands the built-ins above to reg.
void RegisterHttpBuiltins(BuiltinRegistrar reg);
