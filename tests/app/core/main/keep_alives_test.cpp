// Keep-alives and watchdogs on a fake clock: each chain probes, clears the
// activity mark and queues its next link; a connection still silent at the
// next link is torn down, with a reconnect where it has one; a link whose
// record is gone or carries another nonce ends quietly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/async/connection_record.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "app/servers/bridge.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_json.h"
#include "host/clock.h"
#include "main_fixture.h"

VSL_SCRIPT_LINK(panel_close_client);
VSL_VAR(connection_list);
VSL_VAR(timer_action_list);
VSL_VAR(twitch_chat_socket);
VSL_VAR(twitch_eventsub_socket);
VSL_VAR(twitch_eventsub_old_socket);

using namespace app::conn;

namespace {

std::vector<std::string> g_sent;   // bytes sent, masked frames unmasked to their text
std::vector<std::string> g_calls;  // alerts and closes by the deck-app server

void fake_send(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::string bytes;
    vsl::buffer_bytes(static_cast<int32_t>(ValueToReal(args[1])), 0, static_cast<int32_t>(ValueToReal(args[2])), bytes);
    // A client frame goes out as its header with the mask, then the masked
    // text: the text is kept in place of the two.
    static std::string header;
    if (bytes.size() == 6 && static_cast<unsigned char>(bytes[0]) == 0x81 && (bytes[1] & 0x80)) {
        header = bytes;
    } else {
        if (!header.empty())
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ header[2 + i % 4]);
        header.clear();
        g_sent.push_back(bytes);
    }
    result = MakeReal(ValueToReal(args[2]));
}
void ignore(RValue&, CInstance*, CInstance*, int, RValue*) {}
void keep_shown(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_calls.push_back(app::string_of(Value::copy_of(args[0])));
}
RValue& fake_panel_close(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    g_calls.push_back("panel_close_client " + app::string_of(app::arg_value(argc, args, 1)));
    return result;
}

class KeepAlivesTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
        vsl::set_global(vsl::vars::twitch_chat_socket, -1);
        vsl::set_global(vsl::vars::twitch_eventsub_socket, -1);
        vsl::set_global(vsl::vars::twitch_eventsub_old_socket, -1);
        ReplaceBuiltinHandler("network_send_raw", fake_send);
        ReplaceBuiltinHandler("network_destroy", ignore);
        ReplaceBuiltinHandler("show_debug_message", keep_shown);
        vsl::scripts::panel_close_client.found = fake_panel_close;
        vsl::scripts::panel_close_client.looked = true;
        host::set_clock(&clock);
        g_sent.clear();
        g_calls.clear();
    }
    void TearDown() override {
        host::set_clock(nullptr);
        vsl::scripts::panel_close_client.resolve();
        MainObjectTest::TearDown();
    }
    // A record of 18 slots for `socket`, alive, with nonce 77.
    static int32_t record(double socket, double behavior) {
        const int32_t r = static_cast<int32_t>(vsl::ds_list_create().to_real());
        for (int i = 0; i < 18; ++i) vsl::ds_list_add(r, 0);
        vsl::ds_list_set(r, SOCKET, socket);
        vsl::ds_list_set(r, BEHAVIOR, behavior);
        vsl::ds_list_set(r, SEND_BUFFER, vsl::buffer_create(64, buffer_grow, 1));
        vsl::ds_list_set(r, RECEIVE_BUFFER, vsl::buffer_create(64, buffer_grow, 1));
        vsl::ds_list_set(r, ALIVE, 1);
        vsl::ds_list_set(r, CONNECTION_ID, 77);
        vsl::ds_map_set(vsl::global(vsl::vars::connection_list), socket, r);
        return r;
    }
    static bool has_record(double socket) { return record_of(socket) >= 0; }
    template <class... Args>
    static void add(double action, double due, const Args&... args) {
        vsl::run_script(vsl_Script_scr_add_priority_queue, action, due, args...);
    }
    // Moves the clock to `ms` and runs what fell due.
    void at(double ms) {
        clock.advance_us(static_cast<int64_t>(ms * 1000) - clock.now_us());
        try {
            main_object::drain_timed_actions(ms);
        } catch (const ZBVSLException& e) {
            ADD_FAILURE() << "script error: " << app::string_of(Value::copy_of(e.value()).member("message"));
        }
    }
    // The queued entries as "action@due", the queue left as it was.
    static std::vector<std::string> queued() {
        const Value q = vsl::global(vsl::vars::timer_action_list);
        const Value copy = vsl::ds_priority_create();
        vsl::ds_priority_copy(copy, q);
        std::vector<std::string> out;
        while (!vsl::ds_priority_empty(copy).to_bool()) {
            const Value e = vsl::ds_priority_find_min(copy);
            out.push_back(app::string_of(vsl::ds_queue_head(e)) + "@" +
                          app::string_of(vsl::ds_priority_find_priority(copy, e)));
            vsl::ds_priority_delete_min(copy);
        }
        vsl::ds_priority_destroy(copy);
        return out;
    }

    host::FakeClock clock;
};

TEST_F(KeepAlivesTest, ObsIsProbedEveryTwentySecondsAndClosedWhenSilent) {
    const int32_t r = record(5, OBS_V5);
    add(app::TIMER_OBS_KEEP_ALIVE, 10000, 5.0);
    at(10000);
    ASSERT_EQ(g_sent, std::vector<std::string>{R"({"op":6,"d":{"requestId":{"id":"Ping"},"requestType":"GetStats"}})"});
    EXPECT_EQ(queued(), std::vector<std::string>{"1@30000"});
    EXPECT_FALSE(vsl::ds_list_find_value(r, static_cast<int32_t>(ALIVE)).to_bool());
    vsl::ds_list_set(r, ALIVE, true);  // the reply arrived
    at(30000);
    EXPECT_EQ(queued(), std::vector<std::string>{"1@50000"});
    at(50000);  // nothing since the last probe
    EXPECT_FALSE(has_record(5));
    EXPECT_TRUE(queued().empty());

    g_sent.clear();
    record(6, OBS_AUTO);
    add(app::TIMER_OBS_KEEP_ALIVE, 60000, 6.0);
    at(60000);
    EXPECT_TRUE(g_sent.empty()) << "a protocol not known yet is not probed";
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(has_record(6));
}

TEST_F(KeepAlivesTest, TwitchChatCheckPongAndReconnect) {
    record(8, TWITCH_CHAT);
    vsl::set_global(vsl::vars::twitch_chat_socket, 8);
    add(app::TIMER_CHAT_KEEP_ALIVE, 5000, 77.0);
    add(app::TIMER_CHAT_PONG, 120000, 77.0);
    add(app::TIMER_CHAT_PONG, 120000, 12.0);  // an earlier connection's chain
    at(5000);
    EXPECT_EQ(g_sent, std::vector<std::string>{"CAP REQ :twitch.tv/tags twitch.tv/commands\r\n"});
    EXPECT_EQ(queued(), (std::vector<std::string>{"7@25000", "8@120000", "8@120000"}));
    at(25000);  // silent for a whole period
    EXPECT_FALSE(has_record(8));
    EXPECT_FALSE(global_entry("twitch_chat_connected").to_bool());
    EXPECT_EQ(queued(), (std::vector<std::string>{"9@30000", "8@120000", "8@120000"}));
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back(), "Twitch Chat got disconnected. Will attempt to reconnect in 5 seconds.");

    g_sent.clear();
    record(9, TWITCH_CHAT);
    vsl::set_global(vsl::vars::twitch_chat_socket, 9);
    at(120000);
    EXPECT_EQ(g_sent, std::vector<std::string>{"PONG :tmi.twitch.tv"}) << "only the chain of this connection";
    EXPECT_EQ(queued(), std::vector<std::string>{"8@240000"});
}

TEST_F(KeepAlivesTest, DeckAppHeartbeatAndCloseCode) {
    const int32_t r = record(11, DECK_APP_CLIENT);
    add(app::TIMER_PANEL_KEEP_ALIVE, 30000, Value::real(r), 77.0);
    at(30000);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(vsl::json_parse(g_sent[0]).member("op").to_real(), 1);
    EXPECT_EQ(queued(), std::vector<std::string>{"18@60000"});
    at(60000);
    EXPECT_EQ(g_calls, std::vector<std::string>{"panel_close_client 4007"});
}

TEST_F(KeepAlivesTest, EventSubWatchdogAllowsTwiceTheKeepAliveTimeout) {
    const int32_t r = record(12, TWITCH_EVENTSUB);
    vsl::set_global(vsl::vars::twitch_eventsub_socket, 12);
    const double now = vsl::run_script(vsl_Script_unix_timestamp, Value{}).to_real();
    vsl::ds_list_set(r, ALIVE, now - 15);
    add(app::TIMER_EVENTSUB_KEEP_ALIVE, 10000, 10000.0, 77.0);
    at(10000);
    EXPECT_TRUE(has_record(12));
    EXPECT_EQ(queued(), std::vector<std::string>{"19@20000"});
    vsl::ds_list_set(r, ALIVE, now - 25);
    at(20000);
    EXPECT_FALSE(has_record(12));
    EXPECT_EQ(queued(), std::vector<std::string>{"20@25000"});
    EXPECT_EQ(g_calls.back(), "Twitch Eventsub: Refreshing connection. No action required.");

    g_calls.clear();
    vsl::set_global(vsl::vars::twitch_eventsub_socket, 13);  // opened, never came up
    add(app::TIMER_EVENTSUB_CHECK, 30000);
    at(30000);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Twitch Eventsub: Refreshing connection. No action required."});
}

TEST_F(KeepAlivesTest, BridgeChainsAndDeadlinesFollowTheirNonce) {
    const int32_t r = record(14, BRIDGE_APP);
    add(app::TIMER_BRIDGE_KEEP_ALIVE, 10000, 14.0, 12.0);  // a former client's chain
    add(app::TIMER_AUTH_DEADLINE, 10000, 14.0, 77.0);      // authenticated in time
    at(10000);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(has_record(14));
    vsl::ds_list_set(r, BEHAVIOR, BRIDGE_CLIENT);
    add(app::TIMER_AUTH_DEADLINE, 40000, 14.0, 77.0);
    at(40000);
    EXPECT_FALSE(has_record(14)) << "still not authenticated after 30 seconds";
}

}  // namespace
