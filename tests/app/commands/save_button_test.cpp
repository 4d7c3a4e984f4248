// Saving the command editor's working list into its button: durations,
// comment lines, start times, summary bits and the email flag.
#include "button_fixture.h"

#include "engine/Files/Code/Code_Error.h"

VSL_VAR(commands);
VSL_VAR(release_type);
VSL_VAR(max_time);
VSL_VAR(check_emails);

namespace {

using button_test::ButtonTest;

constexpr const char* DECK = R"({"button_list":[{"button_id":"ID1","persistent":true,"overlappable":false,"queueable":false,
    "press_type":0,"switch_deck":"","init_variable":"","triggers":[],
    "command_list":[{"cmd":15}],"release_list":[{"cmd":146}]}]})";

class SaveButtonTest : public ButtonTest {
protected:
    // Saves `lines` (JSON list) as the command editor would; the result of save_button.
    Value save(const char* lines, bool release) {
        m_commandEditor = app::new_struct();
        ZBObjectBase* self = m_commandEditor.raw().obj;
        m_lines = get(json((std::string(R"({"default":)") + lines + "}").c_str()), "default");
        vsl::set_member(self, vsl::vars::commands, m_lines);
        vsl::set_member(self, vsl::vars::release_type, release);
        Value out;
        try {
            vsl_Script_save_button(reinterpret_cast<CInstance*>(self), nullptr, *out.out(), 0, nullptr);
        } catch (const ZBVSLException& e) {
            ADD_FAILURE() << app::string_of(Value::copy_of(e.value()));
        }
        return out;
    }
    Value button() const { return at(get(vsl::member(m_editor.raw().obj, vsl::vars::deck_json), "button_list"), 0); }
    double editor_number(const vsl::VariableLink& var) const { return vsl::member(m_commandEditor.raw().obj, var).to_real(); }
    Value m_commandEditor;
    Value m_lines;
};

TEST_F(SaveButtonTest, DurationsOfPressLists) {
    struct Case {
        const char* name;
        const char* lines;
        double duration;
    };
    const Case cases[] = {
        {"key press 200 + 300", R"([{"ms":200,"cmd":3,"b0":"300"}])", 500},
        {"comment does not count", R"([{"ms":100,"cmd":15},{"ms":9000,"cmd":6}])", 100},
        {"other command at 9000", R"([{"ms":9000,"cmd":15}])", 9000},
        {"digits only", R"([{"ms":0,"cmd":137,"b0":"1.5s"}])", 15},
        {"no digits", R"([{"ms":"","cmd":3,"b0":"soon"}])", 0},
        {"text start", R"([{"ms":"250","cmd":145,"b10":"50"}])", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_deck_editor(DECK, 0);
        EXPECT_EQ(save(c.lines, false).to_real(), 1);
        EXPECT_EQ(get(button(), "button_duration").to_real(), c.duration);
        EXPECT_EQ(editor_number(vsl::vars::max_time), c.duration);
    }
}

TEST_F(SaveButtonTest, LinesAreNormalisedAndTheButtonGetsACopy) {
    open_deck_editor(DECK, 0);
    save(R"([{"ms":"","cmd":171,"sel":true,"pos":7},{"cmd":15,"sel":true}])", false);
    for (double i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(get(at(m_lines, i), "sel").to_bool());
        EXPECT_EQ(get(at(m_lines, i), "pos").to_real(), i);
        EXPECT_EQ(get(at(m_lines, i), "ms").to_real(), 0);
    }
    EXPECT_EQ(editor_number(vsl::vars::check_emails), 1);
    const Value stored = get(button(), "command_list");
    EXPECT_NE(stored.to_real(), m_lines.to_real());
    EXPECT_EQ(vsl::ds_list_size(stored).to_real(), 2);
    EXPECT_TRUE(vsl::ds_map_is_list(button(), "command_list").to_bool());
}

TEST_F(SaveButtonTest, SummaryBitsCombineBothLists) {
    struct Case {
        const char* name;
        const char* lines;
        bool release;
        double functions;
    };
    const Case cases[] = {
        // persistent 64; stored release list (146) gives 1024 and 8
        {"press list", R"([{"ms":0,"cmd":2},{"ms":0,"cmd":3}])", false, 64 + 1 + 2 + 4 + 1024 + 8},
        {"empty press list", R"([])", false, 64 + 1024 + 8},
        // the stored press list (15) keeps bit 1
        {"release list", R"([{"ms":0,"cmd":146}])", true, 64 + 1 + 1024 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_deck_editor(DECK, 0);
        save(c.lines, c.release);
        EXPECT_EQ(get(button(), "functions").to_real(), c.functions);
    }
}

TEST_F(SaveButtonTest, NothingIsSavedWithoutASelectedButton) {
    open_deck_editor(DECK, -1);
    EXPECT_TRUE(save(R"([{"ms":0,"cmd":3}])", false).is_undefined());
    ASSERT_EQ(button_test::g_messages.size(), 1u);
    EXPECT_EQ(button_test::g_messages[0].rfind("Button could not be saved.", 0), 0u);
    EXPECT_EQ(vsl::ds_map_find_value(get(button(), "command_list"), "cmd").is_undefined(), true);
}

}  // namespace
