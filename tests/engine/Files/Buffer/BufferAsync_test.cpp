// Asynchronous saves and loads: single requests and groups, their events
// on the next pump run, the pending count that protects a loading buffer,
// and the group's errors and options.
#include "engine/Files/Buffer/BufferTestSupport.h"

#include <fstream>

using namespace buffer_test;

namespace {

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

class BufferAsync : public BufferTest {
protected:
    // A grow buffer holding "hello"; its handle.
    Value hello() { return call(F_buffer_base64_decode, {str("aGVsbG8=")}); }
};

TEST_F(BufferAsync, ASingleSaveFiresOneEventOnTheNextPumpRun) {
    const Value b = hello();
    const double id = num(call(F_buffer_save_async, {b, str("one.bin"), real(1), real(3)}));
    EXPECT_GE(id, 0);
    EXPECT_FALSE(std::ifstream(folder / "default/one.bin").good());  // nothing happens before the pump

    const std::vector<FiredEvent> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subtype, ASYNC_SAVE_LOAD_SUBTYPE);
    EXPECT_EQ(events[0].number("id"), id);
    EXPECT_EQ(events[0].number("status"), 1);
    EXPECT_EQ(events[0].number("error"), 0);
    EXPECT_EQ(events[0].entries.size(), 3u);
    EXPECT_EQ(file_text(folder / "default/one.bin"), "ell");
    EXPECT_TRUE(pump().empty());
    EXPECT_EQ(CountRequests(), 0);

    // The bytes were taken when asked: later changes do not reach the file.
    const double second = num(call(F_buffer_save_async, {b, str("two.bin"), real(0), real(-1)}));
    EXPECT_GT(second, id);
    call(F_buffer_poke, {b, real(0), real(BUFFER_U8), real('J')});
    pump();
    EXPECT_EQ(file_text(folder / "default/two.bin"), "hello");
}

TEST_F(BufferAsync, AGroupCollectsItsFilesIntoOneRequestInItsFolder) {
    const Value b = hello();
    call(F_buffer_async_group_begin, {str("slot1")});
    EXPECT_EQ(num(call(F_buffer_save_async, {b, str("a.bin"), real(0), real(2)})), -1);
    EXPECT_EQ(num(call(F_buffer_save_async, {b, str("b.bin"), real(3), real(-1)})), -1);
    EXPECT_TRUE(pump().empty());  // nothing until the group ends
    const double id = num(call(F_buffer_async_group_end, {}));
    EXPECT_GE(id, 0);

    const std::vector<FiredEvent> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number("id"), id);
    EXPECT_EQ(events[0].number("status"), 1);
    EXPECT_EQ(file_text(folder / "slot1/a.bin"), "he");
    EXPECT_EQ(file_text(folder / "slot1/b.bin"), "lo");
    // Closed again: the next save is a request of its own.
    EXPECT_GE(num(call(F_buffer_save_async, {b, str("c.bin"), real(0), real(-1)})), 0);
}

TEST_F(BufferAsync, ALoadingBufferCannotBeDeletedUntilItsEvent) {
    write_file(folder / "in.bin", "DATA");
    const Value b = call(F_buffer_create, {real(2), real(buffer_grow), real(1)});
    const double id = num(call(F_buffer_load_async, {b, str("in.bin"), real(1), real(-1)}));
    EXPECT_GE(id, 0);
    EXPECT_EQ(raised(F_buffer_delete, {b}), "Cannot delete buffer, it's in use by 1 others");

    const std::vector<FiredEvent> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number("status"), 1);
    IBuffer* buffer = GetBuffer(static_cast<int32_t>(num(b)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->inUse, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), 5), std::string("\0DATA", 5));
    EXPECT_EQ(raised(F_buffer_delete, {b}), "");
    EXPECT_FALSE(call(F_buffer_exists, {b}).raw().real != 0);
}

TEST_F(BufferAsync, AMissingFileFailsOnlyItsStatus) {
    write_file(folder / "here.bin", "xy");
    const Value b = call(F_buffer_create, {real(4), real(buffer_fixed), real(1)});
    call(F_buffer_async_group_begin, {str("g")});
    call(F_buffer_load_async, {b, str("absent.bin"), real(0), real(-1)});
    call(F_buffer_load_async, {b, str("here.bin"), real(2), real(-1)});  // not in the group folder: plain name
    EXPECT_EQ(GetBuffer(static_cast<int32_t>(num(b)))->inUse, 2);
    call(F_buffer_async_group_end, {});
    const std::vector<FiredEvent> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number("status"), 0);
    const IBuffer* buffer = GetBuffer(static_cast<int32_t>(num(b)));
    EXPECT_EQ(bytes_of(buffer), std::vector<uint8_t>({0, 0, 'x', 'y'}));
    EXPECT_EQ(buffer->inUse, 0);
}

TEST_F(BufferAsync, GroupMisuseRaisesItsTexts) {
    const Value b = hello();
    struct Step {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        std::string message;
    };
    const Step steps[] = {
        {"end without begin", F_buffer_async_group_end, {}, "no matching buffer_group_begin"},
        {"name with a slash",
         F_buffer_async_group_begin,
         {str("a/b")},
         "Group name should not contain whitespace or slash characters."},
        {"name with a tab",
         F_buffer_async_group_begin,
         {str("a\tb")},
         "Group name should not contain whitespace or slash characters."},
        {"begin", F_buffer_async_group_begin, {str("g")}, ""},
        {"second begin", F_buffer_async_group_begin, {str("h")}, "only one buffer group at a time"},
        {"end of an empty group", F_buffer_async_group_end, {}, "no content in group to save"},
        {"a save", F_buffer_save_async, {b, str("s.bin"), real(0), real(-1)}, ""},
        {"then a load",
         F_buffer_load_async,
         {b, str("s.bin"), real(0), real(-1)},
         "mixing async save and loads in the same group"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        std::vector<Value> args = s.args;
        EXPECT_EQ(value_test::raised_message([&] {
                      std::vector<RValue> raw;
                      for (const Value& v : args) raw.push_back(v.raw());
                      Value result;
                      s.fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
                  }),
                  s.message);
    }
    EXPECT_EQ(GetBuffer(static_cast<int32_t>(num(b)))->inUse, 0);  // the refused load took nothing
}

TEST_F(BufferAsync, OptionsAnswerWhetherTheyAreStoredAndTemprlocOpensAFolder) {
    struct Case {
        const char* option;
        double result;
    };
    const Case cases[] = {{"subtitle", 1},     {"slottitle", 1},        {"showdialog", 1},
                          {"savepadindex", 0}, {"saveslotsize", 0},     {"vita_outofspace_msg", 0},
                          {"accountindex", 0}, {"ps_create_backup", 0}, {"SUBTITLE", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(num(call(F_buffer_async_group_option, {str(c.option), real(1)})), c.result);
    }
    EXPECT_EQ(debug.text, "unknown option SUBTITLE passed to F_BUFFER_Async_Group_Option\n");

    TempDir elsewhere;
    const Value b = hello();
    const std::string target = elsewhere / "out.bin";
    call(F_buffer_save_async, {b, str(target.c_str()), real(0), real(-1)});
    std::vector<FiredEvent> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number("status"), 0);  // outside the save folder: refused

    EXPECT_EQ(num(call(F_buffer_async_group_option, {str("temprloc"), str(elsewhere.path().c_str())})), 0);
    call(F_buffer_save_async, {b, str(target.c_str()), real(0), real(-1)});
    events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number("status"), 1);
    EXPECT_EQ(file_text(target), "hello");
}
