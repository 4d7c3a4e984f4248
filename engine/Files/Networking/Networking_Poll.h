#pragma once
// The per-frame socket poll: advances connects that did not wait, reads
// what arrived and posts it as Networking events (subtype 68) for the pump.

#include "engine/Files/Networking/Networking_Events.h"

#include <cstdint>

struct zbSocket;

// Once per frame, after the begin-step events. Takes "SocketMutex".
void PollSockets();
// The frame loop's seam calls this name.
inline void SocketPoll() { PollSockets(); }

// Advances one connecting socket; posts its type-4 result when it ends.
void StepConnection(zbSocket* socket);
