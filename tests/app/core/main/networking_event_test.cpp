// The Networking event fed synthetic event maps: outgoing connects that
// finish or fail, clients of the program's servers, disconnects and data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/async/connection_record.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/timer_actions.h"
#include "app/servers/bridge.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "host/clock.h"
#include "main_fixture.h"

VSL_SCRIPT_LINK(scr_get_obs_connection_data);
VSL_SCRIPT_LINK(scr_data_behavior);
VSL_SCRIPT_LINK(panel_close_client);
VSL_SCRIPT_LINK(scr_record_eventsub);
VSL_VAR(waiting_connection);
VSL_VAR(obs_connection_list);
VSL_VAR(twitch_chat_socket);
VSL_VAR(twitch_eventsub_socket);
VSL_VAR(connection_list);
VSL_VAR(timer_action_list);
VSL_VAR(panelPort);
VSL_VAR(panelPassword);
VSL_VAR(panelSalt);
VSL_VAR(apiServerPort);
VSL_VAR(bridge_socket);

using namespace app::conn;

namespace {

std::vector<std::string> g_calls;  // what reached the fakes, in order
std::vector<std::string> g_sent;   // texts sent on sockets
double g_obsSettings = -1;

void note(const std::string& what) { g_calls.push_back(what); }

void fake_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    note("destroy " + app::string_of(Value::copy_of(args[0])));
}
void fake_send(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::string bytes;
    vsl::buffer_bytes(static_cast<int32_t>(ValueToReal(args[1])), 0, static_cast<int32_t>(ValueToReal(args[2])), bytes);
    g_sent.push_back(bytes);
    result = MakeReal(ValueToReal(args[2]));
}
void fake_debug(RValue&, CInstance*, CInstance*, int, RValue* args) {
    note("shown " + app::string_of(Value::copy_of(args[0])));
}
RValue& fake_obs_settings(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = g_obsSettings < 0 ? MakeUndefined() : MakeReal(g_obsSettings);
    return result;
}
RValue& fake_router(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    note("router " + app::string_of(app::arg_value(argc, args, 0)));
    return result;
}
RValue& fake_panel_close(CInstance*, CInstance*, RValue& result, int, RValue**) {
    note("panel_close_client");
    return result;
}
RValue& fake_record(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    note("record " + app::string_of(app::arg_value(argc, args, 0)));
    return result;
}

class NetworkingEventTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        vsl::run_script(vsl_Script_init_bridge_variables);
        vsl::set_global(vsl::vars::waiting_connection, vsl::ds_map_create());
        vsl::set_global(vsl::vars::obs_connection_list, vsl::ds_map_create());
        vsl::set_global(vsl::vars::panelPort, 9470);
        vsl::set_global(vsl::vars::apiServerPort, 9450);
        vsl::set_global(vsl::vars::panelPassword, "");
        vsl::set_global(vsl::vars::panelSalt, "");
        vsl::set_global(vsl::vars::bridge_socket, 50);
        ReplaceBuiltinHandler("network_destroy", fake_destroy);
        ReplaceBuiltinHandler("network_send_raw", fake_send);
        ReplaceBuiltinHandler("show_debug_message", fake_debug);
        swap(vsl::scripts::scr_get_obs_connection_data, fake_obs_settings);
        swap(vsl::scripts::scr_data_behavior, fake_router);
        swap(vsl::scripts::panel_close_client, fake_panel_close);
        swap(vsl::scripts::scr_record_eventsub, fake_record);
        host::set_clock(&clock);
        g_calls.clear();
        g_sent.clear();
        g_obsSettings = -1;
    }
    void TearDown() override {
        host::set_clock(nullptr);
        for (vsl::ScriptLink* link : {&vsl::scripts::scr_get_obs_connection_data, &vsl::scripts::scr_data_behavior,
                                      &vsl::scripts::panel_close_client, &vsl::scripts::scr_record_eventsub})
            link->resolve();
        MainObjectTest::TearDown();
    }
    static void swap(vsl::ScriptLink& link, TCompiledFunction fake) {
        link.found = fake;
        link.looked = true;
    }
    static void route(std::initializer_list<std::pair<const char*, Value>> keys) {
        const Value event = vsl::ds_map_create();
        for (const auto& [k, v] : keys) vsl::ds_map_set(event, k, v);
        main_object::route_network_event(event);
        vsl::ds_map_destroy(event);
    }
    // A connect in progress, as the connect scripts file it.
    static void pending(double socket, const char* name, double behavior) {
        const Value entry = vsl::ds_map_create();
        vsl::ds_map_set(entry, "socket", socket);
        vsl::ds_map_set(entry, "behavior", behavior);
        vsl::ds_map_set(entry, "name", name);
        vsl::ds_map_set(entry, "ip", "127.0.0.1");
        vsl::ds_map_set(entry, "port", 4455);
        const Value waiting = vsl::global(vsl::vars::waiting_connection);
        vsl::ds_map_set(waiting, socket, entry);
        vsl::ds_map_set(waiting, name, socket);
    }
    // The queued entries as "action@due".
    static std::vector<std::string> queued() {
        const Value q = vsl::global(vsl::vars::timer_action_list);
        std::vector<std::string> out;
        while (!vsl::ds_priority_empty(q).to_bool()) {
            const Value e = vsl::ds_priority_find_min(q);
            out.push_back(app::string_of(vsl::ds_queue_head(e)) + "@" +
                          app::string_of(vsl::ds_priority_find_priority(q, e)));
            vsl::ds_priority_delete_min(q);
        }
        return out;
    }
    static Value v(double d) { return Value::real(d); }
    static Value v(const char* s) { return Value::string(s); }

    host::FakeClock clock{1000000};  // current_time 1000
};

TEST_F(NetworkingEventTest, ConnectResults) {
    const Value obsSettings = vsl::ds_map_create();
    struct Case {
        const char* name;
        double behavior;
        double succeeded;
        double autoConnect;  // -1: no settings
        std::vector<std::string> wantCalls;
        std::vector<std::string> wantQueued;
    };
    const Case cases[] = {
        {"OBS with auto_connect",
         OBS_V5,
         0,
         1,
         {"destroy 7", "shown Failed to connect to Main OBS, will attempt to reconnect in 10 seconds."},
         {"2@11000"}},
        {"OBS without auto_connect", OBS_V5, 0, 0, {"destroy 7", "shown Could not connect to Main OBS."}, {}},
        {"OBS whose settings are gone", OBS_AUTO, 0, -1, {"destroy 7", "shown Could not connect to Main OBS."}, {}},
        {"Twitch chat",
         TWITCH_CHAT,
         0,
         -1,
         {"destroy 7", "shown Failed to connect to Twitch Chat, will attempt to reconnect in 10 seconds."},
         {"9@11000"}},
        {"EventSub with its record off",
         TWITCH_EVENTSUB,
         0,
         -1,
         {"destroy 7",
          "shown Failed to connect to Twitch EventSub. Please try to relink your Twitch account and try again."},
         {"20@11000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        vsl::ds_map_set(obsSettings, "auto_connect", c.autoConnect);
        g_obsSettings = c.autoConnect < 0 ? -1 : obsSettings.to_real();
        vsl::set_global(vsl::vars::twitch_chat_socket, 7);
        vsl::set_global(vsl::vars::twitch_eventsub_socket, 7);
        pending(7, "Main", c.behavior);
        route({{"type", v(4)}, {"socket", v(7)}, {"succeeded", v(c.succeeded)}});
        EXPECT_EQ(g_calls, c.wantCalls);
        EXPECT_EQ(queued(), c.wantQueued);
        EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::waiting_connection)).to_real(), 0);
        if (c.behavior == TWITCH_CHAT) {
            EXPECT_EQ(vsl::global(vsl::vars::twitch_chat_socket).to_real(), -1);
        }
        if (c.behavior == TWITCH_EVENTSUB) {
            EXPECT_EQ(vsl::global(vsl::vars::twitch_eventsub_socket).to_real(), -1);
        }
    }
}

TEST_F(NetworkingEventTest, ConnectResultsThatAreNotPendingOrNotNamed) {
    route({{"type", v(4)}, {"socket", v(8)}, {"succeeded", v(1)}});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shown Somehow, non-blocking connection for OBS was not expected.",
                                                 "destroy 8"}));
    g_calls.clear();
    vsl::ds_map_set(vsl::global(vsl::vars::waiting_connection), 9, -1);
    route({{"type", v(4)}, {"socket", v(9)}, {"succeeded", v(1)}});
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(vsl::ds_map_exists(vsl::global(vsl::vars::waiting_connection), 9).to_bool());
}

TEST_F(NetworkingEventTest, SuccessfulObsConnectPairsNameAndSocket) {
    pending(11, "Main", OBS_V5);
    route({{"type", v(4)}, {"socket", v(11)}, {"succeeded", v(1)}});
    const Value obs = vsl::global(vsl::vars::obs_connection_list);
    EXPECT_EQ(vsl::ds_map_find_value(obs, "Main").to_real(), 11);
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(obs, 11)), "Main");
    EXPECT_GE(record_of(11), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].rfind("GET / HTTP/1.1\r\n", 0), 0u);
}

TEST_F(NetworkingEventTest, DeckAppClientsAreGreeted) {
    route({{"type", v(1)}, {"socket", v(20)}, {"port", v(9470)}, {"id", v(60)}});
    ASSERT_EQ(g_sent.size(), 1u);
    const Value open = vsl::json_parse(g_sent[0]);
    EXPECT_EQ(open.member("op").to_real(), 0);
    EXPECT_EQ(open.member("data").member("rpcVersion").to_real(), 3);
    EXPECT_EQ(app::string_of(open.member("data").member("kovlaVersion")), "2026.1.1");
    EXPECT_FALSE(open.member("data").member("authRequired").to_bool());
    EXPECT_FALSE(vsl::variable_struct_exists(open.member("data"), "salt").to_bool());
    vsl::set_global(vsl::vars::panelPassword, "pw");
    vsl::set_global(vsl::vars::panelSalt, "salty");
    route({{"type", v(1)}, {"socket", v(21)}, {"port", v(9470)}, {"id", v(60)}});
    ASSERT_EQ(g_sent.size(), 2u);
    const Value hello = vsl::json_parse(g_sent[1]);
    const Value data = hello.member("data");
    EXPECT_TRUE(data.member("authRequired").to_bool());
    EXPECT_EQ(app::string_of(data.member("salt")), "salty");
    EXPECT_EQ(app::string_of(data.member("challenge")),
              app::string_of(vsl::ds_list_find_value(record_of(21), static_cast<int32_t>(CHALLENGE))));
    // A socket number still registered is replaced, with a warning.
    g_calls.clear();
    route({{"type", v(1)}, {"socket", v(21)}, {"port", v(9450)}, {"id", v(62)}});
    EXPECT_EQ(g_calls, std::vector<std::string>{"shown WARNING: socket id \"21\"already exists in global.connection "
                                                "list, but is being overwritten. if this appears, notify devs pronto!"});
    EXPECT_EQ(slot_real(record_of(21), BEHAVIOR), API_CLIENT);
    // Another server's client gets no greeting; an unknown port stays plain.
    route({{"type", v(1)}, {"socket", v(22)}, {"port", v(1234)}, {"id", v(61)}});
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(slot_real(record_of(22), BEHAVIOR), BRIDGE_CLIENT);
    EXPECT_EQ(slot_real(record_of(22), ORIGIN), NO_SERVER);
}

TEST_F(NetworkingEventTest, DisconnectsAndData) {
    route({{"type", v(1)}, {"socket", v(30)}, {"port", v(9470)}, {"id", v(60)}});
    route({{"type", v(1)}, {"socket", v(31)}, {"port", v(9450)}, {"id", v(62)}});
    g_calls.clear();
    const Value buffer = vsl::buffer_create(4, 1, 1);
    route({{"type", v(3)}, {"id", v(31)}, {"buffer", buffer}, {"size", v(0.0)}});
    route({{"type", v(3)}, {"id", v(99)}, {"buffer", buffer}, {"size", v(0.0)}});
    route({{"type", v(2)}, {"socket", v(30)}});
    route({{"type", v(2)}});
    route({{"type", v(2)}, {"socket", v(98)}});
    vsl::buffer_delete(buffer);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{
                  "router 31", "panel_close_client",
                  "shown ERROR: socket id to disconnect didn't come with the async_load map. skipping cleanup. "
                  "thanks vantorel??",
                  "shown ERROR: socket id \"98\" does not exist as key in global.connection_list. skipping cleanup."}));
    route({{"type", v(2)}, {"socket", v(31)}});
    EXPECT_LT(record_of(31), 0) << "other clients are closed as an unplanned loss";
}

}  // namespace
