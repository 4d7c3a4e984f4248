// Captured shell processes and detached starts.
#include "host/process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

TEST(CapturedProcess, OutputAndExitCodeAreCompleteWhenFinishedRuns)
{
    struct Case {
        const char* command;
        const char* output;
        int exitCode;
    };
    static const Case CASES[] = {
        { "printf 'a\\r\\nb'", "a\r\nb", 0 },
        { "echo out; echo err >&2; exit 3", "out\n", 3 },
        { "head -c 100000 /dev/zero | tr '\\0' x", nullptr, 0 }, // more than one pipe's worth
        { "kill -9 $$", "", 128 + 9 },
        { "read line; echo \"[$line]\"", "[]\n", 0 },              // standard input is empty
        { "head -c 17000000 /dev/zero | tr '\\0' x", nullptr, 0 }, // past the limit: the rest is dropped
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.command);
        std::promise<void> finished;
        auto process = host::CapturedProcess::start_shell(c.command, [&] { finished.set_value(); });
        ASSERT_FALSE(process.is_error());
        finished.get_future().wait();
        const auto p = process.release_value();
        if (c.output != nullptr)
            EXPECT_EQ(p->output(), c.output);
        else
            EXPECT_EQ(p->output(), std::string(std::min<size_t>(std::strtoul(c.command + 8, nullptr, 10), host::OUTPUT_LIMIT), 'x'));
        EXPECT_EQ(p->exit_code(), c.exitCode);
    }
}

TEST(CapturedProcess, OwnerGoingAwayNeitherWaitsNorTells)
{
    std::atomic<bool> told { false };
    {
        auto process = host::CapturedProcess::start_shell("exec sleep 30", [&] { told = true; });
        ASSERT_FALSE(process.is_error());
    } // must not wait for it
    EXPECT_FALSE(told);
}

TEST(SpawnDetached, MissingProgramIsAnError)
{
    EXPECT_TRUE(host::spawn_detached({ "/nonexistent/program" }, {}).is_error());
    EXPECT_TRUE(host::spawn_detached({}, {}).is_error());
    EXPECT_FALSE(host::spawn_detached({ "true" }, "/").is_error());
}

} // namespace
