// Dialog answers: each goes to the variable its request names, a request
// whose button or map is gone changes nothing, and a yes to the
// language-restart question ends the program.

#include <gtest/gtest.h>

#include <string>

#include "engine/vsl/vsl_system.h"
#include "main_fixture.h"

VSL_VAR(dialog_requests);
VSL_VAR(lan_restart);
VSL_VAR(allow_click);

namespace {

bool g_button_exists = true;
double g_wait_until = 17;
int g_ended = 0;

void fake_exists(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeBool(g_button_exists); }
void fake_set(RValue&, CInstance*, CInstance*, int, RValue* args) { g_wait_until = ValueToReal(args[2]); }
void fake_end(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_ended; }

class DialogAnswersTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        g_button_exists = true;
        g_wait_until = 17;
        g_ended = 0;
        ReplaceBuiltinHandler("instance_exists", fake_exists);
        ReplaceBuiltinHandler("variable_instance_set", fake_set);
        ReplaceBuiltinHandler("game_end", fake_end);
        vsl::set_global(vsl::vars::dialog_requests, vsl::ds_map_create());
    }
    // A pending request for dialog `id` writing into target[key] (or its list element).
    void request(double id, double type, const Value& target, const char* key, double index = -1) {
        const Value r = vsl::ds_map_create();
        vsl::ds_map_set(r, "button_id", 100500);
        vsl::ds_map_set(r, "type", type);
        vsl::ds_map_set(r, "object", target);
        vsl::ds_map_set(r, "object_serial", static_cast<double>(vsl::ds_map_serial(target.to_real())));
        vsl::ds_map_set(r, "key", key);
        vsl::ds_map_set(r, "array", index);
        vsl::ds_map_add_map(vsl::global(vsl::vars::dialog_requests), id, r);
    }
    void answer(double id, const char* result, double value) {
        const Value event = vsl::ds_map_create();
        vsl::ds_map_set(event, "id", id);
        if (result != nullptr) vsl::ds_map_set(event, "result", result);
        vsl::ds_map_set(event, "value", value);
        vsl::ds_map_set(event, "status", value);
        main_object::dialog_answer(event, main_base());
        vsl::ds_map_destroy(event);
    }
    static double pending() { return vsl::ds_map_size(vsl::global(vsl::vars::dialog_requests)).to_real(); }
};

TEST_F(DialogAnswersTest, EachAnswerReachesItsVariable) {
    struct Case {
        const char* name;
        double type;
        const char* result;
        double value;
        const char* want;
    };
    const Case CASES[] = {
        {"choice yes", 0, "1", 1, "1"},
        {"choice no", 0, "", 0, "0"},
        {"input", 1, "abc", 0, "abc"},
        {"input cancelled", 1, "", 0, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_wait_until = 17;
        const Value locals = vsl::ds_map_create();
        request(7, c.type, locals, "answer");
        answer(7, c.result, c.value);
        const Value stored = vsl::ds_map_find_value(locals, "answer");
        EXPECT_EQ(stored.is_bool(), c.type == 0);
        EXPECT_EQ(app::string_of(stored), c.want);
        EXPECT_EQ(g_wait_until, 18);
        EXPECT_EQ(pending(), 0);
        vsl::ds_map_destroy(locals);
    }
}

TEST_F(DialogAnswersTest, AnIndexedVariableGetsTheAnswerInItsListElement) {
    const Value locals = vsl::ds_map_create();
    const Value list = vsl::ds_list_create();
    vsl::ds_list_add(list, 0, 0, 0);
    vsl::ds_map_add_list(locals, "names", list);
    request(3, 1, locals, "names", 2);
    request(4, 1, locals, "names", 9);  // past the end: dropped
    answer(4, "late", 0);
    answer(3, "abc", 0);
    EXPECT_EQ(vsl::ds_map_find_value(locals, "names").to_real(), list.to_real());
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(list, 2)), "abc");
    EXPECT_EQ(vsl::ds_list_size(list).to_real(), 3);
    EXPECT_EQ(pending(), 0);
    vsl::ds_map_destroy(locals);
}

TEST_F(DialogAnswersTest, AGoneButtonOrAReusedMapGetsNothing) {
    // The button stopped while its dialog was open.
    const Value locals = vsl::ds_map_create();
    request(1, 1, locals, "answer");
    g_button_exists = false;
    answer(1, "abc", 0);
    EXPECT_FALSE(vsl::ds_map_exists(locals, "answer").to_bool());
    EXPECT_EQ(g_wait_until, 17);
    EXPECT_EQ(pending(), 0);

    // The target map was freed and its slot given to another map.
    g_button_exists = true;
    request(2, 1, locals, "answer");
    vsl::ds_map_destroy(locals);
    const Value other = vsl::ds_map_create();
    ASSERT_EQ(other.to_real(), locals.to_real());
    answer(2, "abc", 0);
    EXPECT_FALSE(vsl::ds_map_exists(other, "answer").to_bool());
    EXPECT_EQ(pending(), 0);

    // Nobody asked: nothing changes.
    answer(99, "1", 1);
    EXPECT_EQ(g_ended, 0);
}

TEST_F(DialogAnswersTest, LanguageRestartOnlyOnYes) {
    vsl::set_global(vsl::vars::lan_restart, 5);
    answer(5, "", 0);
    EXPECT_EQ(g_ended, 0);
    answer(5, "1", 1);
    EXPECT_EQ(g_ended, 1);
    EXPECT_EQ(vsl::member(main_base(), vsl::vars::allow_click).to_real(), 1);
}

}  // namespace
