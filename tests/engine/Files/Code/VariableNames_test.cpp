#include "engine/Files/Code/Code_VariableNames.h"

#include "support/engine_test.h"

#include <string>
#include <vector>

namespace {

// Two names whose 31-bit hashes are equal.
constexpr const char* COLLIDING_A = "v26295";
constexpr const char* COLLIDING_B = "v101645";

bool get_one(CInstance*, int32_t, RValue* result) {
    *result = MakeReal(1);
    return true;
}
bool set_any(CInstance*, int32_t, RValue*) { return true; }

std::vector<std::string> g_messages;
void record_message(const char* text, const char*) { g_messages.emplace_back(text); }

class VariableNamesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClearBuiltinVariables();
        ResetVariableNameTables(0, 0);
        SetVariableNamesFromLegacy(false);
        g_messages.clear();
        SetRegistryMessageHook(record_message);
    }
    void TearDown() override {
        SetRegistryMessageHook(nullptr);
        ClearBuiltinVariables();
        ResetVariableNameTables(0, 0);
        EngineTest::TearDown();
    }
};

TEST_F(VariableNamesTest, RegistryHoldsExactly500Rows) {
    for (int i = 0; i < BUILTIN_VARIABLE_CAPACITY; ++i)
        RegisterBuiltinVariable(("b" + std::to_string(i)).c_str(), get_one, nullptr, 0);
    EXPECT_TRUE(g_messages.empty());
    RegisterBuiltinVariable("one_too_many", get_one, nullptr, 0);
    EXPECT_EQ(BuiltinVariableCount(), BUILTIN_VARIABLE_CAPACITY);
    EXPECT_EQ(g_messages, std::vector<std::string>{"INTERNAL ERROR: Adding too many variables"});
    EXPECT_EQ(FindBuiltinVariableIndex("one_too_many"), -1);
    EXPECT_EQ(FindBuiltinVariableIndex("b499"), 499);
}

TEST_F(VariableNamesTest, SettableExactlyWithSetterAndSecondRegistrationWins) {
    RegisterBuiltinVariable("read_only", get_one, nullptr, 1);
    RegisterBuiltinVariable("writable", get_one, set_any, 0);
    RegisterBuiltinVariable("read_only", get_one, set_any, 0);
    EXPECT_FALSE(GetBuiltinVariableRecord(0)->settable);
    EXPECT_TRUE(GetBuiltinVariableRecord(1)->settable);
    EXPECT_EQ(BuiltinVariableCount(), 3);
    EXPECT_EQ(FindBuiltinVariableIndex("read_only"), 2);
}

TEST_F(VariableNamesTest, LookupsCompareNamesNotOnlyHashes) {
    RegisterBuiltinVariable(COLLIDING_A, get_one, nullptr, 0);
    EXPECT_EQ(FindBuiltinVariableIndex(COLLIDING_A), 0);
    EXPECT_EQ(FindBuiltinVariableIndex(COLLIDING_B), -1);
    // Neither run-time nor load-time names may take the built-in's index.
    EXPECT_EQ(GetOrAddVariableId(COLLIDING_B), FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(AddVariableName(COLLIDING_B), FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(AddVariableNameLegacy(COLLIDING_B), FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(GetOrAddVariableId(COLLIDING_A), 0);
}

TEST_F(VariableNamesTest, AddVariableNameGrowsPastTheGivenRoom) {
    ResetVariableNameTables(0, 2);
    std::vector<int32_t> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(AddVariableName(("n" + std::to_string(i)).c_str()));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ids[i], FIRST_PROGRAM_VARIABLE_ID + i);
        EXPECT_EQ(std::string(GetVariableName(ids[i])), "n" + std::to_string(i));
    }
    EXPECT_EQ(AddVariableName("n3"), FIRST_PROGRAM_VARIABLE_ID + 3);
}

TEST_F(VariableNamesTest, AddVariableNameOrderGlobalsThenMapThenBuiltins) {
    RegisterBuiltinVariable("x", get_one, set_any, 0);
    SetGlobalVariableName(0, "g0");
    SetGlobalVariableName(1, "g1");
    MapVariableName("mapped", FIRST_PROGRAM_VARIABLE_ID + 7);
    EXPECT_EQ(AddVariableName("g1"), 1);
    EXPECT_EQ(AddVariableName("mapped"), FIRST_PROGRAM_VARIABLE_ID + 7);
    EXPECT_EQ(AddVariableName("x"), 0);
    EXPECT_EQ(FindVariableId("x"), -1);
}

TEST_F(VariableNamesTest, LegacyNamesAnswerTheirOwnEntry) {
    RegisterBuiltinVariable("speed", get_one, set_any, 0);
    EXPECT_EQ(AddVariableNameLegacy("a"), FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(AddVariableNameLegacy("b"), FIRST_PROGRAM_VARIABLE_ID + 1);
    EXPECT_EQ(AddVariableNameLegacy("b"), FIRST_PROGRAM_VARIABLE_ID + 1);
    EXPECT_EQ(AddVariableNameLegacy("a"), FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(AddVariableNameLegacy("speed"), 0);
    SetVariableNamesFromLegacy(true);
    EXPECT_STREQ(GetVariableName(FIRST_PROGRAM_VARIABLE_ID + 1), "b");
    SetVariableNamesFromLegacy(false);
}

TEST_F(VariableNamesTest, GetOrAddReusesFirstEmptyEntryAndIsStable) {
    MapVariableName("far", FIRST_PROGRAM_VARIABLE_ID + 2);  // entries 0 and 1 stay empty
    const int32_t first = GetOrAddVariableId("first");
    EXPECT_EQ(first, FIRST_PROGRAM_VARIABLE_ID);
    EXPECT_EQ(GetOrAddVariableId("second"), FIRST_PROGRAM_VARIABLE_ID + 1);
    EXPECT_EQ(GetOrAddVariableId("third"), FIRST_PROGRAM_VARIABLE_ID + 3);
    EXPECT_EQ(GetOrAddVariableId("first"), first);
    EXPECT_EQ(FindVariableId("first"), first);
    EXPECT_EQ(FindVariableId("never"), -1);
}

TEST_F(VariableNamesTest, NamesOfIdentifiers) {
    RegisterBuiltinVariable("x", get_one, set_any, 0);
    const int32_t id = GetOrAddVariableId("member");
    struct Case {
        const char* name;
        int32_t id;
        const char* want;
    };
    const Case cases[] = {
        {"built-in", 0, "x"},
        {"past the registry", 99999, "<unknown built-in variable>"},
        {"negative", -1, "<unknown built-in variable>"},
        {"program name", id, "member"},
        {"past every table", FIRST_PROGRAM_VARIABLE_ID + 5000, "<unknown variable>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(GetVariableName(c.id), c.want);
    }
    EXPECT_EQ(FindVariableIdOfKind("x", 3), 0);
    EXPECT_EQ(FindVariableIdOfKind("member", 1), id);
    EXPECT_EQ(FindVariableIdOfKind("member", 3), -1);
}

TEST_F(VariableNamesTest, AccessorsOutsideTheRegistryAnswerFalse) {
    RegisterBuiltinVariable("x", get_one, nullptr, 0);
    RValue v = MakeUndefined();
    EXPECT_TRUE(GetBuiltinVariable(nullptr, 0, 0, &v));
    EXPECT_EQ(v.real, 1);
    EXPECT_FALSE(GetBuiltinVariable(nullptr, 1, 0, &v));
    EXPECT_EQ(KindOf(v), VALUE_UNSET);
    EXPECT_FALSE(SetBuiltinVariable(nullptr, 0, 0, &v));
    EXPECT_FALSE(SetBuiltinVariable(nullptr, 200, 0, &v));
}

TEST_F(VariableNamesTest, GlobalMarks) {
    ResetGlobalVariableMarks();
    SetGlobalVariableMark(FIRST_PROGRAM_VARIABLE_ID + 4, true);
    EXPECT_TRUE(IsGlobalVariableId(FIRST_PROGRAM_VARIABLE_ID + 4));
    EXPECT_FALSE(IsGlobalVariableId(FIRST_PROGRAM_VARIABLE_ID + 5));
    EXPECT_FALSE(IsGlobalVariableId(FIRST_PROGRAM_VARIABLE_ID + 10000));
    EXPECT_FALSE(IsGlobalVariableId(3));
}

}  // namespace

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_Object.h"

namespace {

class GlobalSaveTest : public VariableNamesTest {
protected:
    void SetUp() override {
        VariableNamesTest::SetUp();
        m_global = NewStructObject();
        GCAttachGlobals(m_global);
        SetGlobalVariableName(0, "score");
        SetGlobalVariableName(1, "name");
        ResetGlobalVariableMarks();
        SetGlobalVariableMark(FIRST_PROGRAM_VARIABLE_ID + 2, true);
    }
    RValue* slot(int32_t i) { return m_global->GetOrAddMapMember(i); }
    ZBObjectBase* m_global = nullptr;
};

TEST_F(GlobalSaveTest, RoundTripRestoresSlotsAndMarks) {
    *slot(0) = MakeReal(12);
    SetStringValue(slot(1), "kovla");
    Buffer_Standard buffer(16, buffer_grow, 1);
    SaveGlobalVariables(&buffer);

    FreeValue(slot(1));
    *slot(0) = MakeReal(0);
    *slot(1) = MakeReal(0);
    ResetGlobalVariableMarks();
    buffer.Seek(0, 0);
    ASSERT_TRUE(LoadGlobalVariables(&buffer));
    EXPECT_EQ(slot(0)->real, 12);
    EXPECT_STREQ(StringValueText(*slot(1)), "kovla");
    EXPECT_TRUE(IsGlobalVariableId(FIRST_PROGRAM_VARIABLE_ID + 2));
}

TEST_F(GlobalSaveTest, OtherGlobalCountReportsAndChangesNothing) {
    *slot(0) = MakeReal(5);
    Buffer_Standard buffer(16, buffer_grow, 1);
    SaveGlobalVariables(&buffer);
    SetGlobalVariableName(2, "added");
    *slot(0) = MakeReal(7);
    buffer.Seek(0, 0);
    SetErrorReportsSuppressed(true);
    EXPECT_FALSE(LoadGlobalVariables(&buffer));
    EXPECT_TRUE(ErrorHappenedFlag());
    EXPECT_EQ(slot(0)->real, 7);
}

}  // namespace
