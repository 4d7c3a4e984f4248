// Code entries: binding to compiled rows, the two calling conventions,
// frames on every exit, constants, the entry table and static structs.
#include "engine/Files/Code/Code_CodeEntry.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/vsl/vsl_register.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_frameSeen;   // innermost frame name while the body ran
int g_argcSeen = -1;
bool g_shouldThrow = false;

}  // namespace

VSL_GLOBAL_SCRIPT(entry_test_file) {
    g_frameSeen = g_CallStackHead != nullptr ? g_CallStackHead->name : "";
    g_argcSeen = argc;
    SetStringValue(&result, "global");
    return result;
}

VSL_SCRIPT(entry_test_script) {
    g_frameSeen = g_CallStackHead->name;
    if (g_shouldThrow) ReportRuntimeError("entry test failure");
    SetStringValue(&result, "script");
    return result;
}

VSL_OBJECT_EVENT(obj_entry_test, Step, 2) {
    g_frameSeen = g_CallStackHead->name;
    SetStringValue(&result, "event");
    return result;
}

namespace {

using value_test::raised_message;

class CodeEntryTest : public BuiltinTableTest {
protected:
    static int32_t entry_for(const char* stackName) {
        const int32_t row = FindCompiledCodeRow(stackName);
        EXPECT_GE(row, 0) << stackName;
        return AddCodeEntry(row, 0);
    }
};

TEST_F(CodeEntryTest, ScriptsGetTheResultAndEventsRunWithSelfAndOther) {
    struct Case {
        const char* stackName;
        bool isScript;
        const char* result;
    };
    const Case cases[] = {
        {"vsl_GlobalScript_entry_test_file", true, "global"},
        {"vsl_Script_entry_test_script", true, "script"},
        {"vsl_Object_obj_entry_test_Step_2", false, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stackName);
        CCode* entry = GetCodeEntry(entry_for(c.stackName));
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, c.stackName);
        EXPECT_EQ(entry->isScript, c.isScript);
        EXPECT_EQ(entry->kind, 1);

        Value result = Value::string("before");
        g_frameSeen.clear();
        g_argcSeen = -1;
        EXPECT_TRUE(RunCode(nullptr, nullptr, entry, in_place(result), 0));
        EXPECT_EQ(g_frameSeen, c.stackName);
        EXPECT_EQ(result.as_string(), c.result);
        EXPECT_EQ(g_CallStackHead, nullptr);
    }
    EXPECT_EQ(g_argcSeen, -1);  // the last case is an event: no argument count reaches it
}

TEST_F(CodeEntryTest, FrameIsUnlinkedWhenTheBodyThrows) {
    CCode* entry = GetCodeEntry(entry_for("vsl_Script_entry_test_script"));
    int self = 0;
    CallStackScope outer("vsl_Script_caller", &self);
    g_shouldThrow = true;
    Value result;
    const std::string message =
        raised_message([&] { RunCode(reinterpret_cast<CInstance*>(&self), nullptr, entry, result.out(), 0); });
    g_shouldThrow = false;
    EXPECT_EQ(message, "entry test failure");
    ASSERT_NE(g_CallStackHead, nullptr);
    EXPECT_STREQ(g_CallStackHead->name, "vsl_Script_caller");
    EXPECT_EQ(g_CurrentSelf, &self);
}

TEST_F(CodeEntryTest, FailedRunUnderSuppressedReportsAnswersError) {
    CCode* entry = GetCodeEntry(entry_for("vsl_Script_entry_test_script"));
    SetErrorReportsSuppressed(true);
    g_shouldThrow = true;
    Value result;
    RunCodeOrError(nullptr, nullptr, entry, result.out(), 0);
    g_shouldThrow = false;
    EXPECT_EQ(result.as_string(), "ERROR");

    RunCodeOrError(nullptr, nullptr, entry, result.out(), 0);
    EXPECT_EQ(result.as_string(), "script");
}

TEST_F(CodeEntryTest, ConstantEntryGivesASharedCopy) {
    CCode entry(0, 2);
    EXPECT_EQ(entry.kind, CODE_KIND_CONSTANT);
    SetStringValue(&entry.constant, "fixed");
    Value result = Value::real(1);
    RunCode(nullptr, nullptr, &entry, in_place(result), 0);
    EXPECT_EQ(result.as_string(), "fixed");
    EXPECT_EQ(entry.constant.str->count, 2);
}

TEST_F(CodeEntryTest, TableListAndStaticStruct) {
    const int32_t listed = g_CodeListCount;
    EXPECT_EQ(AddCodeEntry(-1, 0), 0);
    const int32_t position = entry_for("vsl_Script_entry_test_script");
    EXPECT_EQ(GetCodeEntry(0), nullptr);
    EXPECT_EQ(GetCodeEntry(CodeEntryCount()), nullptr);
    EXPECT_EQ(g_CodeListCount, listed + 1);
    CCode* entry = GetCodeEntry(position);
    EXPECT_EQ(g_CodeListHead, entry);
    EXPECT_EQ(entry->GetStaticStruct(), entry->GetStaticStruct());

    {
        CCode flagged(static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(entry->index)), 0);
        EXPECT_EQ(flagged.index, entry->index);
        EXPECT_EQ(flagged.flags, 0x80000000u);
        EXPECT_EQ(g_CodeListHead, &flagged);
    }
    EXPECT_EQ(g_CodeListHead, entry);
    FreeCodeEntries();
    EXPECT_EQ(g_CodeListCount, listed);
}

TEST(CompiledCodeTable, RowsAreOrderedByStackName) {
    const int32_t count = CompiledCodeCount();
    ASSERT_GE(count, 3);
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LT(std::string(GetCompiledCodeRow(i - 1)->name), std::string(GetCompiledCodeRow(i)->name));
    EXPECT_EQ(GetCompiledCodeRow(count), nullptr);
    EXPECT_EQ(FindCompiledCodeRow("vsl_Script_no_such_script"), -1);
}

}  // namespace
