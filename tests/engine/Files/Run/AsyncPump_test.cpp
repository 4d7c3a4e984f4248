// The per-frame asynchronous pump over the real update phases: dispatch
// order and subtypes, what async_load holds, events fired in the same pass
// they were posted in, and posting from worker threads while frames run.
#include "engine/Files/Object/Object_Commands.h"

#include "support/frame_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using frame_harness::async_log;
using frame_harness::AsyncSnapshot;

FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 60)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 62)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 63)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 64)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 65)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 68)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_a, 75)
FRAME_HARNESS_ASYNC_PROBE(obj_ap_b, 62)

namespace {

constexpr int32_t OBJ_A = 0, OBJ_B = 1, OBJ_PLAIN = 2;

std::vector<std::string> seen(const std::vector<AsyncSnapshot>& log) {
    std::vector<std::string> out;
    for (const AsyncSnapshot& s : log) out.push_back(std::to_string(s.subtype) + "@" + std::to_string(s.instance));
    return out;
}

// An HTTP-like request whose answer map the test controls.
struct FakeRequest {
    int32_t subtype = 62;
    int32_t made_map = -1;
    int32_t cleanups = 0;
};

int32_t fake_process(HTTP_REQ_CONTEXT*, void* user, int32_t* out_map) {
    auto* request = static_cast<FakeRequest*>(user);
    const DsMapPair pairs[] = {{"status", 0, nullptr}, {"result", 0, "done"}};
    request->made_map = CreateDsMapFromPairs(2, pairs);
    *out_map = request->made_map;
    return request->subtype;
}

void fake_cleanup(HTTP_REQ_CONTEXT* context) { ++static_cast<FakeRequest*>(context->user_data)->cleanups; }

class AsyncPumpTest : public FrameHarnessTest {
protected:
    void SetUp() override {
        FrameHarnessTest::SetUp();
        load_objects({{"obj_ap_a", -1, 0,
                       {{7, 60, "vsl_Object_obj_ap_a_Other_60"},
                        {7, 62, "vsl_Object_obj_ap_a_Other_62"},
                        {7, 63, "vsl_Object_obj_ap_a_Other_63"},
                        {7, 64, "vsl_Object_obj_ap_a_Other_64"},
                        {7, 65, "vsl_Object_obj_ap_a_Other_65"},
                        {7, 68, "vsl_Object_obj_ap_a_Other_68"},
                        {7, 75, "vsl_Object_obj_ap_a_Other_75"}}},
                      {"obj_ap_b", -1, 0, {{7, 62, "vsl_Object_obj_ap_b_Other_62"}}},
                      {"obj_ap_plain", -1, 0, {}}});
        SetLastInstanceId(100100);
        // Placement order differs from object order: objects lead, then instances.
        start_room({{0, 0, OBJ_B, 100001}, {0, 0, OBJ_A, 100002}, {0, 0, OBJ_PLAIN, 100003}, {0, 0, OBJ_A, 100004}});
    }
};

TEST_F(AsyncPumpTest, DispatchFollowsObjectThenInstanceOrderForEverySubtype) {
    struct Case {
        const char* name;
        int32_t subtype;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"http reaches both objects, A's list first", 62, {"62@100002", "62@100004", "62@100001"}},
        {"nothing posts 60 but a script may", 60, {"60@100002", "60@100004"}},
        {"64 has no name yet dispatches", 64, {"64@100002", "64@100004"}},
        {"65 is never dispatched", 65, {}},
        {"no instance has 67", 67, {}},
        {"system events", 75, {"75@100002", "75@100004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        async_log().clear();
        m_services.sequence_events.clear();
        const int32_t map = frame_harness::post_event(c.subtype, {{"k", 1, nullptr}});
        step();
        EXPECT_EQ(seen(async_log()), c.want);
        // The map goes with the event whether anyone read it or not.
        EXPECT_EQ(DsMapAt(map), nullptr);
        EXPECT_EQ(AsyncEventMapIndex, -1);
        EXPECT_EQ(CountRequests(), 0);
        // Sequences hear only system events.
        std::vector<std::pair<int32_t, int32_t>> other_events;
        for (const auto& e : m_services.sequence_events)
            if (e.first == 7) other_events.push_back(e);
        EXPECT_EQ(other_events, (c.subtype == 75 ? decltype(other_events){{7, 75}} : decltype(other_events){}));
    }
}

TEST_F(AsyncPumpTest, AsyncLoadHoldsTheEventMapOnlyWhileItRuns) {
    EXPECT_EQ(AsyncEventMapIndex, -1);
    const int32_t first = frame_harness::post_event(68, {{"type", 0, "data"}, {"id", 7, nullptr}});
    const int32_t second = frame_harness::post_event(68, {{"type", 0, "connect"}});
    step();
    ASSERT_EQ(async_log().size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(async_log()[i].map, first);
        EXPECT_EQ(async_log()[i].entries, (std::map<std::string, std::string>{{"type", "data"}, {"id", "7"}}));
    }
    EXPECT_EQ(async_log()[2].map, second);
    EXPECT_EQ(async_log()[2].entries.at("type"), "connect");
    EXPECT_EQ(AsyncEventMapIndex, -1);
}

TEST_F(AsyncPumpTest, ReceivingRequestGetsProgressThenItsAnswer) {
    FakeRequest request;
    auto* context = new HTTP_REQ_CONTEXT("http://127.0.0.1/x", 0, fake_process, fake_cleanup, &request, false);
    context->content_length.store(100);
    context->received.store(40);
    context->state.store(REQUEST_RECEIVING);

    step(2);
    ASSERT_EQ(async_log().size(), 6u);  // one progress event per frame, three instances each
    const std::map<std::string, std::string> progress{{"id", std::to_string(context->id)},
                                                       {"status", "1"},
                                                       {"url", "http://127.0.0.1/x"},
                                                       {"contentLength", "100"},
                                                       {"sizeDownloaded", "40"}};
    EXPECT_EQ(async_log()[0].entries, progress);
    EXPECT_EQ(async_log()[3].frame, 2);
    EXPECT_EQ(DsMapAt(async_log()[0].map), nullptr);
    EXPECT_EQ(CountRequests(), 1);

    async_log().clear();
    context->state.store(REQUEST_FINISHED);
    step();
    EXPECT_EQ(seen(async_log()), (std::vector<std::string>{"62@100002", "62@100004", "62@100001"}));
    EXPECT_EQ(async_log()[0].entries, (std::map<std::string, std::string>{{"status", "0"}, {"result", "done"}}));
    EXPECT_EQ(DsMapAt(request.made_map), nullptr);
    EXPECT_EQ(request.cleanups, 1);
    EXPECT_EQ(CountRequests(), 0);
}

TEST_F(AsyncPumpTest, HandlerThatReplacesAsyncLoadKeepsItsNewMap) {
    FakeRequest request{63};
    auto* context = new HTTP_REQ_CONTEXT(nullptr, 0, fake_process, nullptr, &request, false);
    context->state.store(REQUEST_FINISHED);
    int32_t replacement = -1;
    frame_harness::after_snapshot() = [&](CInstance*, const AsyncSnapshot& shot) {
        if (replacement >= 0) return;
        DsMapDestroyByIndex(shot.map);
        replacement = DsMapCreate(0);  // lowest free slot: the one just emptied
    };
    step();
    ASSERT_EQ(replacement, request.made_map);
    EXPECT_NE(DsMapAt(replacement), nullptr);
    EXPECT_EQ(async_log().size(), 2u);
}

TEST_F(AsyncPumpTest, ScriptExceptionFromAHandlerStillReleasesTheEvent) {
    FakeRequest request;
    auto* context = new HTTP_REQ_CONTEXT(nullptr, 0, fake_process, fake_cleanup, &request, false);
    context->state.store(REQUEST_FINISHED);
    frame_harness::post_event(64, {});
    frame_harness::after_snapshot() = [](CInstance*, const AsyncSnapshot&) {
        RValue thrown{};
        thrown.kind = VALUE_REAL;
        throw ZBVSLException(thrown);
    };
    EXPECT_THROW(step(), ZBVSLException);
    EXPECT_EQ(async_log().size(), 1u);
    EXPECT_EQ(DsMapAt(request.made_map), nullptr);
    EXPECT_EQ(request.cleanups, 1);
    EXPECT_EQ(AsyncEventMapIndex, -1);
    // The locks were released and the posted event waits for the next frame.
    frame_harness::after_snapshot() = nullptr;
    step();
    EXPECT_EQ(seen(async_log()), (std::vector<std::string>{"62@100002", "64@100002", "64@100004"}));
}

TEST_F(AsyncPumpTest, HandlersChangingTheWorldAndPostingFireInTheSamePass) {
    // First 62 seen by 100002: it posts a 63, makes a new A and destroys
    // itself; the rest of the 62 delivery and the 63 happen this frame.
    frame_harness::after_snapshot() = [](CInstance* self, const AsyncSnapshot& shot) {
        if (shot.subtype != 62 || self->id != 100002) return;
        frame_harness::post_event(63, {{"from", 0, "handler"}});
        CreateInstance(OBJ_A, 0, 0, 0, nullptr, nullptr);
        self->DestroyWithEvent();
    };
    frame_harness::post_event(62, {});
    step();
    // 100101 was made during the 62 dispatch: only the 63 reaches it.
    EXPECT_EQ(seen(async_log()), (std::vector<std::string>{"62@100002", "62@100004", "62@100001", "63@100004",
                                                           "63@100101"}));
    for (const AsyncSnapshot& s : async_log()) EXPECT_EQ(s.frame, 1);
    EXPECT_EQ(CountRequests(), 0);
}

TEST_F(AsyncPumpTest, RoomChangeBeforeThePumpHoldsEventsForALaterFrame) {
    frame_harness::post_event(64, {});
    NewRoom = 0;
    step();
    EXPECT_TRUE(async_log().empty());
    EXPECT_EQ(CountRequests(), 1);
    NewRoom = ROOM_NONE;
    EXPECT_EQ(run_until([] { return !async_log().empty(); }, 3), 1);
    EXPECT_EQ(seen(async_log()), (std::vector<std::string>{"64@100002", "64@100004"}));
}

TEST_F(AsyncPumpTest, PostsFromManyThreadsWhileFramesRunArriveOnceInOrder) {
    constexpr int32_t THREADS = 4, PER_THREAD = 200;
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < THREADS; ++t) {
        workers.emplace_back([t] {
            for (int32_t i = 0; i < PER_THREAD; ++i)
                frame_harness::post_event(68, {{"thread", static_cast<double>(t), nullptr},
                                               {"seq", static_cast<double>(i), nullptr}});
        });
    }
    const size_t want = 2u * THREADS * PER_THREAD;  // two A instances
    const int32_t frames = run_until([&] { return async_log().size() >= want; }, 1'000'000);
    for (std::thread& w : workers) w.join();
    ASSERT_GE(frames, 0);
    step();  // nothing left over
    ASSERT_EQ(async_log().size(), want);

    std::vector<int32_t> next(THREADS, 0);
    for (size_t i = 0; i < async_log().size(); i += 2) {
        const AsyncSnapshot& a = async_log()[i];
        const AsyncSnapshot& b = async_log()[i + 1];
        ASSERT_EQ(a.instance, 100002);
        ASSERT_EQ(b.instance, 100004);
        ASSERT_EQ(a.entries, b.entries);
        const int32_t t = std::stoi(a.entries.at("thread"));
        ASSERT_EQ(std::stoi(a.entries.at("seq")), next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_EQ(next, std::vector<int32_t>(THREADS, PER_THREAD));
    EXPECT_EQ(CountRequests(), 0);
}

}  // namespace
