#pragma once
// What arrived on a socket, posted as Networking events (subtype 68) for the
// pump. The poll, the servers, the sockets and the WebSocket clients all post
// through here, so none of them needs another's file for it.

#include <cstddef>
#include <cstdint>
#include <span>

struct zbSocket;

constexpr int32_t NETWORKING_SUBTYPE = 68;

// Cuts received stream bytes into packets at engine headers and posts each
// (type 3); a packet whose tail is still on the way waits in the socket.
void SplitPackets(zbSocket* socket, std::span<const uint8_t> chunk, int32_t messageType);
// With "-networkdebug", the label and a hex dump on the debug console.
void DumpNetworkBytes(const char* label, std::span<const uint8_t> bytes);
// Type 3: the bytes (an engine header stripped) in a new fixed buffer.
void PostDataEvent(zbSocket* socket, size_t length, const uint8_t* bytes, int32_t messageType);
// Type 4: the outcome of a connect that did not wait.
void PostConnectResult(int32_t slot, bool succeeded);
