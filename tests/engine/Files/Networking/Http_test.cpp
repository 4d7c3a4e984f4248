// HTTP requests against local peers (plain and TLS): the event maps the
// application reads, bodies and headers as sent, the failure events and
// the eight-worker queue.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/net/http_client.h"
#include "host/net/net_socket.h"
#include "host/net/tls_trust.h"
#include "peers/peer_helpers.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace buffer_test;

namespace {

constexpr int32_t WAIT_MS = 10000;

struct Answer {
    FiredEvent event;
    std::map<std::string, std::string> headers;  // the response header map, read during the event
    std::string text(const char* key) const { return std::string(event.entries.at(key).as_string()); }
};

std::vector<Answer>* g_sink = nullptr;

void keep_answer(PumpState& state) {
    Answer one{state.fired.back(), {}};
    if (one.event.entries.count("response_headers") != 0)
        if (const CDS_Map* map = DsMapAt(static_cast<int32_t>(one.event.number("response_headers"))))
            for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n))
                one.headers[StringValueText(n->key)] = StringValueText(n->value);
    g_sink->push_back(std::move(one));
}

// Reaps and pumps until `count` answers (not progress events) came; waits on
// the workers' end signal between rounds.
std::vector<Answer> answers(size_t count) {
    std::vector<Answer> got;
    g_sink = &got;
    PumpState state;
    state.onEvent = keep_answer;
    auto finished = [&] {
        size_t n = 0;
        for (const Answer& a : got) n += a.event.number("status") != 1;
        return n;
    };
    for (int round = 0; round < 200 && finished() < count; ++round) {
        ReapHttpWorkers();
        pump(state);
        if (finished() < count && HttpWorkersRunning() > 0 && !WaitForHttpWorkerEnd(WAIT_MS)) break;
    }
    g_sink = nullptr;
    std::erase_if(got, [](const Answer& a) { return a.event.number("status") == 1; });
    return got;
}

Answer one_answer() {
    auto got = answers(1);
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? Answer{} : got.front();
}

uint16_t closed_port() {
    auto listener = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0));
    const uint16_t port = listener.value().local_address().value().port();
    listener.value().close();
    return port;
}

int32_t map_of(std::initializer_list<std::pair<const char*, const char*>> entries) {
    const int32_t map = DsMapCreate(0);
    for (const auto& [key, value] : entries) DsMapAddStringLocked(map, key, value);
    return map;
}

int32_t buffer_holding(const std::string& bytes) {
    const int32_t handle = CreateBuffer(static_cast<int32_t>(bytes.size()), buffer_grow, 1);
    GetBuffer(handle)->WriteData(BUFFER_U8, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int32_t>(bytes.size()));
    return handle;
}

}  // namespace

class Http : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        std::filesystem::create_directories(folder / "save");
        SandboxPlaces places;
        places.workingFolder = folder / "save";
        places.gameDataFolder = folder / "save";
        places.gameFolder = folder / "save";
        places.saveArea = folder / "save";
        places.sandboxOff = false;
        SetSandboxPlaces(places);
    }
    void TearDown() override {
        StopAllHttpWorkers();
        g_http_max_answer_bytes = HTTP_MAX_ANSWER_BYTES;
        g_http_connect_timeout_ms = 10000;
        g_http_stall_timeout_ms = 30000;
        host::tls::set_test_ca_bundle("");
        ResetSandboxPlaces();
        BufferTest::TearDown();
    }

    // The HTTP peer, plain or over TLS with a certificate made now.
    std::string start_peer(bool tls) {
        std::vector<std::string> argv{"/usr/bin/python3", peers::script("http_peer.py")};
        if (tls) {
            EXPECT_TRUE(peers::make_test_certificate(folder.path()));
            argv.insert(argv.end(), {"--tls", folder / "cert.pem", folder / "key.pem"});
        }
        m_peer = std::make_unique<peers::PeerProcess>(argv);
        const std::string port = peers::first_line(*m_peer);
        EXPECT_FALSE(port.empty());
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + port;
    }

private:
    std::unique_ptr<peers::PeerProcess> m_peer;
};

// The map of every answer, over plain HTTP and over TLS with a trusted test
// certificate.
TEST_F(Http, AnswersCarryTheMapScriptsRead) {
    struct Case {
        const char* name;
        std::function<Value(const std::string& base)> start;
        double status;
        double httpStatus;
        const char* result;
        std::map<std::string, std::string> headers;  // expected among the response headers
        const char* absentHeader;
    };
    const Case cases[] = {
        {"get", [](const std::string& b) { return call(F_HttpGet, {str((b + "/text").c_str())}); }, 0, 200, "hello",
         {{"X-Twice", "first"}}, nullptr},
        {"redirect followed; only the final headers",
         [](const std::string& b) { return call(F_HttpGet, {str((b + "/redirect").c_str())}); }, 0, 200, "hello",
         {{"X-Twice", "first"}}, "X-Hop"},
        {"404 with a body", [](const std::string& b) { return call(F_HttpGet, {str((b + "/missing").c_str())}); }, 0,
         404, "nope", {}, nullptr},
        {"empty body", [](const std::string& b) { return call(F_HttpGet, {str((b + "/empty").c_str())}); }, -1, 200, "",
         {{"Content-Length", "0"}}, nullptr},
        {"form post",
         [](const std::string& b) { return call(F_HttpPostString, {str((b + "/echo").c_str()), str("a=1&b=2")}); }, 0,
         200, "POST|7|application/x-www-form-urlencoded|a=1&b=2", {}, nullptr},
        {"request with a header map",
         [](const std::string& b) {
             return call(F_HttpRequest, {str((b + "/echo").c_str()), str("PUT"),
                                         real(map_of({{"Content-Type", "text/plain"}})), str("body")});
         },
         0, 200, "PUT|4|text/plain|body", {}, nullptr},
        {"Content-Length text cuts the body",
         [](const std::string& b) {
             return call(F_HttpRequest, {str((b + "/echo").c_str()), str("POST"),
                                         real(map_of({{"Content-Length", "5"}})), str("hello world")});
         },
         0, 200, "POST|5||hello", {}, nullptr},
        {"buffer body sent, answer as text",
         [](const std::string& b) {
             return call(F_HttpRequest,
                         {str((b + "/echo").c_str()), str("POST"), real(-1), real(buffer_holding("abc"))});
         },
         0, 200, "POST|3||abc", {}, nullptr},
    };
    for (const bool tls : {false, true}) {
        const std::string base = start_peer(tls);
        if (tls) host::tls::set_test_ca_bundle(folder / "cert.pem");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tls ? " (https)" : " (http)"));
            const double id = num(c.start(base));
            ASSERT_GE(id, 0);
            const Answer a = one_answer();
            EXPECT_EQ(a.event.subtype, 62);
            EXPECT_EQ(a.event.number("id"), id);
            EXPECT_EQ(a.event.number("status"), c.status);
            EXPECT_EQ(a.event.number("http_status"), c.httpStatus);
            EXPECT_EQ(a.text("result"), c.result);
            EXPECT_EQ(a.text("url").rfind(base, 0), 0u);
            for (const auto& [name, value] : c.headers) {
                EXPECT_EQ(a.headers.count(name) ? a.headers.at(name) : "", value);
            }
            if (c.absentHeader != nullptr) {
                EXPECT_EQ(a.headers.count(c.absentHeader), 0u);
            }
        }
    }
    EXPECT_EQ(CountRequests(), 0);
}

// Failures still answer, with status -1 and no headers, and say why on the
// debug console.
TEST_F(Http, FailuresAnswerWithStatusMinusOne) {
    const std::string tls_base = start_peer(true);  // its certificate is not trusted here
    struct Case {
        const char* name;
        std::string url;
        const char* console;
    };
    const Case cases[] = {
        {"refused connection", "http://127.0.0.1:" + std::to_string(closed_port()) + "/", "HttpError:InternetConnect"},
        {"untrusted certificate", tls_base + "/text", "HttpError:InternetConnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        ASSERT_GE(num(call(F_HttpGet, {str(c.url.c_str())})), 0);
        const Answer a = one_answer();
        EXPECT_EQ(a.event.number("status"), -1);
        EXPECT_EQ(a.event.number("http_status"), 200);
        EXPECT_EQ(a.text("result"), "");
        EXPECT_TRUE(a.headers.empty());
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;
    }
}

// Only http and https, tested case-sensitively, start a request.
TEST_F(Http, UrlsOtherThanHttpAreRefused) {
    const char* urls[] = {"ftp://127.0.0.1/", "HTTP://127.0.0.1/", "https:/127.0.0.1/", "file:///etc/passwd", "", "ws://x/"};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(num(call(F_HttpGet, {str(url)})), -1);
        EXPECT_EQ(num(call(F_HttpGetFile, {str(url), str("f.txt")})), -1);
        EXPECT_EQ(num(call(F_HttpPostString, {str(url), str("x")})), -1);
        EXPECT_EQ(num(call(F_HttpRequest, {str(url), str("GET"), real(-1), str("")})), -1);
    }
    EXPECT_EQ(CountRequests(), 0);
    EXPECT_EQ(text(call(F_HttpGetRequestCrossOrigin, {})), "");
}

// A download lands in the save area (an empty one too); an empty buffer
// body receives the answer at its position.
TEST_F(Http, AnswersIntoFilesAndBuffers) {
    const std::string base = start_peer(false);
    struct FileCase {
        const char* path;
        const char* name;
        const char* content;
    };
    const FileCase files[] = {{"/text", "sub/dir/got.txt", "hello"}, {"/empty", "empty.txt", ""}};
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.name);
        call(F_HttpGetFile, {str((base + c.path).c_str()), str(c.name)});
        const Answer a = one_answer();
        EXPECT_EQ(a.event.number("status"), 0);
        EXPECT_EQ(a.text("result"), folder / (std::string("save/") + c.name));
        std::ifstream in(folder / (std::string("save/") + c.name), std::ios::binary);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), c.content);
    }

    const int32_t handle = CreateBuffer(4, buffer_grow, 1);
    GetBuffer(handle)->position = 2;
    call(F_HttpRequest, {str((base + "/big?n=10000").c_str()), str("GET"), real(-1), real(handle)});
    EXPECT_EQ(GetBuffer(handle)->inUse, 1);
    const Answer a = one_answer();
    EXPECT_EQ(a.event.number("status"), 0);
    EXPECT_EQ(a.event.number("result"), 10002);
    EXPECT_EQ(a.event.number("contentLength"), 10000);
    EXPECT_EQ(a.event.number("sizeDownloaded"), 10000);
    const IBuffer* b = GetBuffer(handle);
    EXPECT_EQ(b->inUse, 0);
    ASSERT_GE(b->size, 10002);
    EXPECT_EQ(b->data[2], 'b');
    EXPECT_EQ(b->data[10001], 'b');
}

// The standard library's own file server: a file read as text and saved
// into the save area, a missing one answered 404.
TEST_F(Http, FilesFromPythonsHttpServer) {
    std::filesystem::create_directories(folder / "site");
    std::ofstream(folder / "site/page.txt") << "static page";
    peers::PeerProcess server({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                        folder / "site"});
    const std::string banner = peers::first_line(server);  // "Serving HTTP on 127.0.0.1 port N (...) ..."
    const size_t at = banner.find(" port ");
    ASSERT_NE(at, std::string::npos) << banner;
    const std::string base = "http://127.0.0.1:" + std::to_string(std::stoi(banner.substr(at + 6)));

    call(F_HttpGet, {str((base + "/page.txt").c_str())});
    Answer a = one_answer();
    EXPECT_EQ(a.text("result"), "static page");
    EXPECT_EQ(a.headers["Content-Length"], "11");

    call(F_HttpGetFile, {str((base + "/page.txt").c_str()), str("copy.txt")});
    a = one_answer();
    EXPECT_EQ(a.event.number("status"), 0);
    std::ifstream in(folder / "save/copy.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "static page");

    call(F_HttpGet, {str((base + "/absent.txt").c_str())});
    a = one_answer();
    EXPECT_EQ(a.event.number("http_status"), 404);
}

// While the answer comes in, the pump sees the request receiving, with the
// announced length and the bytes so far.
TEST_F(Http, ReceivingRequestShowsItsProgress) {
    const std::string base = start_peer(false);
    const double id = num(call(F_HttpGet, {str((base + "/slow").c_str())}));
    struct Progress {
        int32_t id = -1;
        int32_t contentLength = -1;
        int32_t received = 0;
    } seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    // The worker gives no signal for partial bytes, so the pump's own view is
    // read until the first four arrive.
    while (seen.received < 4 && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(TakeNextFinishedRequest(
                      [](HTTP_REQ_CONTEXT* c, void* user) {
                          *static_cast<Progress*>(user) = {c->id, c->content_length.load(), c->received.load()};
                      },
                      &seen),
                  nullptr);
        std::this_thread::yield();
    }
    EXPECT_EQ(seen.id, id);
    EXPECT_EQ(seen.contentLength, 10);
    EXPECT_EQ(seen.received, 4);

    struct Drop final : host::http::Sink {
        void headers(int32_t, std::string_view, int64_t) override {}
        bool body(std::span<const uint8_t>) override { return true; }
    } drop;
    const std::string release = base + "/release";
    host::http::Request r;
    r.url = release;
    ASSERT_TRUE(host::http::perform(r, drop).ok);
    EXPECT_EQ(one_answer().text("result"), "0123456789");
}

// A ninth request waits for a worker; the oldest waiting one goes first.
TEST_F(Http, NinthRequestWaitsAndTheOldestStartsFirst) {
    const std::string base = start_peer(false);
    std::vector<double> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(num(call(F_HttpGet, {str((base + "/hold").c_str())})));
    EXPECT_EQ(HttpWorkersRunning(), 8);
    EXPECT_EQ(HttpRequestsWaiting(), 2);

    // Control requests would queue behind the held ones, so they go through
    // the host client directly.
    auto direct = [&](const std::string& path) {
        struct Drop final : host::http::Sink {
            void headers(int32_t, std::string_view, int64_t) override {}
            bool body(std::span<const uint8_t>) override { return true; }
        } drop;
        const std::string url = base + path;
        host::http::Request r;
        r.url = url;
        EXPECT_TRUE(host::http::perform(r, drop).ok);
    };
    direct("/await?n=8");
    direct("/release");
    // One answer; its worker goes to the oldest waiting request.
    auto first = answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(HttpRequestsWaiting(), 1);
    direct("/await?n=8");
    for (int i = 0; i < 9; ++i) direct("/release");
    auto rest = answers(9);
    ASSERT_EQ(rest.size(), 9u);
    std::map<double, std::string> arrival;
    for (const Answer& a : rest) arrival[a.event.number("id")] = a.text("result");
    EXPECT_EQ(arrival[ids[8]], "9");
    EXPECT_EQ(arrival[ids[9]], "10");
    EXPECT_EQ(HttpWorkersRunning(), 0);
}

// A server that cannot be reached, never answers or stalls mid-body frees
// its worker after the time-outs, with status -1 and the reason.
TEST_F(Http, TimeOutsEndTheRequestWithStatusMinusOne) {
    const std::string base = start_peer(false);
    // A listener whose queue is full drops further connects unanswered.
    auto full = host::net::Socket::listen_tcp(host::net::Address::loopback_v4(0), 0);
    const uint16_t full_port = full.value().local_address().value().port();
    std::vector<host::net::Socket> queued;
    for (int i = 0; i < 2; ++i) queued.push_back(std::move(host::net::Socket::connect_tcp(host::net::Address::loopback_v4(full_port)).value()));
    g_http_connect_timeout_ms = 300;
    g_http_stall_timeout_ms = 500;
    struct Case {
        const char* name;
        std::string url;
        const char* result;
        const char* console;
    };
    const Case cases[] = {
        {"connect never completes", "http://127.0.0.1:" + std::to_string(full_port) + "/", "",
         "HttpError:InternetConnect"},
        {"never answers", base + "/hold", "", "HttpError:InternetReadFile: timed out"},
        {"stalls mid-body", base + "/slow", "0123", "HttpError:InternetReadFile: timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_GE(num(call(F_HttpGet, {str(c.url.c_str())})), 0);
        const Answer a = one_answer();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(a.event.number("status"), -1);
        EXPECT_EQ(a.text("result"), c.result);
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;
    }
}

// An announced length is not allocated before the bytes come, and an
// answer cut at the cap ends with status -1.
TEST_F(Http, AnswerSizesAreBoundByWhatArrivesAndTheCap) {
    const std::string base = start_peer(false);
    g_http_stall_timeout_ms = 500;
    call(F_HttpGet, {str((base + "/liar").c_str())});
    struct Seen {
        int32_t received = 0;
        int32_t capacity = 0;
    } seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (seen.received < 10 && std::chrono::steady_clock::now() < deadline) {
        TakeNextFinishedRequest(
            [](HTTP_REQ_CONTEXT* c, void* user) { *static_cast<Seen*>(user) = {c->received.load(), c->capacity}; }, &seen);
        std::this_thread::yield();
    }
    EXPECT_EQ(seen.received, 10);
    EXPECT_LT(seen.capacity, 1 << 20);
    EXPECT_EQ(one_answer().event.number("status"), -1);

    g_http_max_answer_bytes = 1000;
    struct Case {
        const char* name;
        int size;
        double status;
    };
    constexpr Case cases[] = {{"at the cap", 1000, 0}, {"over the cap", 5000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        call(F_HttpGet, {str((base + "/big?n=" + std::to_string(c.size)).c_str())});
        EXPECT_EQ(one_answer().event.number("status"), c.status);
        EXPECT_EQ(debug.text.find("larger than allowed") != std::string::npos, c.status < 0) << debug.text;
    }
}
