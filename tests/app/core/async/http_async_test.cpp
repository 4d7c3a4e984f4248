// HTTP promises against a local peer: success, an HTTP error, a body that
// is not JSON, a refused connection; and the body rules of the requests.
#include <gtest/gtest.h>

#include <string>

#include "app/app_test.h"
#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"
#include "host/net/net_socket.h"
#include "app/core/async/http_settle.h"
#include "peers/peer_helpers.h"

VSL_VAR(http_requests);

namespace {

std::string g_how;
Value g_response;

}  // namespace

VSL_SCRIPT(http_test_resolved) {
    g_how = "resolved";
    g_response = app::arg_value(argc, args, 0);
    return result;
}
VSL_SCRIPT(http_test_rejected) {
    g_how = "rejected";
    g_response = app::arg_value(argc, args, 0);
    return result;
}

namespace {

std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }

class HttpAsyncTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::set_global(vsl::vars::http_requests, app::new_struct());
    }
    void TearDown() override {
        g_how.clear();
        g_response = Value();
        FreeAllRequests();
        AppTest::TearDown();
    }
    static void listen(const Value& promise) {
        vsl::call_method(promise.member("next"), vsl::method_value(vsl_Script_http_test_resolved, Value{}));
        vsl::call_method(promise.member("error"), vsl::method_value(vsl_Script_http_test_rejected, Value{}));
    }
    // Pumps the finished requests into the settlement until one settled.
    static void settle() {
        settle_http_requests([] { return !g_how.empty(); });
    }
    static double registered() { return vsl::variable_struct_names_count(vsl::global(vsl::vars::http_requests)).as_real(); }
};

TEST_F(HttpAsyncTest, PromisesSettleByTheAnswer) {
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("http_peer.py")});
    const std::string base = "http://127.0.0.1:" + peers::first_line(peer);
    uint16_t closedPort = 0;
    {
        auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
        closedPort = listener.value().local_address().value().port();
    }
    struct Case {
        const char* name;
        std::string url;
        bool json;
        const char* how;
        double status;
        const char* result;  // null: not checked
    };
    const Case CASES[] = {
        {"text body", base + "/text", false, "resolved", 200, "hello"},
        {"JSON wanted, body is not JSON", base + "/text", true, "rejected", 200, "hello"},
        {"HTTP error", base + "/missing", false, "rejected", 404, "nope"},
        {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort) + "/", false, "rejected", -1, nullptr},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_how.clear();
        listen(vsl::run_script(vsl_Script_http_get_async, c.url, c.json, "mine"));
        EXPECT_EQ(registered(), 1);
        settle();
        EXPECT_EQ(g_how, c.how);
        EXPECT_EQ(text(g_response.member("context")), "mine");
        if (c.status >= 0) EXPECT_EQ(g_response.member("status").to_real(), c.status);
        else EXPECT_EQ(g_response.member("asyncLoadStatus").to_real(), -1);
        if (c.result != nullptr) {
            EXPECT_EQ(text(g_response.member("result")), c.result);
        }
        EXPECT_EQ(registered(), 0);
    }
}

TEST_F(HttpAsyncTest, RequestBodiesAreSentAsTheRulesSay) {
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("http_peer.py")});
    const std::string echo = "http://127.0.0.1:" + peers::first_line(peer) + "/echo";
    Value empty = app::new_struct();
    Value one = app::new_struct();
    one.set_member("a", Value::real(1));
    Value headers = app::new_struct();
    headers.set_member("Content-Type", Value::string("text/plain"));
    struct Case {
        const char* name;
        const char* method;
        Value body;
        bool raw;
        const char* want;  // what the peer saw: METHOD|Content-Length|Content-Type|body
    };
    const Case CASES[] = {
        {"struct body as JSON", "POST", one, false, "POST|12|text/plain|{ \"a\": 1.0 }"},
        {"text body quoted", "POST", Value::string("hi"), false, "POST|4|text/plain|\"hi\""},
        {"raw text unchanged", "POST", Value::string("hi"), true, "POST|2|text/plain|hi"},
        {"empty object left off a GET", "GET", empty, false, "GET|0|text/plain|"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_how.clear();
        listen(vsl::run_script(vsl_Script_http_request_async, echo, c.method, headers, c.body, false, Value{}, c.raw));
        settle();
        EXPECT_EQ(g_how, "resolved");
        EXPECT_EQ(text(g_response.member("result")), c.want);
    }
}

}  // namespace
