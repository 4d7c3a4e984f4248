// The built-in English tables: the sections in their order with their key
// counts, the structs the builders make from them, and texts whose exact
// characters matter to their callers.
#include "app/core/language/english_texts.h"

#include "language_test_support.h"

#include <set>
#include <string>

namespace {

struct SectionCount {
    const char* name;
    size_t keys;
};
// Two keys were added for texts other areas ask for: the command-line
// output alert and the Twitch chat connection failure.
constexpr SectionCount SECTIONS[] = {
        {"generalAlerts", 95},
        {"VariableViewer", 21},
        {"Bridge", 39},
        {"buttonAppearance", 13},
        {"VersionCheck", 9},
        {"CommandsList", 10},
        {"ButtonEdit", 28},
        {"Menu", 10},
        {"Panel", 4},
        {"Voice", 47},
        {"Twitch", 42},
        {"mainMenu", 6},
        {"InitVariables", 13},
        {"YouTubeConnection", 14},
        {"KOVLASettings", 55},
        {"Triggers", 43},
        {"SourceFilterSettings", 10},
        {"CSV", 28},
        {"Scopes", 41},
        {"OBS", 32},
        {"TwitchConnections", 35},
        {"DeckEditor", 45},
        {"language", 2},
        {"buttonSettingsMenu", 20},
        {"CommandsLabels", 325},
        {"ActiveButtons", 10},
        {"connectionInfo", 4},
        {"CommandsAlerts", 99},
        {"CommandsWindow", 17},
        {"CommandCommentTemplates", 7},
        {"sideMenu", 36},
        {"deckRightClick", 3},
        {"channelPointsWindow", 20},
        {"Youtube", 16},
        {"PatchNotes", 3},
        {"aboutWindow", 9},
        {"aboutTags", 30},
        {"Shortcuts", 30},
        {"Gamepad", 3},
};

TEST(EnglishTables, SectionsStandInTheirOrderWithTheirKeyCounts) {
    const auto sections = language::english_sections();
    ASSERT_EQ(sections.size(), std::size(SECTIONS));
    size_t total = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(SECTIONS[i].name);
        EXPECT_STREQ(sections[i].name, SECTIONS[i].name);
        EXPECT_EQ(sections[i].texts.size(), SECTIONS[i].keys);
        std::set<std::string> keys;
        for (const language::EnglishText& t : sections[i].texts) EXPECT_TRUE(keys.insert(t.key).second) << t.key;
        total += sections[i].texts.size();
    }
    EXPECT_EQ(total, 1272u + 2u);
}

class EnglishTableStructs : public LanguageTest {};

TEST_F(EnglishTableStructs, DefaultTableHoldsEverySectionAndText) {
    vsl::run_script(vsl_Script_src_lan_default);
    const Value table = vsl::global(vsl::vars::qf_lan_default);
    ASSERT_TRUE(table.is_object());
    for (const language::EnglishSection& s : language::english_sections()) {
        SCOPED_TRACE(s.name);
        const Value section = vsl::variable_struct_get(table, s.name);
        ASSERT_TRUE(section.is_object());
        const Value names = vsl::variable_struct_get_names(section);
        EXPECT_EQ(vsl::array_length(names).as_real(), static_cast<double>(s.texts.size()));
        for (const language::EnglishText& t : s.texts) {
            const Value text = vsl::variable_struct_get(section, t.key);
            ASSERT_TRUE(text.is_string()) << t.key;
            EXPECT_EQ(text.as_string(), t.text) << t.key;
        }
    }
}

TEST_F(EnglishTableStructs, EachBuilderCallMakesANewStruct) {
    for (const language::EnglishSection& s : language::english_sections()) {
        SCOPED_TRACE(s.name);
        const Value first = vsl::run_script(s.builder);
        const Value second = vsl::run_script(s.builder);
        ASSERT_TRUE(first.is_object());
        EXPECT_NE(first.raw().obj, second.raw().obj);
    }
}

TEST_F(EnglishTableStructs, TextsKeepTheirExactCharacters) {
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"Menu", "cancel", "Cancel"},
        {"CommandsLabels", "saveBanID", ""},
        {"CommandsLabels", "category", "Category"},
        {"CommandsLabels", "gameCategory", "Category"},
        {"CommandsLabels", "visible", "Visible"},
        {"CommandsLabels", "speed", "Speed (in percentage)"},
        {"CommandsAlerts", "commandNamePos", " Button {buttonID}, command {commandName} (#{commandPos})"},
        {"CommandsAlerts", "mixItUpError", "Mix It Up Error [{status}]. {error} "},
        {"CommandsAlerts", "missingKeyRQ", "Missing Key \"rq\""},
        {"generalAlerts", "alreadyRunning", "KOVLA is still running.\rStart anyway?"},
        {"generalAlerts", "noPressType", "No press_type value."},
        {"generalAlerts", "noTriggersList", "Triggers value is not an array list."},
        {"connectionInfo", "twitchEventsub", "Twitch Eventsub"},
        {"DeckEditor", "quitWithoutSaving", "Quit without saving any changes?\rCan't be undone."},
        {"Youtube", "expire", "Expires on: "},
        {"language", "dropdown", "English"},
        {"language", "code", "en"},
    };
    vsl::run_script(vsl_Script_src_lan_default);
    const Value table = vsl::global(vsl::vars::qf_lan_default);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        const Value text = vsl::variable_struct_get(vsl::variable_struct_get(table, c.section), c.key);
        EXPECT_EQ(text.as_string(), c.want);
    }
}

TEST_F(EnglishTableStructs, BackslashBeforeTheSampleBraceIsTakenAsItsEscape) {
    vsl::run_script(vsl_Script_src_lan_default);
    vsl::set_global(vsl::vars::qf_lan, vsl::global(vsl::vars::qf_lan_default));
    const Value shown = message("InitVariables", "jsonExample");
    const std::string text = LanguageTest::text(shown);
    EXPECT_NE(text.find("Example\n{\n  \"variable\":1234,"), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos);
    EXPECT_EQ(text.back(), '}');
}

}  // namespace
