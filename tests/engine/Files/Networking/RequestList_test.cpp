// The request list: posting from many threads, the order in which finished
// contexts are taken, what a pump run fires and what it destroys.
#include "engine/Files/Buffer/BufferTestSupport.h"

#include <atomic>
#include <thread>

using namespace buffer_test;

namespace {

int32_t event_map(const char* tag, double n) {
    const DsMapPair pairs[] = {{"tag", 0, tag}, {"n", n, nullptr}};
    return CreateDsMapFromPairs(2, pairs);
}

int32_t occupied_maps() {
    int32_t count = 0, length = 0;
    DsResourceCount(DS_KIND_MAP, &count, &length);
    return count;
}

std::string tag_of(const FiredEvent& e) { return std::string(e.entries.at("tag").as_string()); }

// A context the way an HTTP request or a dialog keeps one: linked at the
// head, finished later by its producer.
int32_t http_process(HTTP_REQ_CONTEXT* context, void*, int32_t* outMapIndex) {
    *outMapIndex = event_map("http", context->id);
    return 62;
}

}  // namespace

class RequestList : public BufferTest {};

TEST_F(RequestList, EventsPostedFromSeveralThreadsAllFireInPostingOrder) {
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 250;
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < THREADS; ++t) {
        producers.emplace_back([t, &started] {
            ++started;
            const std::string tag = std::to_string(t);
            for (int i = 0; i < PER_THREAD; ++i) PostAsyncEvent(event_map(tag.c_str(), i), 68);
        });
    }
    // The pump runs while the producers post, as frames do.
    PumpState state;
    while (started < THREADS || static_cast<int>(state.fired.size()) < THREADS * PER_THREAD) {
        pump(state);
        if (static_cast<int>(state.fired.size()) >= THREADS * PER_THREAD) break;
        std::this_thread::yield();
    }
    for (std::thread& p : producers) p.join();
    pump(state);

    ASSERT_EQ(state.fired.size(), static_cast<size_t>(THREADS * PER_THREAD));
    std::vector<int> next(THREADS, 0);
    for (const FiredEvent& e : state.fired) {
        ASSERT_EQ(e.subtype, 68);
        const int t = std::stoi(tag_of(e));
        ASSERT_EQ(e.number("n"), next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_EQ(CountRequests(), 0);
    EXPECT_EQ(occupied_maps(), 0);  // event maps and header maps alike
}

TEST_F(RequestList, IdentifiersCountEveryContextAndLinkingKeepsHeadOrder) {
    PostAsyncEvent(event_map("first post", 0), 68);
    auto* request = new HTTP_REQ_CONTEXT("http://example.invalid/", 4, http_process, nullptr, nullptr, false);
    HTTP_REQ_CONTEXT* second = PostAsyncEvent(event_map("second post", 0), 68);
    const int32_t requestId = request->id;
    EXPECT_EQ(second->id, requestId + 1);
    EXPECT_EQ(request->data[3], 0xFF);
    EXPECT_EQ(request->capacity, 4);
    EXPECT_STREQ(request->url, "http://example.invalid/");
    EXPECT_EQ(request->http_status, 200);
    EXPECT_EQ(request->content_length.load(), -1);
    EXPECT_NE(DsMapAt(request->header_map), nullptr);

    // Unfinished, the request is passed over; the posts behind it fire.
    std::vector<FiredEvent> fired = pump();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(tag_of(fired[0]), "first post");
    EXPECT_EQ(tag_of(fired[1]), "second post");
    EXPECT_EQ(CountRequests(), 1);

    // Posted after the request finished, an event still fires after it.
    PostAsyncEvent(event_map("third post", 0), 68);
    request->state = REQUEST_FINISHED;
    fired = pump();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].subtype, 62);
    EXPECT_EQ(fired[0].number("n"), requestId);
    EXPECT_EQ(tag_of(fired[1]), "third post");
}

TEST_F(RequestList, HandlersMayPostDestroyTheMapOrFreeTheBufferWithoutHarm) {
    PumpState state;
    state.onEvent = [](PumpState& s) {
        const std::string tag(s.fired.back().entries.at("tag").as_string());
        if (tag == "posts another") PostAsyncEvent(event_map("posted by a handler", 0), 70);
        if (tag == "destroys its map") DsMapDestroyByIndex(s.asyncLoad);
        if (tag == "replaces its buffer") {
            // The slot is reused by a buffer the script means to keep.
            FreeBuffer(0);
            CreateBuffer(3, buffer_fixed, 1);
        }
    };
    const int32_t mine = CreateBuffer(8, buffer_grow, 1);  // handle 0
    PostAsyncEvent(event_map("posts another", 0), 68);
    PostAsyncEvent(event_map("destroys its map", 0), 68);
    PostAsyncEventWithBuffer(event_map("replaces its buffer", 0), mine, 68);
    const int32_t freed = CreateBuffer(8, buffer_grow, 1);  // handle 1
    PostAsyncEventWithBuffer(event_map("owns a buffer", 0), freed, 73);
    const int32_t quiet = event_map("below sixty", 0);
    PostAsyncEvent(quiet, 59);

    pump(state);
    ASSERT_EQ(state.fired.size(), 5u);
    EXPECT_EQ(tag_of(state.fired.back()), "posted by a handler");
    EXPECT_EQ(state.fired.back().subtype, 70);
    EXPECT_EQ(state.asyncLoad, -1);
    EXPECT_EQ(DsMapAt(quiet), nullptr);  // not fired, still destroyed
    EXPECT_EQ(occupied_maps(), 0);
    ASSERT_NE(GetBuffer(0), nullptr);  // the script's new buffer survived
    EXPECT_EQ(GetBuffer(0)->size, 3);
    EXPECT_EQ(GetBuffer(1), nullptr);  // the event's own buffer went with it
}

TEST_F(RequestList, StepsRunFirstAndReceivingContextsAreVisitedEveryPass) {
    struct Counts {
        int receiving = 0;
    } counts;
    auto* downloading = new HTTP_REQ_CONTEXT(nullptr, 0, http_process, nullptr, nullptr, false);
    downloading->state = REQUEST_RECEIVING;
    auto* stepped = new HTTP_REQ_CONTEXT(nullptr, 0, http_process, nullptr, nullptr, true);
    stepped->step = [](HTTP_REQ_CONTEXT* c) { c->state = REQUEST_FINISHED; };
    PostAsyncEvent(event_map("posted", 0), 68);
    auto* waiting = new HTTP_REQ_CONTEXT(nullptr, 0, http_process, nullptr, nullptr, true);
    waiting->active = false;
    waiting->state = REQUEST_FINISHED;  // inactive: never taken

    int32_t asyncLoad = -1;
    {
        RequestListLock lock;
        const auto visit = [](HTTP_REQ_CONTEXT*, void* user) { ++static_cast<Counts*>(user)->receiving; };
        int taken = 0;
        while (HTTP_REQ_CONTEXT* c = TakeNextFinishedRequest(visit, &counts)) {
            FireTakenRequest(c, &asyncLoad, nullptr, nullptr);
            ++taken;
        }
        EXPECT_EQ(taken, 2);
    }
    // Once before each of the two fired contexts and once on the last pass.
    EXPECT_EQ(counts.receiving, 3);
    EXPECT_EQ(CountRequests(), 2);

    const int32_t header = waiting->header_map;
    RemoveRequest(waiting);
    EXPECT_EQ(DsMapAt(header), nullptr);
    EXPECT_EQ(CountRequests(), 1);
    RemoveRequest(downloading);
    EXPECT_EQ(CountRequests(), 0);
}

// Posts land behind whatever is left after the last context went by any
// route: taken by the pump, removed, or freed with the rest.
TEST_F(RequestList, PostsGoToTheEndAfterTheLastContextLeaves) {
    struct Case {
        const char* name;
        void (*leave)(HTTP_REQ_CONTEXT* waiting, HTTP_REQ_CONTEXT* last);
    };
    const Case cases[] = {
        {"taken", [](HTTP_REQ_CONTEXT*, HTTP_REQ_CONTEXT* last) { last->state = REQUEST_FINISHED; (void)pump(); }},
        {"removed", [](HTTP_REQ_CONTEXT*, HTTP_REQ_CONTEXT* last) { RemoveRequest(last); }},
        {"only one left, removed",
         [](HTTP_REQ_CONTEXT* waiting, HTTP_REQ_CONTEXT* last) {
             RemoveRequest(last);
             RemoveRequest(waiting);
         }},
        {"all freed", [](HTTP_REQ_CONTEXT*, HTTP_REQ_CONTEXT*) { FreeAllRequests(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* waiting = new HTTP_REQ_CONTEXT(nullptr, 0, http_process, nullptr, nullptr, false);
        auto* last = new HTTP_REQ_CONTEXT(nullptr, 0, http_process, nullptr, nullptr, true);
        c.leave(waiting, last);
        PostAsyncEvent(event_map("a", 0), 68);
        PostAsyncEvent(event_map("b", 0), 68);
        std::string got;
        for (const FiredEvent& e : pump())
            if (e.subtype == 68) got += tag_of(e) + "|";
        EXPECT_EQ(got, "a|b|");
        FreeAllRequests();
        EXPECT_EQ(CountRequests(), 0);
    }
}
