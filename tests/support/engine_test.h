#pragma once
// Base fixture for engine tests: engine-wide state (consoles, error state,
// event context, pending room change, current built-in, the last read's
// failure flags, data structure tables, collected objects) starts clean and
// is put back after each test.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_Shell.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset_engine_state(); }
    void TearDown() override {
        reset_engine_state();
        GCFreeAllObjects();
    }

    static void reset_engine_state() {
        g_EventContext = CurrentEventContext{};
        NewRoom = ROOM_NONE;
        ResetConsoleSettings();
        ResetErrorDisplayState();
        SetErrorReportsSuppressed(false);
        SetErrorHappenedFlag(false);
        SetCurrentBuiltinName(nullptr);
        SetProcessExitHook(nullptr);
        // A failed read leaves these for the next report to pick its text.
        g_VariableNotFoundObject = false;
        ClearArrayIndexError();
        // Containers go before the collector frees the arrays they hold.
        ReleaseDataStructureTables();
    }
};
