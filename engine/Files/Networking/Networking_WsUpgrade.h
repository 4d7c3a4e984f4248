#pragma once
// The HTTP request that turns a server's client into a WebSocket: a pure
// parser over the bytes received so far, plus the 101 answer.

#include "base/ws_frame.h"

#include <cstddef>
#include <string>
#include <string_view>

// Requests longer than this are refused; a peer could otherwise make us
// buffer without end while waiting for the blank line.
constexpr size_t MAX_UPGRADE_REQUEST = 8192;

struct UpgradeRequest {
    std::string_view target;  // the request-target of the GET line ("/?k=v")
    std::string_view key;     // Sec-WebSocket-Key, points into the input
    std::string_view origin;  // Origin, when has_origin
    bool has_origin = false;
    bool has_upgrade = false;
    bool has_connection = false;
    size_t consumed = 0;           // through the blank line; frames may follow
    const char* error = nullptr;   // the reason text, on Error
};

// Done when the whole head is in, NeedMore while it may still come, Error
// for a request that is not an upgrade or is over the cap. Header names in
// any letter case. `out` is reset on entry.
base::ws::Parse parse_upgrade_request(std::string_view in, UpgradeRequest& out);

// No Origin (non-browser apps), "null" (a page opened from a file) and
// loopback origins pass; any other site is refused.
bool is_allowed_origin(const UpgradeRequest& request);

// "HTTP/1.1 101 Switching Protocols..." with the accept key for `key`.
std::string upgrade_reply(std::string_view key);
