// The collector built-ins over the collector's switches, the release-mode
// switch of the data-structure checks, and events posted by scripts.
#include "engine/Files/Function/Function_Misc.h"

#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Support/Support_DsCommon.h"

#include <cstring>
#include <string>

using namespace buffer_test;

namespace {

class MiscBuiltins : public BufferTest {
protected:
    void TearDown() override {
        GCEnable(true);
        GCSetTargetFrameTime(m_savedBudget);
        BufferTest::TearDown();
    }

private:
    int64_t m_savedBudget = GCGetTargetFrameTime();
};

TEST_F(MiscBuiltins, CollectorSwitchesAndBudget) {
    call(F_gc_enable, {real(0)});
    EXPECT_FALSE(GCIsEnabled());
    EXPECT_EQ(num(call(F_gc_is_enabled, {})), 0);
    call(F_gc_enable, {real(1)});
    EXPECT_EQ(num(call(F_gc_is_enabled, {})), 1);

    struct Case {
        double set;
        int64_t want;
    };
    for (const Case c : {Case{2500, 2500}, Case{-5, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.set);
        call(F_gc_target_frame_time, {real(c.set)});
        const Value got = call(F_gc_get_target_frame_time, {});
        ASSERT_EQ(KindOf(got.raw()), VALUE_INT64);
        EXPECT_EQ(got.raw().i64, c.want);
    }

    // A request is honoured even with per-frame collection off.
    call(F_gc_enable, {real(0)});
    call(F_gc_collect, {});
    EXPECT_EQ(GCNextGeneration(), 3);
}

TEST_F(MiscBuiltins, StatsCountTheObjectsOfEachGeneration) {
    const Value kept = value_test::new_struct();
    const GCStats direct = GCGetStats();
    const Value stats = call(F_gc_get_stats, {});
    ASSERT_EQ(KindOf(stats.raw()), VALUE_OBJECT);
    ZBObjectBase* obj = stats.raw().obj;
    for (const char* name : {"objects_touched", "objects_collected", "traversal_time", "collection_time", "gc_frame",
                             "generation_collected"}) {
        SCOPED_TRACE(name);
        const RValue* m = GetMemberByName(obj, name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(KindOf(*m), VALUE_REAL);
    }
    EXPECT_EQ(GetMemberByName(obj, "num_generations")->real, 5);
    const RValue* counts = GetMemberByName(obj, "num_objects_in_generation");
    ASSERT_NE(counts, nullptr);
    ASSERT_EQ(KindOf(*counts), VALUE_ARRAY);
    ASSERT_EQ(counts->arr->length, 5);
    double total = 0;
    for (int32_t g = 0; g < 5; ++g) total += counts->arr->elements[g].real;
    double want = 0;
    for (int32_t g = 0; g < 5; ++g) want += static_cast<double>(direct.numObjectsInGeneration[g]);
    EXPECT_GE(total, 1);  // at least the kept struct
    EXPECT_EQ(total, want);
}

TEST_F(MiscBuiltins, ReleaseModeSwitchesTheContainerChecks) {
    call(F_vsl_release_mode, {real(1)});
    EXPECT_FALSE(g_DsErrorChecks);
    call(F_vsl_release_mode, {real(0.4)});
    EXPECT_TRUE(g_DsErrorChecks);
    call(F_vsl_release_mode, {real(0.5)});
    EXPECT_FALSE(g_DsErrorChecks);
    call(F_vsl_release_mode, {real(0)});
}

TEST_F(MiscBuiltins, PostedEventsCarryTheirMapAndSubtype) {
    const DsMapPair pairs[] = {{"tag", 0, "from a script"}};
    const int32_t map = CreateDsMapFromPairs(1, pairs);
    call(F_event_perform_async, {real(75), real(map)});
    const std::vector<FiredEvent> fired = pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].subtype, 75);
    EXPECT_EQ(fired[0].entries.at("tag").as_string(), "from a script");
    EXPECT_EQ(DsMapAt(map), nullptr);  // the event took the map with it
}

}  // namespace

namespace {

TEST_F(MiscBuiltins, DebugEventsMatchTheirKeywordsAsPrefixes) {
    const Value memory = call(F_debug_event, {str("DumpMeXYZ")});  // six characters decide
    ASSERT_EQ(KindOf(memory.raw()), VALUE_OBJECT);
    const RValue* total = ObjectFindMember(memory.raw().obj, "totalUsed");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(KindOf(*total), VALUE_INT64);
    EXPECT_GT(total->i64, 0);

    const bool threaded = GCThreadRequested();
    call(F_debug_event, {str("MultithreadGCOff")});
    EXPECT_FALSE(GCThreadRequested());
    call(F_debug_event, {str("MultithreadGCOn")});
    EXPECT_TRUE(GCThreadRequested());
    GCSetThreadRequested(threaded);

    DsListCreateDirect();
    debug.text.clear();
    const Value counts = call(F_debug_event, {str("ResourceCounts")});
    EXPECT_EQ(debug.text.rfind("Resource Counts\nDS Lists: 1\nDS Maps: 0\n", 0), 0u) << debug.text;
    EXPECT_EQ(ObjectFindMember(counts.raw().obj, "listCount")->real, 1);

    const Value nothing = call(F_debug_event, {str("no such keyword")});
    ASSERT_EQ(KindOf(nothing.raw()), VALUE_OBJECT);
    EXPECT_TRUE(nothing.raw().obj->members == nullptr || nothing.raw().obj->members->Used() == 0);
}

}  // namespace

namespace {

// Without an options file no extension is listed; the call needs exactly
// the extension and the option.
TEST_F(MiscBuiltins, ExtensionStringsNeedAListedExtension) {
    EXPECT_EQ(raised(F_extension_get_string, {str("ext")}), "extension_get_string() - should be passed two parameters");
    EXPECT_EQ(raised(F_extension_get_string, {str("ext"), str("key")}),
              "extension_get_string() - Extension not found, extension name not listed with options");
}

}  // namespace
