// The process functions' own bound: a script that never releases its
// handles cannot pile up processes, threads and output without end.
#include "native/exports.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProcessFunctions, UnreleasedHandlesAreCappedAndReleasingMakesRoom) {
    RegisterCallbacks(nullptr, nullptr, nullptr, nullptr);  // nobody to tell
    int started = 0;
    while (started < 1000 && dll_ProcessExecuteAsync("id", "exec sleep 1") == 1) ++started;
    EXPECT_EQ(started, 256);
    EXPECT_EQ(dll_ExecutedProcessCount(), 256);
    EXPECT_EQ(dll_TerminateExecutedProcess(1), 1);
    EXPECT_EQ(dll_ProcessExecuteAsync("id", "true"), 1);
    for (int handle = 2; handle <= started + 1; ++handle) EXPECT_EQ(dll_TerminateExecutedProcess(handle), 1) << handle;
    EXPECT_EQ(dll_ExecutedProcessCount(), 0);
}

}  // namespace
