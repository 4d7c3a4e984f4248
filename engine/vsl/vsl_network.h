#pragma once
// Facade entries of the network built-ins.

#include "engine/Files/Networking/Networking_Server.h"
#include "engine/vsl/vsl.h"

#include <string>

namespace vsl {

VSL_BUILTIN_LINK(http_get);
// The request id (the HTTP event's "id"), or -1 for a URL that is not http or https.
inline Value http_get(const Arg& url) { return call(link_http_get, url); }

VSL_BUILTIN_LINK(http_get_file);
inline Value http_get_file(const Arg& url, const Arg& file) { return call(link_http_get_file, url, file); }

VSL_BUILTIN_LINK(http_post_string);
inline Value http_post_string(const Arg& url, const Arg& body) { return call(link_http_post_string, url, body); }

VSL_BUILTIN_LINK(http_request);
// body: a text, or a buffer (sent when it holds bytes, else it receives the answer).
inline Value http_request(const Arg& url, const Arg& method, const Arg& headerMap, const Arg& body) {
    return call(link_http_request, url, method, headerMap, body);
}

// Who may reach a server: loopback only, or every interface of the machine.
enum class ServerReach { Loopback, AllInterfaces };

VSL_BUILTIN_LINK(network_connect_raw);
inline Value network_connect_raw(const Arg& socket, const Arg& host, const Arg& port) { return call(link_network_connect_raw, socket, host, port); }
VSL_BUILTIN_LINK(network_connect_raw_async);
inline Value network_connect_raw_async(const Arg& socket, const Arg& host, const Arg& port) { return call(link_network_connect_raw_async, socket, host, port); }
VSL_BUILTIN_LINK(network_create_server_raw);
// The new server's slot, or -1. The caller names its reach, so no server
// is open to the network by accident.
inline Value network_create_server_raw(int32_t kind, int32_t port, int32_t maxClients, ServerReach reach) {
    ServerReachScope scope(reach == ServerReach::AllInterfaces);
    return call(link_network_create_server_raw, kind, port, maxClients);
}

VSL_BUILTIN_LINK(network_create_socket);
inline Value network_create_socket(const Arg& type) { return call(link_network_create_socket, type); }
VSL_BUILTIN_LINK(network_destroy);
inline Value network_destroy(int32_t socket) { return call(link_network_destroy, socket); }

VSL_BUILTIN_LINK(network_send_raw);
// Bytes written, or -1. Options: 1 binary, 2 text (WebSocket sockets only).
inline Value network_send_raw(int32_t socket, int32_t buffer, int32_t size) {
    return call(link_network_send_raw, socket, buffer, size);
}
inline Value network_send_raw(int32_t socket, int32_t buffer, int32_t size, int32_t options) {
    return call(link_network_send_raw, socket, buffer, size, options);
}

VSL_BUILTIN_LINK(network_set_config);
inline Value network_set_config(const Arg& option, const Arg& value) { return call(link_network_set_config, option, value); }

// What a WebSocket server's client sent in its upgrade request; `known` is
// false for any other socket.
struct UpgradeRequestSeen {
    bool known = false;
    bool hasOrigin = false;
    std::string origin;
    std::string target;  // path and query, "/?key=..."
};
UpgradeRequestSeen network_upgrade_request(double socket);

}  // namespace vsl
