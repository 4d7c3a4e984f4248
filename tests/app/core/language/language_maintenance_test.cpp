// Maintenance of the language files against the built-in table: the report
// of new, changed and stale texts, the rename map and applying it.
#include "language_test_support.h"

#include <algorithm>

namespace {

class LanguageMaintenance : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_dir);
        // A small built-in table keeps the report readable.
        vsl::set_global(vsl::vars::qf_lan_default,
                        table({{"Menu", {{"cancel", "Cancel"}, {"save", "Save"}, {"quit", "Quit?\nSure?\rReally"}}},
                               {"Panel", {{"newName", "Same text"}, {"kept", "Kept"}}}}));
    }
    std::string lang(const std::string& name) const { return m_dir / ("languages/" + name); }
    static bool has_line(const std::string& text, const std::string& line) {
        return text.find(line + "\r\n") != std::string::npos;
    }
    TempDir m_dir;
};

TEST_F(LanguageMaintenance, ReportListsNewChangedAndStaleTextsAndKeepsEarlierEntries) {
    write_file(lang("en.ini"), crlf({"[Menu]", "cancel=\"Cancel, changed\"", "save=\"Save\"", "stale=\"x\"",
                                     "[Gone]", "a=\"b\"", "[Panel]", "newName=\"Same text\"", "kept=\"Kept\""}));
    vsl::run_script(vsl_Script_scr_lang_changes);
    const std::string report = read_file(lang("newLines.ini"));
    const char* want[] = {
        "cancel=\"Cancel(MODIFIED LINE)\"",
        "quit=\"Quit?\\nSure?\\rReally(NEW LINE)\"",  // line breaks written as escapes
        "stale=\"KEY TO DELETE\"",
        "delete=\"DELETE COMPLETE SECTION\"",
    };
    for (const char* line : want) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(has_line(report, line)) << report;
    }
    EXPECT_EQ(report.find("save="), std::string::npos);
    EXPECT_EQ(report.find("[Panel]"), std::string::npos);

    // en.ini brought up to date: a second run adds nothing and removes nothing.
    write_file(lang("en.ini"), crlf({"[Menu]", "cancel=\"Cancel\"", "save=\"Save\"", "quit=\"Quit?\\nSure?\\rReally\"",
                                     "[Panel]", "newName=\"Same text\"", "kept=\"Kept\""}));
    vsl::run_script(vsl_Script_scr_lang_changes);
    EXPECT_EQ(read_file(lang("newLines.ini")), report);
}

TEST_F(LanguageMaintenance, RenamedKeysAreMappedAndMovedInEveryLanguageFile) {
    write_file(lang("en.ini"), crlf({"[Panel]", "oldName=\"Same text\"", "kept=\"Kept\""}));
    write_file(lang("de.ini"), crlf({"[Panel]", "oldName=\"Gleicher Text\"", "kept=\"Bleibt\""}));
    write_file(lang("fr.ini"), crlf({"[Panel]", "kept=\"Reste\""}));
    write_file(lang("newLines.ini"), crlf({"[Panel]", "oldName=\"untouched\""}));

    vsl::run_script(vsl_Script_scr_lan_update_keys);

    EXPECT_TRUE(has_line(read_file(lang("changedKeys.ini")), "oldName=\"newName\""));
    struct Case {
        const char* file;
        const char* wantLine;
    };
    const Case cases[] = {
        {"en.ini", "newName=\"Same text\""},
        {"de.ini", "newName=\"Gleicher Text\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = read_file(lang(c.file));
        EXPECT_TRUE(has_line(text, c.wantLine)) << text;
        EXPECT_EQ(text.find("oldName="), std::string::npos);
    }
    EXPECT_EQ(read_file(lang("newLines.ini")), crlf({"[Panel]", "oldName=\"untouched\""}));
    EXPECT_EQ(read_file(lang("fr.ini")), crlf({"[Panel]", "kept=\"Reste\""}));

    const auto& lines = g_platform.debugLines;
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Ini Key [oldName]is the same as Def Key newName in Panel"));
    EXPECT_TRUE(has("Updated Key [oldName] to [newName] in section [Panel] in de.ini"));
    EXPECT_TRUE(has("Key [oldName] Not Found In [fr.ini]; Could not Modify"));
}

TEST_F(LanguageMaintenance, WithoutRenamesNoMapIsWrittenAndNoFileIsTouched) {
    const std::string english = crlf({"[Panel]", "newName=\"Same text\"", "kept=\"Kept\""});
    for (const char* setup : {"en.ini present", "en.ini missing"}) {
        SCOPED_TRACE(setup);
        g_platform.debugLines.clear();
        std::filesystem::remove_all(m_dir / "languages");
        if (std::string(setup) == "en.ini present") write_file(lang("en.ini"), english);
        vsl::run_script(vsl_Script_scr_lan_update_keys);
        EXPECT_FALSE(std::filesystem::exists(lang("changedKeys.ini")));
        ASSERT_FALSE(g_platform.debugLines.empty());
        EXPECT_EQ(g_platform.debugLines.back(), "NO CHANGED KEYS INI FOUND.");
    }
    EXPECT_FALSE(std::filesystem::exists(lang("en.ini")));
}

}  // namespace
