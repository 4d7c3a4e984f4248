#pragma once
// Runs the engine's socket side for application network tests: each frame
// waits on the open sockets, polls them and hands every Networking event to
// the application the way the main object's networking event does.

#include <vector>

#include "app/core/async/connection_record.h"
#include "app/core/script_values.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"

#include <gtest/gtest.h>
#include "engine/vsl/vsl_vars.h"

namespace app_test {

class NetDriver {
public:
    // What data of records the application does not frame goes to.
    TCompiledFunction router = nullptr;

    void frame(int wait_ms) {
        m_sockets.clear();
        for (int32_t i = 0; i < SocketSlotsEnd(); ++i) {
            const SocketSlot& slot = SocketSlotAt(i);
            if (slot.in_use && slot.socket != nullptr && slot.socket->os.is_open()) m_sockets.push_back(&slot.socket->os);
        }
        m_ready.resize(m_sockets.size());
        (void)host::net::poll_sockets(m_sockets, m_ready, wait_ms, host::net::PollInterest::ReadsAndPendingWrites);
        PollSockets();
        RequestListLock lock;
        while (HTTP_REQ_CONTEXT* context = TakeNextFinishedRequest(nullptr, nullptr))
            FireTakenRequest(context, &m_asyncLoad, &NetDriver::dispatch, this);
    }

private:
    // A script error would end the test without its text: report it here.
    static void dispatch(int32_t, void* user) {
        try {
            static_cast<NetDriver*>(user)->handle();
        } catch (const ZBVSLException& e) {
            ADD_FAILURE() << "script error: " << vsl::string(Value::copy_of(e.value()).member("message")).as_string();
        }
    }

    Value get(const char* key) const { return vsl::ds_map_find_value(m_asyncLoad, key); }

    void handle() {
        const double type = get("type").to_real();
        if (type == 1) {
            vsl::run_script(vsl_Script_scr_connection_accepted, get("socket"), get("port"), get("id"));
        } else if (type == 2) {
            vsl::run_script(vsl_Script_scr_close_socket, get("socket"), false, Value{});
        } else if (type == 3) {
            const int32_t record = app::conn::record_of(get("id").to_real());
            if (record < 0) return;
            if (app::conn::slot_real(record, app::conn::APP_FRAMING) == 1)
                vsl::run_script(vsl_Script_scr_websocket_parse, get("id"), get("buffer"), get("size"));
            else if (router != nullptr)
                vsl::run_script(router, get("id"), get("buffer"), get("size"));
        }
    }

    std::vector<host::net::Socket*> m_sockets;
    std::vector<host::net::Readiness> m_ready;
    int32_t m_asyncLoad = -1;
};

}  // namespace app_test
