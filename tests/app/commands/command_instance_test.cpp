// Creating a command line from a command id: appending, the OBS instance,
// the async default and its setting, extension commands and box defaults.
#include "button_fixture.h"

VSL_VAR(obs_connection_data);
VSL_VAR(bridge_connection);
VSL_VAR(extension_commands);
VSL_VAR(asyncCommandDefault);

namespace {

using button_test::ButtonTest;

class CommandInstanceTest : public ButtonTest {
protected:
    static void set_default(const Value& list, double pos, double cmd) { vsl::run_script(vsl_Script_scr_set_default_command, list, pos, cmd); }
};

TEST_F(CommandInstanceTest, AppendedLinesTakeThePreviousStartAndBoxDefaults) {
    const Value list = vsl::ds_list_create();
    set_default(list, 0, 2);  // Play Sound Effect: b0, v0 = 0.3, b1
    const Value first = at(list, 0);
    EXPECT_EQ(get(first, "ms").to_real(), 0);
    EXPECT_EQ(get(first, "pos").to_real(), 0);
    EXPECT_TRUE(get(first, "vis").to_bool());
    EXPECT_EQ(get(first, "obsid").as_string(), "");
    EXPECT_EQ(get(first, "b0").as_string(), "");
    EXPECT_EQ(get(first, "v0").to_real(), 0.3);
    EXPECT_TRUE(vsl::ds_list_is_map(list, 0).to_bool());
    vsl::ds_map_set(first, "ms", 1500);
    set_default(list, 1, 19);  // Variable Transition: v0 and v1 without defaults
    EXPECT_EQ(get(at(list, 1), "ms").to_real(), 1500);
    EXPECT_EQ(get(at(list, 1), "v1").to_real(), 0);
    EXPECT_EQ(get(at(list, 1), "b3").as_string(), "");
    set_default(list, 9, 16);  // past the end: rewrites the last line
    EXPECT_EQ(vsl::ds_list_size(list).to_real(), 2);
    EXPECT_EQ(get(at(list, 1), "cmd").to_real(), 16);
    const Value empty = vsl::ds_list_create();
    set_default(empty, 3, 16);  // nothing to rewrite
    EXPECT_EQ(vsl::ds_list_size(empty).to_real(), 0);
}

TEST_F(CommandInstanceTest, ObsInstanceIsKeptOrTakenFromTheFirstConfigured) {
    vsl::set_global(vsl::vars::obs_connection_data, get(json(R"({"default":[{"name":"Main"},{"name":"Studio B"}]})"), "default"));
    const Value list = json(R"({"default":[{"obsid":"Studio"},{}]})");
    const Value lines = get(list, "default");
    set_default(lines, 0, 43);
    set_default(lines, 1, 43);
    EXPECT_EQ(get(at(lines, 0), "obsid").as_string(), "Studio");
    EXPECT_EQ(get(at(lines, 1), "obsid").as_string(), "Main");
}

TEST_F(CommandInstanceTest, AsyncFollowsTheDefinitionOrTheSetting) {
    struct Case {
        const char* name;
        Value setting;
        double want;
    };
    const Case cases[] = {{"unset", Value{}, 0}, {"true", Value::boolean(true), 0}, {"false", Value::boolean(false), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::set_global(vsl::vars::asyncCommandDefault, c.setting);
        const Value list = vsl::ds_list_create();
        set_default(list, 0, 291);  // a Twitch query with async 0
        set_default(list, 1, 15);   // no async key
        EXPECT_EQ(get(at(list, 0), "async").to_real(), c.want);
        EXPECT_FALSE(vsl::ds_map_exists(at(list, 1), "async").to_bool());
    }
}

TEST_F(CommandInstanceTest, ExtensionCommandsAreStoredAsCommandZero) {
    Value editor = app::new_struct();
    const Value offered = vsl::ds_list_create();
    for (const char* name : {"e0", "c0", "e1", "c1", "e2", "c2", "Ext", "Shout"}) vsl::ds_list_add(offered, name);
    vsl::set_member(editor.raw().obj, vsl::vars::extension_commands, offered);
    vsl::set_global(vsl::vars::bridge_connection,
                    json(R"({"Ext":{"commands":{"Shout":{"name":"Shout","amount":2,"ud_t0":"b0","ud_d0":"hey","ud_t1":"v1"}}}})"));
    const Value list = vsl::ds_list_create();
    RValue* argv[3];
    const Value args[] = {list, Value::real(0), Value::real(100003)};
    for (int i = 0; i < 3; ++i) argv[i] = const_cast<RValue*>(&args[i].raw());
    Value ignored;
    vsl_Script_scr_set_default_command(reinterpret_cast<CInstance*>(editor.raw().obj), nullptr, *ignored.out(), 3, argv);
    const Value line = at(list, 0);
    EXPECT_EQ(get(line, "cmd").to_real(), 0);
    EXPECT_EQ(get(line, "ext").as_string(), "Ext");
    EXPECT_EQ(get(line, "extcmd").as_string(), "Shout");
    EXPECT_EQ(get(line, "b0").as_string(), "hey");
    EXPECT_EQ(get(line, "v1").to_real(), 0);
}

}  // namespace
