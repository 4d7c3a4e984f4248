// A datagram reaching an instance's Networking event through real frames:
// the poll posts it, the pump delivers it with async_load and its buffer.
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_Socket.h"

#include "support/builtin_call.h"
#include "support/frame_harness.h"

#include <gtest/gtest.h>

#include <string>

using frame_harness::async_log;

FRAME_HARNESS_ASYNC_PROBE(obj_net_probe, 68)

namespace {

// The harness's phases; the socket poll is the networking area's own step,
// in its place in the frame.
class PollingServices : public frame_harness::Services {};

std::string& last_buffer_bytes() {
    static std::string bytes;
    return bytes;
}

class SocketFrameTest : public FrameHarnessTest {
protected:
    void SetUp() override {
        FrameHarnessTest::SetUp();
        SetRunServices(&m_polling);
        RegisterNetworkBuiltins([](const char*, TRoutine, int, bool) {});
        load_objects({{"obj_net_probe", -1, 0, {{7, 68, "vsl_Object_obj_net_probe_Other_68"}}}});
        SetLastInstanceId(100100);
        start_room({{0, 0, 0, 100001}});
        last_buffer_bytes().clear();
        // The buffer lives only while the event runs: read it there.
        frame_harness::after_snapshot() = [](CInstance*, const frame_harness::AsyncSnapshot& shot) {
            const auto it = shot.entries.find("buffer");
            if (it == shot.entries.end()) return;
            if (const IBuffer* b = GetBuffer(std::stoi(it->second)))
                last_buffer_bytes().assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->size));
        };
    }
    void TearDown() override {
        FreeAllSockets();
        FrameHarnessTest::TearDown();
        FreeAllBuffers();
    }
    PollingServices m_polling;
};

}  // namespace

TEST_F(SocketFrameTest, DatagramArrivesAsNetworkingEventWithItsBuffer) {
    const Value made = call_builtin(F_NetworkCreateSocket, std::vector<Value>{Value::real(1)});
    const int32_t u = static_cast<int32_t>(made.as_real());
    ASSERT_GE(u, 0);
    const uint16_t ours = SocketAt(u)->os.local_address().value().port();
    auto peer = host::net::Socket::bind_udp(host::net::Address::loopback_v4(0));
    const uint16_t theirs = peer.value().local_address().value().port();
    const std::string hi = "frame";
    ASSERT_TRUE(peer.value()
                    .send_to(host::net::Address::loopback_v4(ours),
                             std::span(reinterpret_cast<const uint8_t*>(hi.data()), hi.size()))
                    .value());

    const int32_t frames = run_until(
        [&] {
            host::net::Socket* one[] = {&SocketAt(u)->os};
            host::net::Readiness ready[1];
            (void)host::net::poll_sockets(one, ready, 20);
            return !async_log().empty();
        },
        200);
    ASSERT_GE(frames, 0);
    ASSERT_EQ(async_log().size(), 1u);
    const auto& shot = async_log()[0];
    EXPECT_EQ(shot.subtype, 68);
    EXPECT_EQ(shot.entries.at("type"), "3");
    EXPECT_EQ(shot.entries.at("id"), std::to_string(u));
    EXPECT_EQ(shot.entries.at("size"), "5");
    EXPECT_EQ(shot.entries.at("ip"), "127.0.0.1");
    EXPECT_EQ(shot.entries.at("port"), std::to_string(theirs));
    EXPECT_EQ(last_buffer_bytes(), hi);
    // The event's buffer went with it.
    EXPECT_EQ(GetBuffer(std::stoi(shot.entries.at("buffer"))), nullptr);
}
