#pragma once
// Runs the engine's socket side for peer tests and the echo benchmark:
// each frame waits on the socket table's OS sockets (instead of a frame
// clock), polls them and fires the Networking events it posted. The echo
// handler answers data the way an application script would, through the
// send built-ins.

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Server.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace peers {

// One Networking event as a handler saw it.
struct NetEvent {
    std::map<std::string, double> numbers;
    std::string ip;
    std::string bytes;  // the data of a type-3 event
    double number(const char* key) const {
        auto found = numbers.find(key);
        return found == numbers.end() ? -1 : found->second;
    }
};

class EchoDriver {
public:
    bool echo = true;
    bool keep_events = true;
    std::vector<NetEvent> events;

    void frame(int wait_ms) {
        m_sockets.clear();
        for (int32_t i = 0; i < SocketSlotsEnd(); ++i) {
            const SocketSlot& slot = SocketSlotAt(i);
            if (slot.in_use && slot.socket != nullptr && slot.socket->os.is_open()) m_sockets.push_back(&slot.socket->os);
        }
        m_ready.resize(m_sockets.size());
        (void)host::net::poll_sockets(m_sockets, m_ready, wait_ms, host::net::PollInterest::ReadsAndPendingWrites);
        PollSockets();
        const WebSocketSendBatch batch;  // as the engine's event pump does
        RequestListLock lock;
        while (HTTP_REQ_CONTEXT* context = TakeNextFinishedRequest(nullptr, nullptr))
            FireTakenRequest(context, &m_asyncLoad, &EchoDriver::dispatch, this);
    }

    size_t count(double type) const {
        size_t n = 0;
        for (const NetEvent& e : events) n += e.number("type") == type;
        return n;
    }
    const NetEvent* nth(double type, size_t index) const {
        for (const NetEvent& e : events)
            if (e.number("type") == type && index-- == 0) return &e;
        return nullptr;
    }

private:
    static void dispatch(int32_t, void* user) { static_cast<EchoDriver*>(user)->handle(); }

    // A number of the event's map, looked up as a script's handler would; -1 when missing.
    static double lookup(const CDS_Map& map, const char* key) {
        RValue name = MakeUndefined();
        SetStringValue(&name, key);
        const DsMapNode* n = map.Find(&name);
        FreeValue(&name);
        return n != nullptr && KindOf(n->value) == VALUE_REAL ? n->value.real : -1;
    }

    void handle() {
        const CDS_Map* map = DsMapAt(m_asyncLoad);
        if (map == nullptr) return;
        if (echo && !keep_events && lookup(*map, "type") != 3) return;
        if (echo && !keep_events && SocketAt(static_cast<int32_t>(lookup(*map, "id"))) != nullptr &&
            SocketAt(static_cast<int32_t>(lookup(*map, "id")))->kind != eSocketType_udp) {
            // The benchmark's path: the few values the answer needs, nothing kept.
            const double type = lookup(*map, "message_type");
            RValue args[4] = {MakeReal(lookup(*map, "id")), MakeReal(lookup(*map, "buffer")), MakeReal(lookup(*map, "size")),
                              MakeReal(type == 2 ? 2 : type == 1 ? 1 : 0)};
            RValue result = MakeReal(0);
            F_NetworkSendRaw(result, nullptr, nullptr, 4, args);
            return;
        }
        NetEvent event;
        for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n)) {
            const char* key = StringValueText(n->key);
            if (KindOf(n->value) == VALUE_REAL) event.numbers[key] = n->value.real;
            else if (std::strcmp(key, "ip") == 0 && StringValueText(n->value) != nullptr) event.ip = StringValueText(n->value);
        }
        if (event.number("type") == 3) {
            const int32_t buffer = static_cast<int32_t>(event.number("buffer"));
            const int32_t size = static_cast<int32_t>(event.number("size"));
            if (echo) send_back(event, buffer, size);
            if (keep_events)
                if (const IBuffer* b = GetBuffer(buffer); b != nullptr && size > 0)
                    event.bytes.assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(size));
        }
        if (keep_events) events.push_back(std::move(event));
    }

    void send_back(const NetEvent& event, int32_t buffer, int32_t size) {
        const int32_t id = static_cast<int32_t>(event.number("id"));
        const zbSocket* socket = SocketAt(id);
        RValue result = MakeReal(0);
        if (socket != nullptr && socket->kind == eSocketType_udp) {
            RValue args[5];
            args[0] = MakeReal(id);
            MakeStringValue(&args[1], event.ip.c_str());
            args[2] = MakeReal(event.number("port"));
            args[3] = MakeReal(buffer);
            args[4] = MakeReal(size);
            F_NetworkSendUdpRaw(result, nullptr, nullptr, 5, args);
            ReleaseValue(&args[1]);
            return;
        }
        const double messageType = event.number("message_type");
        RValue args[4] = {MakeReal(id), MakeReal(buffer), MakeReal(size), MakeReal(messageType == 2 ? 2 : messageType == 1 ? 1 : 0)};
        F_NetworkSendRaw(result, nullptr, nullptr, 4, args);
    }

    std::vector<host::net::Socket*> m_sockets;
    std::vector<host::net::Readiness> m_ready;
    int32_t m_asyncLoad = -1;
};

}  // namespace peers
