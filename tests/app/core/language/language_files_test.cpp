// Language start-up: the chosen language's file, then languages/en.ini, then
// the built-in table; the code in use is written back to settings.ini.
#include "language_test_support.h"

namespace {

class LanguageStartup : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_dir);
    }
    std::string path(const std::string& name) const { return m_dir / name; }
    std::string setting() const {
        const std::string ini = read_file(path("settings.ini"));
        const size_t at = ini.find("language=\"");
        if (at == std::string::npos) return "<none>";
        return ini.substr(at + 10, ini.find('"', at + 10) - at - 10);
    }
    static std::string shown(const char* section, const char* key) { return text(message(section, key)); }

    TempDir m_dir;
};

const std::string GERMAN = crlf({"[language]", "dropdown=\"Deutsch\"", "code=\"de\"", "[Menu]",
                                              "cancel=\"Abbrechen\""});
const std::string ENGLISH_FILE = crlf({"[Menu]", "cancel=\"Cancel from file\""});
const std::string BROKEN = crlf({"[Menu]", "cancel=Abbrechen"});

TEST_F(LanguageStartup, ChoosesTheLanguageThenFallsBackStepByStep) {
    struct Case {
        const char* name;
        const char* settingsFile;  // null: none
        const char* osLanguage;
        std::vector<std::pair<const char*, std::string>> files;
        const char* wantName;
        const char* wantSetting;
        const char* wantCancel;
        bool wantBuiltInTable;
    };
    const Case cases[] = {
        {"setting names a valid file", "[settings]\r\nlanguage=\"de\"\r\n", "fr",
         {{"languages/de.ini", GERMAN}, {"languages/en.ini", ENGLISH_FILE}}, "de", "de", "Abbrechen", false},
        {"refused file falls back to en.ini", "[settings]\r\nlanguage=\"de\"\r\n", "fr",
         {{"languages/de.ini", BROKEN}, {"languages/en.ini", ENGLISH_FILE}}, "en", "en", "Cancel from file", false},
        {"refused file and no en.ini", "[settings]\r\nlanguage=\"de\"\r\n", "fr", {{"languages/de.ini", BROKEN}},
         "en", "en", "Cancel", true},
        {"no setting: the system's language", nullptr, "de", {{"languages/de.ini", GERMAN}}, "de", "de",
         "Abbrechen", false},
        {"no setting, no file for the system's language", nullptr, "fr", {{"languages/en.ini", ENGLISH_FILE}},
         "en", "en", "Cancel from file", false},
        {"no languages folder at all", nullptr, "de", {}, "en", "en", "Cancel", true},
        {"locale unknown to the system table", nullptr, "--", {{"languages/de.ini", GERMAN}}, "en", "en", "Cancel",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        if (c.settingsFile != nullptr) write_file(path("settings.ini"), c.settingsFile);
        for (const auto& [name, body] : c.files) write_file(path(name), body);
        g_platform.language = c.osLanguage;

        vsl::run_script(vsl_Script_src_lan_init);

        EXPECT_EQ(text(vsl::global(vsl::vars::qf_lan_name)), c.wantName);
        EXPECT_EQ(setting(), c.wantSetting);
        EXPECT_EQ(shown("Menu", "cancel"), c.wantCancel);
        EXPECT_EQ(shown("Menu", "save"), "Save");  // key by key fallback
        const bool isBuiltIn =
            vsl::global(vsl::vars::qf_lan).raw().obj == vsl::global(vsl::vars::qf_lan_default).raw().obj;
        EXPECT_EQ(isBuiltIn, c.wantBuiltInTable);
    }
}

TEST_F(LanguageStartup, FileWithMissingKeysOddLinesAndUnknownSectionsLoadsWhatItCan) {
    write_file(path("settings.ini"), "[settings]\r\nlanguage=\"de\"\r\n");
    write_file(path("languages/de.ini"),
               crlf({"# translators' note", "", "[Menu]", "cancel=\"Abbrechen\"", "   done   =\"Fertig\"",
                     "[Unknown]", "anything=\"ignored\"", "[Twitch]", "x=\"1\"", "[Menu ]", "[Menu]",
                     "back=\"Zur\\nck%22s%22 100%25\"", "delete=\"1.000000\"", "remove=\"...\""}));
    vsl::run_script(vsl_Script_src_lan_init);

    EXPECT_EQ(text(vsl::global(vsl::vars::qf_lan_name)), "de");
    struct Case {
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"cancel", "Cancel"},           // read under the first [Menu], which the second one replaced
        {"done", "Done"},
        {"back", "Zur\nck\"s\" 100%"},  // escapes decoded in their order
        {"remove", "..."},              // spells no number: stays a text
        {"save", "Save"},               // missing key: English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shown("Menu", c.key), c.want);
    }
    const Value number = message("Menu", "delete");
    ASSERT_TRUE(number.is_real());
    EXPECT_EQ(number.as_real(), 1.0);
    EXPECT_EQ(shown("Unknown", "anything"), "ignored");  // read, though nothing asks for it
}

}  // namespace
