#pragma once
// The per-frame socket poll: advances connects that did not wait, reads
// what arrived and posts it as Networking events (subtype 68) for the pump.

#include <cstddef>
#include <cstdint>
#include <span>

struct zbSocket;

constexpr int32_t NETWORKING_SUBTYPE = 68;

// Once per frame, after the begin-step events. Takes "SocketMutex".
void PollSockets();
// The frame loop's seam calls this name.
inline void SocketPoll() { PollSockets(); }

// Cuts received stream bytes into packets at engine headers and posts each
// (type 3); a packet whose tail is still on the way waits in the socket.
void SplitPackets(zbSocket* socket, std::span<const uint8_t> chunk, int32_t messageType);
// Advances one connecting socket; posts its type-4 result when it ends.
void StepConnection(zbSocket* socket);
// With "-networkdebug", the label and a hex dump on the debug console.
void DumpNetworkBytes(const char* label, std::span<const uint8_t> bytes);
// Type 3: the bytes (an engine header stripped) in a new fixed buffer.
void PostDataEvent(zbSocket* socket, size_t length, const uint8_t* bytes, int32_t messageType);
// Type 4: the outcome of a connect that did not wait.
void PostConnectResult(int32_t slot, bool succeeded);
