#pragma once
// Listening servers in the socket table: raw TCP (kind 0) and raw
// WebSocket (kind 6). Each accepted client takes a slot of its own and is
// reported as Networking events 1 (connected), 2 (left) and 3 (data).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// The largest frame or joined message a WebSocket client may announce; a
// client over it is disconnected.
constexpr uint64_t MAX_WS_CLIENT_MESSAGE = 16u * 1024u * 1024u;
// Most clients one server accepts.
constexpr int32_t MAX_SERVER_CLIENTS = 1014;

// Opens a server in a new slot on every local address: the slot, or -1.
int32_t CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw);
// Accepts and reads for every server, in slot order. Takes "SocketMutex".
void PollServers();
// The socket table calls this when a slot is freed, so a server or a
// client record never outlives its slot.
void ServerSlotFreed(int32_t slot);
// Servers only ever listen on loopback when set (tests); default all.
extern bool g_server_loopback_only;

void F_NetworkCreateServerRaw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void RegisterServerBuiltins(BuiltinRegistrar reg);
