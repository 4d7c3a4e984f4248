// Thrown script values: dispatch to the nearest try handler of the frame
// chain, catch and finally, what leaves when nothing catches, and error
// objects.
#include "engine/Files/Code/Code_Exception.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ScriptObject.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace value_test;

class ExceptionTest : public EngineTest {
protected:
    void TearDown() override {
        SetCurrentInterpreterFrame(nullptr);
        ClearPendingException();
        EngineTest::TearDown();
    }
    static void hook(int32_t catchAt, int32_t finallyAt) {
        RValue args[2] = {MakeReal(catchAt), MakeReal(finallyAt)};
        RValue ignored = MakeUndefined();
        F_TryHook(ignored, nullptr, nullptr, 2, args);
    }
    static void throw_value(const Value& v) {
        RValue arg = v.raw();
        RValue ignored = MakeUndefined();
        F_Throw(ignored, nullptr, nullptr, 1, &arg);
    }
};

TEST_F(ExceptionTest, TheNearestHandlerCatches) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> outerHandlers;
        std::vector<std::pair<int32_t, int32_t>> innerHandlers;
        bool wantInner;
        int32_t wantResume;
    };
    const std::vector<Case> cases = {
        {"catch in the same frame", {}, {{12, -1}}, true, 12},
        {"finally only", {}, {{-1, 30}}, true, 30},
        {"newest handler first", {}, {{5, -1}, {7, -1}}, true, 7},
        {"empty handler unwound", {{40, -1}}, {{-1, -1}}, false, 40},
        {"caller's handler", {{40, 44}}, {}, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpreterFrame outer;
        InterpreterFrame inner;
        inner.parent = &outer;
        SetCurrentInterpreterFrame(&outer);
        outer.stackPosition = 3;
        for (const auto& [at, fin] : c.outerHandlers) hook(at, fin);
        SetCurrentInterpreterFrame(&inner);
        inner.stackPosition = 8;
        for (const auto& [at, fin] : c.innerHandlers) hook(at, fin);
        inner.stackPosition = 11;  // pushed since the hook

        throw_value(Value::string("boom"));
        InterpreterFrame* catching = c.wantInner ? &inner : &outer;
        EXPECT_EQ(PendingException().catchingFrame, catching);
        EXPECT_EQ(CurrentInterpreterFrame(), catching);
        EXPECT_EQ(catching->resumeOffset, c.wantResume);
        EXPECT_EQ(catching->stackPosition, c.wantInner ? 8 : 3);
        EXPECT_TRUE(ScriptExceptionInFlight());
        EXPECT_STREQ(StringValueText(PendingException().value), "boom");

        RValue ignored = MakeUndefined();
        F_FinishCatch(ignored, nullptr, nullptr, 0, nullptr);
        EXPECT_FALSE(PendingException().pending);
        EXPECT_EQ(PendingException().catchingFrame, nullptr);
        F_FinishFinally(ignored, nullptr, nullptr, 0, nullptr);  // nothing pending: nothing moves
        EXPECT_EQ(CurrentInterpreterFrame(), catching);
        SetCurrentInterpreterFrame(nullptr);
        ClearPendingException();
    }
}

TEST_F(ExceptionTest, UnhookRestoresTheFrameAndFinallyRethrows) {
    InterpreterFrame outer;
    InterpreterFrame inner;
    inner.parent = &outer;
    SetCurrentInterpreterFrame(&outer);
    hook(50, -1);
    SetCurrentInterpreterFrame(&inner);
    inner.stackPosition = 2;
    hook(-1, 20);
    inner.stackPosition = 9;
    hook(60, -1);
    RValue ignored = MakeUndefined();
    F_TryUnhook(ignored, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(inner.stackPosition, 9);
    ASSERT_EQ(inner.handlers.size(), 1u);

    throw_value(Value::real(1));
    EXPECT_EQ(inner.resumeOffset, 20);  // the finally block runs first
    EXPECT_EQ(inner.stackPosition, 2);
    // The finally block ends with the exception still pending: on to the caller.
    F_FinishFinally(ignored, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(CurrentInterpreterFrame(), &outer);
    EXPECT_EQ(outer.resumeOffset, 50);
}

TEST_F(ExceptionTest, WhatNobodyCatchesLeavesTheScript) {
    InterpreterFrame only;
    SetCurrentInterpreterFrame(&only);
    EXPECT_EQ(raised_message([&] { throw_value(Value::real(5)); }), "Unable to find a handler for exception 5\n");
    EXPECT_EQ(CurrentInterpreterFrame(), &only);
    EXPECT_FALSE(PendingException().pending);

    Value error;
    RValue message = MakeUndefined();
    SetStringValue(&message, "bad");
    MakeErrorObject("ReferenceError", ReferenceErrorPrototype(), error.out(), 1, &message);
    FreeValue(&message);
    ObjectSetMemberString(error.raw().obj, "callstack", "frame:1", 7);
    EXPECT_EQ(raised_message([&] { throw_value(error); }),
              "Unable to find a handler for exception ReferenceError: bad\nframe:1\n");

    // The engine's own exception leaves as itself.
    Value engine;
    NewScriptException(engine.out(), nullptr, nullptr, "own text", nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(raised_message([&] { throw_value(engine); }), "own text");
}

void throws_seven(RValue&, CInstance*, CInstance*, int, RValue*) { ThrowScriptValue(MakeReal(7)); }

// A function object whose body throws to a handler reports the exception.
TEST_F(ExceptionTest, CaughtThrowsReachTheCallerAsAStatus) {
    InterpreterFrame frame;
    SetCurrentInterpreterFrame(&frame);
    hook(4, -1);
    Value function;
    NewScriptRefValue(function.out());
    static_cast<CScriptRef*>(function.raw().obj)->builtin = throws_seven;
    Value result;
    EXPECT_EQ(CallFunctionObject(nullptr, nullptr, result.out(), function.raw().obj, 0, nullptr),
              SCRIPT_STATUS_EXCEPTION);
    EXPECT_EQ(PendingException().value.real, 7);
}

TEST_F(ExceptionTest, ErrorObjectsKeepTheirConstructorLinkApartFromTheirMembers) {
    const Value proto = new_struct();
    Value error;
    MakeErrorObject("TypeError", proto.raw().obj, error.out(), 0, nullptr);
    ZBObjectBase* obj = error.raw().obj;
    EXPECT_STREQ(obj->className, "Error");
    EXPECT_EQ(obj->prototype, proto.raw().obj);
    EXPECT_STREQ(StringValueText(*GetMemberByName(obj, "message")), "");
    EXPECT_STREQ(StringValueText(*GetMemberByName(obj, "name")), "TypeError");
    EXPECT_STREQ(StringValueText(*GetMemberByName(obj, "callstack")), "");
    ASSERT_NE(obj->slots, nullptr);
    EXPECT_EQ(KindOf(obj->slots[0]), VALUE_OBJECT);
    EXPECT_EQ(obj->slots[0].flags, 6u);
    const RValue* back = GetMemberByName(obj->slots[0].obj, "constructor");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->obj, obj);
}

}  // namespace
