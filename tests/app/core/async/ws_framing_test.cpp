// The application's own framing on a raw socket against a Python websockets
// server: the upgrade, a fragmented message, a ping, a long message, and
// masked frames that the server accepts and echoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/async/connection_record.h"
#include "app/core/async/ws_framing.h"
#include "app/core/startup/startup.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"
#include "host/clock.h"
#include "app/core/async/net_driver.h"
#include "peers/peer_helpers.h"

VSL_VAR(connection_list);
VSL_VAR(timer_action_list);

namespace {

std::vector<std::string> g_messages;

}  // namespace

VSL_SCRIPT(framing_test_router) {
    std::string text;
    const int32_t length = static_cast<int32_t>(app::arg_value(argc, args, 2).to_real());
    vsl::buffer_bytes(static_cast<int32_t>(app::arg_value(argc, args, 1).to_real()), 0, length + 1, text);
    EXPECT_EQ(text.back(), '\0');  // readable as zero-terminated text
    text.pop_back();
    g_messages.push_back(text);
    return result;
}

namespace {

class WsFramingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        app::ws::set_message_router(vsl_Script_framing_test_router);
    }
    void TearDown() override {
        app::ws::set_message_router(nullptr);
        g_messages.clear();
        FreeAllSockets();
        FreeAllRequests();
        AppTest::TearDown();
    }
    // Runs frames until `done` or the time limit.
    template <class F>
    bool run_until(peers::PeerProcess& peer, F done) {
        const int64_t deadline = host::clock().now_us() + 30'000'000;
        while (!done() && host::clock().now_us() < deadline) {
            driver.frame(5);
            peer.read_output();
        }
        return done();
    }
    app_test::NetDriver driver;
};

TEST_F(WsFramingTest, TalksToAPythonServerOverARawSocket) {
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("ws_framing_peer.py")});
    const std::string port = peers::first_line(peer);
    ASSERT_FALSE(port.empty());

    // Version still open: the first frame settles it.
    const double socket =
        vsl::run_script(vsl_Script_scr_ws_connect, "127.0.0.1", std::stod(port), false, app::conn::OBS_AUTO, -1)
            .to_real();
    ASSERT_GE(socket, 0);
    const int32_t record = app::conn::record_of(socket);
    ASSERT_GE(record, 0);
    EXPECT_EQ(vsl::ds_list_find_value(record, app::conn::EXPECTED_ACCEPT).as_string().size(), 28u);
    // The first keep-alive is queued with the connection.
    EXPECT_EQ(vsl::ds_priority_size(vsl::global(vsl::vars::timer_action_list)).as_real(), 1);

    ASSERT_TRUE(run_until(peer, [] { return g_messages.size() >= 2; })) << peer.output();
    EXPECT_EQ(g_messages[0], "fragmented message");
    EXPECT_EQ(g_messages[1], std::string(70000, 'x'));
    EXPECT_NE(peer.output().find("pong"), std::string::npos);  // the ping was answered
    // No "op" in the first message: version 4, probe sent and echoed.
    EXPECT_EQ(app::conn::slot_real(record, app::conn::BEHAVIOR), app::conn::OBS_V4);
    ASSERT_TRUE(run_until(peer, [] { return g_messages.size() >= 3; })) << peer.output();
    EXPECT_EQ(g_messages[2], R"({"request-type":"GetAuthRequired","message-id":"a"})");

    // Masked frames of every length form are accepted and come back.
    const Value send = vsl::ds_list_find_value(record, app::conn::SEND_BUFFER);
    const std::vector<size_t> sizes = {0, 125, 126, 65535, 65536};
    for (size_t n : sizes) {
        vsl::buffer_write_bytes(static_cast<int32_t>(send.as_real()), std::string(n, 'm'));
        vsl::run_script(vsl_Script_scr_send_websocket, socket, send);
        EXPECT_EQ(vsl::buffer_tell(send).as_real(), 0);
    }
    ASSERT_TRUE(run_until(peer, [&] { return g_messages.size() >= 3 + sizes.size(); })) << peer.output();
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(g_messages[3 + i], std::string(sizes[i], 'm'));

    vsl::run_script(vsl_Script_scr_close_socket, socket, true);
    EXPECT_LT(app::conn::record_of(socket), 0);
    ASSERT_TRUE(run_until(peer, [&] { return peer.output().find("closed") != std::string::npos; }));
}

}  // namespace
