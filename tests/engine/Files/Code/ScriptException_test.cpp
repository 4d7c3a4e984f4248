// Runtime error reports: the exception struct built from the frame chain and
// the event context, debug_get_callstack, suppression and the uncaught path.
#include "engine/Files/Code/Code_Error.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Services/Services_Shell.h"
#include "engine/Services/Services_World.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TestExit {
    int32_t code;
};

void throwing_exit(int32_t code) { throw TestExit{code}; }

std::string member_text(const RValue& exception, const char* name) {
    const RValue* v = GetMemberByName(exception.obj, name);
    if (v == nullptr || KindOf(*v) != VALUE_STRING) return "<missing>";
    return StringValueText(*v);
}

std::vector<std::string> stacktrace_of(const RValue& exception) {
    std::vector<std::string> out;
    const RValue* v = GetMemberByName(exception.obj, "stacktrace");
    if (v == nullptr || KindOf(*v) != VALUE_ARRAY) return out;
    for (int32_t i = 0; i < v->arr->length; ++i) out.emplace_back(StringValueText(v->arr->elements[i]));
    return out;
}

class ScriptErrorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        reset();
    }
    void reset() {
        reset_engine_state();
        GetConsoleSettings().silent = true;
        SetProcessExitHook(throwing_exit);
    }
};

TEST_F(ScriptErrorTest, ErrorInScriptCalledFromStepEventBuildsTheException) {
    g_EventContext.eventType = 3;  // step
    g_EventContext.eventNumber = 0;
    g_EventContext.ownerIndex = 0;  // obj_main
    g_EventContext.actionIndex = 0;
    int self = 0;
    void* const ownerBefore = g_CurrentArrayOwner;

    RValue caught = MakeUndefined();
    try {
        CallStackScope event("vsl_Object_obj_main_Step_0", &self);
        event.SetLine(4);
        CallStackScope script("vsl_Script_scr_trigger_button", &self);
        script.SetLine(5);
        EXPECT_EQ(g_CurrentSelf, &self);
        EXPECT_EQ(g_CurrentArrayOwner, &self);
        ReportRuntimeError("bad value %d", 7);
        ADD_FAILURE() << "no exception";
    } catch (const ZBVSLException& e) {
        CopyValue(&caught, &e.value());
    }
    // Every frame was unlinked on the way out.
    EXPECT_EQ(g_CallStackHead, nullptr);
    EXPECT_EQ(g_CurrentSelf, nullptr);
    EXPECT_EQ(g_CurrentArrayOwner, ownerBefore);

    ASSERT_EQ(KindOf(caught), VALUE_OBJECT);
    EXPECT_STREQ(caught.obj->className, "ZBVSLException");
    ASSERT_NE(caught.obj->prototype, nullptr);
    EXPECT_STREQ(caught.obj->prototype->className, "[[ZBVSLException]]");
    EXPECT_EQ(member_text(caught, "message"), "bad value 7");
    EXPECT_EQ(member_text(caught, "longMessage"), std::string("ERROR in\naction number 1\nof ") + GetEventName(3, 0) +
                                                      "\nfor object " + GetObjectName(0) + ":\n\n\nbad value 7");
    EXPECT_EQ(member_text(caught, "script"), "vsl_Script_scr_trigger_button");
    const RValue* line = GetMemberByName(caught.obj, "line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(KindOf(*line), VALUE_REAL);
    EXPECT_EQ(line->real, 0.0);
    EXPECT_EQ(stacktrace_of(caught), (std::vector<std::string>{"vsl_Script_scr_trigger_button (line 5)",
                                                                "vsl_Object_obj_main_Step_0 (line 4)"}));
    FreeValue(&caught);
}

TEST_F(ScriptErrorTest, HeaderFormsByEventContext) {
    struct Case {
        const char* name;
        CurrentEventContext context;
        std::string want;
    };
    const Case cases[] = {
        {"room creation code", {EVENT_TYPE_ROOM_CREATION, 0, -1, 0, 2, false, ""},
         std::string("FATAL ERROR in Room Creation Code for room ") + GetRoomName(2) + "\n\n\nmsg\n"},
        {"fragment shader", {EVENT_TYPE_SHADER, 0, -1, 0, -1, true, "shd_clip"},
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_clip\n\n\nmsg\n"},
        {"vertex shader", {EVENT_TYPE_SHADER, 0, -1, 0, -1, false, "shd_clip"},
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_clip\n\n\nmsg\n"},
        {"time line", {EVENT_TYPE_TIMELINE, 30, 1, 2, -1, false, ""},
         std::string("ERROR in\naction number 3\nat time step30\nof time line ") + GetTimeLineName(1) + ":\n\n\nmsg"},
        {"object event", {0, 0, 4, 1, -1, false, ""},
         std::string("ERROR in\naction number 2\nof ") + GetEventName(0, 0) + "\nfor object " + GetObjectName(4) +
             ":\n\n\nmsg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_EventContext = c.context;
        try {
            RaiseScriptError("msg", true, false);
            ADD_FAILURE() << "no exception";
        } catch (const ZBVSLException& e) {
            EXPECT_EQ(member_text(e.value(), "longMessage"), c.want);
            // Outside any compiled function.
            EXPECT_EQ(member_text(e.value(), "script"), "unknown");
            EXPECT_TRUE(stacktrace_of(e.value()).empty());
        }
    }
}

TEST_F(ScriptErrorTest, MessagesAreCutAndTextsTakenLiterally) {
    try {
        ReportRuntimeErrorText("100% sure %s %d");
        ADD_FAILURE() << "no exception";
    } catch (const ZBVSLException& e) {
        EXPECT_EQ(member_text(e.value(), "message"), "100% sure %s %d");
    }
    const std::string longText(3000, 'm');
    try {
        ReportRuntimeError("%s", longText.c_str());
        ADD_FAILURE() << "no exception";
    } catch (const ZBVSLException& e) {
        EXPECT_EQ(member_text(e.value(), "message"), std::string(1023, 'm'));
    }
}

TEST_F(ScriptErrorTest, SuppressedReportsReturnAndSetTheFlag) {
    SetErrorReportsSuppressed(true);
    CallStackScope scope("vsl_Script_scr_x", nullptr);
    EXPECT_NO_THROW(ReportRuntimeError("ignored %d", 1));
    EXPECT_TRUE(ErrorHappenedFlag());
    SetErrorHappenedFlag(false);
    EXPECT_NO_THROW(ReportRuntimeErrorText("ignored"));
    EXPECT_TRUE(ErrorHappenedFlag());
    EXPECT_FALSE(ErrorOccurredFlag());  // nothing displayed
}

TEST_F(ScriptErrorTest, ShowFlagDisplaysAndReturns) {
    g_EventContext.eventType = EVENT_TYPE_SHADER;
    g_EventContext.shaderName = "shd_x";
    EXPECT_NO_THROW(RaiseScriptError("oops", false, true));
    EXPECT_STREQ(LastErrorText(), "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_x\n\n\noops\n");
    EXPECT_TRUE(ErrorOccurredFlag());
    EXPECT_FALSE(IsAborting());
}

TEST_F(ScriptErrorTest, DebugGetCallstack) {
    struct Case {
        const char* name;
        int frames;
        int32_t line;   // of every frame
        int argc;
        double max;
        std::vector<std::string> want;  // then the number 0
    };
    const Case cases[] = {
        {"two of five", 5, 5, 1, 2, {"f4:6", "f3:6"}},
        {"no frames", 0, 0, 0, 0, {}},
        {"all frames by default", 3, 0, 0, 0, {"f2:1", "f1:1", "f0:1"}},
        {"frames without a line", 2, -1, 1, 10, {"f1", "f0"}},
        {"negative max", 2, 0, 1, -3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CallStackScope>> scopes;
        std::vector<std::string> names;
        for (int i = 0; i < c.frames; ++i) names.push_back("f" + std::to_string(i));
        for (int i = 0; i < c.frames; ++i) {
            scopes.push_back(std::make_unique<CallStackScope>(names[i].c_str(), nullptr));
            scopes.back()->SetLine(c.line);
        }
        RValue arg = MakeReal(c.max);
        RValue result = MakeUndefined();
        F_DebugGetCallstack(result, nullptr, nullptr, c.argc, &arg);
        ASSERT_EQ(KindOf(result), VALUE_ARRAY);
        ASSERT_EQ(result.arr->length, static_cast<int32_t>(c.want.size()) + 1);
        for (size_t i = 0; i < c.want.size(); ++i) {
            ASSERT_EQ(KindOf(result.arr->elements[i]), VALUE_STRING);
            EXPECT_EQ(std::string(StringValueText(result.arr->elements[i])), c.want[i]);
        }
        const RValue& last = result.arr->elements[c.want.size()];
        EXPECT_EQ(KindOf(last), VALUE_REAL);
        EXPECT_EQ(last.real, 0.0);
        FreeValue(&result);
        while (!scopes.empty()) scopes.pop_back();  // innermost first
    }
}

int32_t run_uncaught(const RValue& value) {
    try {
        HandleUncaughtException(value);
    } catch (const TestExit& exit) {
        return exit.code;
    }
    return -1;
}

TEST_F(ScriptErrorTest, UncaughtPlainValueIsShownAndExitsWithOne) {
    struct Case {
        const char* name;
        RValue value;
        const char* shown;
    };
    RValue text = MakeUndefined();
    SetStringValue(&text, "string");
    const Case cases[] = {
        {"plain string", text, "string\n"},
        // Its text raises an error of its own; the way out must not.
        {"unset value", MakeUnset(), "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        EXPECT_EQ(run_uncaught(c.value), 1);
        EXPECT_EQ(EngineExitCode(), 1);
        EXPECT_STREQ(LastErrorText(), c.shown);
        EXPECT_EQ(NewRoom, ROOM_ABORT_GAME);
    }
    FreeValue(&text);
}

TEST_F(ScriptErrorTest, UncaughtScriptErrorShowsLongMessageAndTrace) {
    RValue caught = MakeUndefined();
    try {
        CallStackScope outer("vsl_Object_obj_main_Step_0", nullptr);
        outer.SetLine(2);
        CallStackScope inner("vsl_Script_scr_y", nullptr);
        ReportRuntimeErrorText("broken");
    } catch (const ZBVSLException& e) {
        CopyValue(&caught, &e.value());
    }
    ASSERT_EQ(KindOf(caught), VALUE_OBJECT);
    const std::string hashes(92, '#');
    const std::string want = hashes + "\n" + member_text(caught, "longMessage") + hashes +
                             "\nvsl_Script_scr_y\nvsl_Object_obj_main_Step_0 (line 2)\n";
    EXPECT_EQ(run_uncaught(caught), 1);
    EXPECT_EQ(LastErrorText(), want);
    FreeValue(&caught);
}

}  // namespace

namespace {

CInstance* g_handler_self = nullptr;
void exit_code_three(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    g_handler_self = self;
    result = MakeReal(3);
}

TEST_F(ScriptErrorTest, RegisteredHandlerRunsInTheGlobalScopeAndGivesTheExitCode) {
    ZBObjectBase* global = NewStructObject();
    GCAttachGlobals(global);
    RValue handler = MakeUndefined();
    NewScriptRefValue(&handler);
    static_cast<CScriptRef*>(handler.obj)->builtin = exit_code_three;
    RValue previous = MakeUndefined();
    F_exception_unhandled_handler(previous, nullptr, nullptr, 1, &handler);
    reset();
    RValue text = MakeUndefined();
    SetStringValue(&text, "boom");
    EXPECT_EQ(run_uncaught(text), 3);
    EXPECT_EQ(g_handler_self, reinterpret_cast<CInstance*>(global));
    FreeValue(&text);
    RValue none = MakeUndefined();
    RValue old = MakeUndefined();
    F_exception_unhandled_handler(old, nullptr, nullptr, 1, &none);
    FreeValue(&old);
    reset();
}

}  // namespace
