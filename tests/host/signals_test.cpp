#include "host/signals.h"

#include "host/desktop/message_queue.h"
#include "host/desktop/window.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class CloseSignals : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::clear_messages();
        ASSERT_FALSE(host::install_close_signals().is_error());
    }
    void TearDown() override
    {
        host::remove_close_signals();
        host::set_event_pump(nullptr);
        host::clear_messages();
    }
};

}

TEST_F(CloseSignals, EachSignalBecomesOneCloseMessage)
{
    host::set_event_pump(host::pump_window_events);
    for (int signal_number : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal_number);
        ASSERT_EQ(raise(signal_number), 0);
        host::WindowMessage message {};
        ASSERT_TRUE(host::peek_message(message));
        EXPECT_EQ(message.message, host::WM_CLOSE);
        EXPECT_FALSE(host::peek_message(message));
    }
}

TEST_F(CloseSignals, RequestIsTakenOnce)
{
    EXPECT_FALSE(host::take_close_request());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(host::take_close_request());
    EXPECT_FALSE(host::take_close_request());
}

// A program that stopped pumping can still be stopped: the second signal ends it.
TEST_F(CloseSignals, SecondSignalBeforeTheFirstIsTakenEndsTheProcess)
{
    EXPECT_EXIT(
        {
            raise(SIGTERM);
            raise(SIGINT);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}
