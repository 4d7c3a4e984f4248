// Promise: order of steps, settling twice, adoption and the callback style.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "app/app_test.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"

namespace {

std::string g_log;
Value g_adopted;  // what a step labelled Q returns

void note(const std::string& text) {
    if (!g_log.empty()) g_log += ' ';
    g_log += text;
}

std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }

}  // namespace

// A step bound to a record {label}: notes label(value) and returns "R<label>",
// or the adopted promise for the label Q, or nothing for the label U.
VSL_SCRIPT(promise_test_step) {
    RValue raw = MakePlainValue(VALUE_OBJECT, 0);
    raw.obj = reinterpret_cast<ZBObjectBase*>(self);
    const std::string label = text(Value::copy_of(raw).member("label"));
    std::string line = label + "(";
    for (int i = 0; i < argc; ++i) line += (i ? "," : "") + text(app::arg_value(argc, args, i));
    note(line + ")");
    if (label == "Q") return app::give(result, g_adopted);
    if (label == "U") return result;
    return app::give(result, "R" + label);
}

VSL_SCRIPT(promise_test_executor) {
    note("exec:" + text(vsl::instanceof(app::arg_value(argc, args, 0))));
    return result;
}

namespace {

class PromiseTest : public AppTest {
protected:
    void TearDown() override {
        g_log.clear();
        g_adopted = Value();
        AppTest::TearDown();
    }
    static Value make(const Value& context = Value{}) {
        return vsl::construct(vsl_Script_Promise, vsl::method_value(vsl_Script_promise_test_executor, Value{}),
                              context);
    }
    static Value step(const std::string& label) {
        Value record = app::new_struct();
        record.set_member("label", Value::string(label));
        return vsl::method_value(vsl_Script_promise_test_step, record);
    }
    // Words: nA / eA / fA register step A with next, error or andFinally;
    // cA registers A through addCallback; +V resolves with V, -X rejects
    // with X, - rejects without a value.
    static void play(const Value& promise, const std::string& words) {
        std::istringstream in(words);
        std::string w;
        while (in >> w) {
            const std::string rest = w.substr(1);
            switch (w[0]) {
            case 'n': vsl::call_method(promise.member("next"), step(rest)); break;
            case 'e': vsl::call_method(promise.member("error"), step(rest)); break;
            case 'f': vsl::call_method(promise.member("andFinally"), step(rest)); break;
            case 'c': vsl::call_method(promise.member("addCallback"), step(rest)); break;
            case '+': vsl::call_method(promise.member("resolve"), rest); break;
            case '-':
                if (rest.empty()) vsl::call_method(promise.member("reject"));
                else vsl::call_method(promise.member("reject"), rest);
                break;
            }
        }
    }
};

TEST_F(PromiseTest, ConstructorRunsTheExecutorWithTheNewPromise) {
    const Value p = make(Value::string("ctx"));
    EXPECT_EQ(g_log, "exec:Promise");
    EXPECT_EQ(text(vsl::instanceof(p)), "Promise");
    EXPECT_EQ(text(p.member("context")), "ctx");
    // Registration chains: next returns the promise itself.
    const Value same = vsl::call_method(p.member("next"), step("A"));
    EXPECT_EQ(same.raw().obj, p.raw().obj);
    EXPECT_THROW(vsl::construct(vsl_Script_Promise, 5), ZBVSLException);
}

TEST_F(PromiseTest, StepsRunInOrderAndSettlingConsumesThem) {
    struct Case {
        const char* name;
        const char* words;
        const char* want;
    };
    static const Case CASES[] = {
        {"resolve without steps", "+V", ""},
        {"resolve chains success values, final gets the original",
         "nA nB eE fF fG +V", "A(V) B(RA) F(V) G(RF)"},
        {"second resolve calls nothing", "nA fF +V +W", "A(V) F(V)"},
        {"reject after resolve runs the failure steps only", "nA eE fF +V -X", "A(V) F(V) E(X)"},
        {"reject drops success steps", "nA eE fF -X", "E(X) F(X)"},
        {"resolve after reject calls nothing", "nA eE fF -X +V", "E(X) F(X)"},
        {"reject without a value", "eE fF -", "E(undefined) F(undefined)"},
        {"a step returning nothing passes undefined", "nU nB +V", "U(V) B(undefined)"},
        {"callback style on success", "cC nB +V", "C(undefined,V) B(undefined)"},
        {"callback style on failure", "cC -X", "C(X)"},
        {"registered after settling never runs", "+V nA fF", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value p = make();
        g_log.clear();
        play(p, c.words);
        EXPECT_EQ(g_log, c.want);
    }
}

TEST_F(PromiseTest, ReturnedPromiseIsAdoptedOnlyWhenItIsAPromise) {
    struct Case {
        const char* name;
        const char* inner;  // what happens to the adopted promise afterwards
        const char* want;
    };
    static const Case CASES[] = {
        {"adopted resolves", "+W", "Q(V) F(V) B(W)"},
        {"adopted rejects", "-X", "Q(V) F(V) E(X)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_adopted = make();
        const Value p = make();
        g_log.clear();
        play(p, "nQ nB eE fF +V");
        play(g_adopted, c.inner);
        EXPECT_EQ(g_log, c.want);
    }

    // A struct of another kind with next and error members is a plain value.
    g_adopted = app::new_struct();
    g_adopted.set_member("next", Value::real(1));
    g_adopted.set_member("error", Value::real(2));
    const Value p = make();
    g_log.clear();
    play(p, "nQ nB +V");
    EXPECT_EQ(g_log.substr(0, 7), "Q(V) B(");
}

// A step that registers another step on its own promise while running.
Value g_running;
}  // namespace

VSL_SCRIPT(promise_test_registers_more) {
    note("M");
    vsl::call_method(g_running.member("next"), vsl::method_value(vsl_Script_promise_test_step, [] {
                         Value r = app::new_struct();
                         r.set_member("label", Value::string("late"));
                         return r;
                     }()));
    return result;
}

namespace {

TEST_F(PromiseTest, StepAddedWhileTheChainRunsJoinsTheSameChain) {
    g_running = make();
    vsl::call_method(g_running.member("next"), vsl::method_value(vsl_Script_promise_test_registers_more, Value{}));
    play(g_running, "nB");
    g_log.clear();
    play(g_running, "+V");
    EXPECT_EQ(g_log, "M B(undefined) late(RB)");
    g_running = Value();
}

TEST_F(PromiseTest, ErrorInAStepStopsTheRestOfTheSettle) {
    const Value p = make();
    vsl::call_method(p.member("next"), Value::real(-5));  // not callable
    play(p, "nB fF");
    g_log.clear();
    EXPECT_THROW(play(p, "+V"), ZBVSLException);
    EXPECT_EQ(g_log, "");
    // The bad step was removed before it ran; the rest is still queued.
    play(p, "+W");
    EXPECT_EQ(g_log, "B(W) F(W)");
}

}  // namespace
