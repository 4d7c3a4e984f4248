#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One HTTP/1.1 transfer, run to its end on the calling thread (the engine gives each request a
// worker thread of its own). Only http and https, redirects followed, certificate and host-name
// verification on, nothing cached.
namespace host::http {

// What a transfer reports, on the thread that runs it, in this order: at most one headers()
// call (the final response only; redirect hops are not reported), then body() calls.
class Sink {
public:
    virtual ~Sink() = default;
    // status 0 when no status line could be read; block is the raw header lines of the final
    // response, status line first, each ending in "\r\n"; content_length is -1 when none was
    // announced.
    virtual void headers(int32_t status, std::string_view block, int64_t content_length) = 0;
    // False stops the transfer as failed.
    virtual bool body(std::span<const uint8_t> bytes) = 0;
};

struct Request {
    std::string_view url;
    std::string_view method = "GET";
    // "Name: value\r\n" lines, sent as given.
    std::string_view header_text;
    std::span<const uint8_t> body;
    bool has_body = false;
    // The transfer stops (as failed) soon after this turns true; may be null.
    const std::atomic<bool>* cancel = nullptr;
    // Failures after this long without a connection, or without a byte moving either way
    // (checked about once a second); 0 waits without limit.
    int32_t connect_timeout_ms = 0;
    int32_t stall_timeout_ms = 0;
};

struct Outcome {
    bool ok = false;
    // First failure, as "operation: reason"; empty when ok.
    std::string error;
};

// A URL the engine may fetch: "http://" or "https://", compared case-sensitively as the engine
// does before it starts a request.
bool is_fetchable_url(std::string_view url);

// Runs the request. The library is set up on first use (thread-safe); when that fails the
// outcome names "InternetOpen".
Outcome perform(const Request& request, Sink& sink);

// True when the library could be set up.
bool available();

}
