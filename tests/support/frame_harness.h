#pragma once
// Steps the real update phases frame by frame with no window: the frame
// loop's UpdateStep over a services object wired to the engine's own
// phases, an injected FakeClock, and probe objects whose asynchronous
// events snapshot async_load.
//
// A probe is declared in the test file (one engine test program, so event
// functions cannot live in a header):
//   FRAME_HARNESS_ASYNC_PROBE(obj_probe, 62)
// and listed as {62, "vsl_Object_obj_probe_Other_62"} in load_objects.

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Object/Object_Phases.h"
#include "engine/Files/Run/Run_AsyncPump.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_InstanceOrder.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "engine/vsl/vsl_register.h"
#include "host/clock.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace frame_harness {

// One asynchronous event as one instance saw it.
struct AsyncSnapshot {
    int32_t instance = -1;
    int32_t subtype = -1;
    int32_t map = -1;                         // async_load while it ran
    std::map<std::string, std::string> entries;  // reals as "%g"-like text, strings as they are
    int64_t frame = -1;
};

inline std::vector<AsyncSnapshot>& async_log() {
    static std::vector<AsyncSnapshot> log;
    return log;
}
inline int64_t& frame_number() {
    static int64_t frame = 0;
    return frame;
}
// Runs after each snapshot, inside the event (post, create, destroy...).
inline std::function<void(CInstance*, const AsyncSnapshot&)>& after_snapshot() {
    static std::function<void(CInstance*, const AsyncSnapshot&)> hook;
    return hook;
}

inline std::string value_text(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_STRING: return StringValueText(v) != nullptr ? StringValueText(v) : "";
    case VALUE_REAL: {
        std::string text = std::to_string(v.real);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
    default: return "<kind " + std::to_string(KindOf(v)) + ">";
    }
}

inline void record_async(CInstance* self, int32_t subtype) {
    AsyncSnapshot shot;
    shot.instance = self->id;
    shot.subtype = subtype;
    shot.map = AsyncEventMapIndex;
    shot.frame = frame_number();
    if (const CDS_Map* map = AsyncEventMapIndex >= 0 ? DsMapAt(AsyncEventMapIndex) : nullptr)
        for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n))
            shot.entries[value_text(n->key)] = value_text(n->value);
    async_log().push_back(shot);
    if (after_snapshot()) after_snapshot()(self, shot);
}

// The engine's own update phases; what a test does not need stays empty.
class Services : public RunServices {
public:
    void PerformStepEvent(int32_t subtype) override { PerformStepEvents(subtype); }
    void SequencesPerformEvent(int32_t type, int32_t subtype) override {
        sequence_events.push_back({type, subtype});
    }
    std::vector<std::pair<int32_t, int32_t>> sequence_events;
};

// A posted event's map from text and real pairs; the event owns it.
inline int32_t post_event(int32_t subtype, std::initializer_list<DsMapPair> pairs) {
    const int32_t map = CreateDsMapFromPairs(static_cast<int32_t>(pairs.size()), pairs.begin());
    PostAsyncEvent(map, subtype);
    return map;
}

}  // namespace frame_harness

#define FRAME_HARNESS_ASYNC_PROBE(object, n)                 \
    VSL_OBJECT_EVENT(object, Other, n) {                     \
        ::frame_harness::record_async(self, n);              \
        return result;                                       \
    }

// Fixture: a room from ObjectWorldTest, real update phases, a fake clock.
class FrameHarnessTest : public ObjectWorldTest {
protected:
    static constexpr int64_t FRAME_US = 1'000'000 / 60;

    void SetUp() override {
        ObjectWorldTest::SetUp();
        host::set_clock(&m_clock);
        SetRunServices(&m_services);
        frame_harness::async_log().clear();
        frame_harness::frame_number() = 0;
        frame_harness::after_snapshot() = nullptr;
        AsyncEventMapIndex = -1;
    }
    void TearDown() override {
        FreeAllRequests();
        DestroyAllDataStructures();
        frame_harness::after_snapshot() = nullptr;
        SetRunServices(nullptr);
        host::set_clock(nullptr);
        ObjectWorldTest::TearDown();
    }

    // One frame's update phases in the frame loop's order; the clock moves
    // one frame first.
    void step() {
        m_clock.advance_us(FRAME_US);
        ++frame_harness::frame_number();
        UpdateStep();
        if (CRoom* room = CurrentRoom()) room->RemoveDestroyedInstances(false);
    }
    void step(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) step();
    }
    // Frames taken until done() holds (checked before each frame), or -1
    // when max_frames pass without it.
    int32_t run_until(const std::function<bool()>& done, int32_t max_frames) {
        for (int32_t frames = 0; frames <= max_frames; ++frames) {
            if (done()) return frames;
            if (frames < max_frames) step();
        }
        return -1;
    }

    host::FakeClock m_clock{1'000'000};
    frame_harness::Services m_services;
};
