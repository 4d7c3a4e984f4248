// The guard of the buffer-save and file-delete commands, on a table of
// paths with protection on and off.
#include "app/decks/deck_test.h"

#include <unistd.h>

VSL_VAR(enhancedProtection);
VSL_VAR(buffer_list);

class FileGuardTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        outside.emplace();
        write("json/decks_data.json", "decks");
        write("old_json/a.txt", "a");
        write("logs/settings.ini", "log");
        write("settings.ini", "settings");
        write("notes/a.txt", "a");
        std::ofstream(*outside / "x.txt") << "outside";
        std::filesystem::create_symlink(outside->path(), path("link"));
        const Value buffer = vsl::buffer_create(4, 1, 1);
        vsl::buffer_write(buffer, 13, "data");
        const Value buffers = vsl::ds_map_create();
        vsl::ds_map_set(buffers, "buf", buffer);
        vsl::set_global(vsl::vars::buffer_list, buffers);
    }
    std::string guard(const std::string& p, const char* mode) {
        deck_test::g_debug.clear();
        vsl::run_script(vsl_Script_protect_save_and_delete_files, p, mode, "buf");
        return deck_test::g_debug.empty() ? "" : deck_test::g_debug.back();
    }
    std::optional<TempDir> outside;
};

TEST_F(FileGuardTest, PathTable) {
    const std::string in = folder.path();
    struct Case {
        const char* name;
        std::string path;
        const char* mode;
        bool protection;
        const char* alertPart;  // "" for none
        std::string changed;    // the file that must be written or gone, "" for none
    };
    const Case CASES[] = {
        {"outside", outside->path() + "/x.txt", "delete", true, "system file *", ""},
        {"climbs out", in + "/notes/../../" + std::filesystem::path(outside->path()).filename().string() + "/x.txt",
         "buffer", true, "system file *", ""},
        {"link out of the folder", in + "/link/x.txt", "delete", true, "system file *", ""},
        {"json folder", in + "/json/decks_data.json", "delete", true, "inside the json\\ directory", ""},
        {"json folder save", in + "/json/new.json", "buffer", true, "inside the json\\ directory", ""},
        {"folder ending in json", in + "/old_json/a.txt", "delete", true, "inside the json\\ directory", ""},
        {"dotted into json", in + "/notes/../json/decks_data.json", "delete", true, "inside the json\\ directory", ""},
        {"settings in capitals", in + "/SETTINGS.INI", "buffer", true, "system file SETTINGS.INI", ""},
        {"missing in json", in + "/json/none.json", "delete", true, "File: json/none.json does not exist", ""},
        {"settings in a sub-folder", in + "/logs/settings.ini", "delete", true, "Deleted File: logs/settings.ini",
         "logs/settings.ini"},
        {"doubled slashes", in + "//notes\\\\a.txt", "delete", true, "Deleted File:", "notes/a.txt"},
        {"save inside", in + "/notes/b.txt", "buffer", true, "", "notes/b.txt"},
        {"protection off: json", in + "/json/decks_data.json", "delete", false, "Deleted File: json/decks_data.json",
         "json/decks_data.json"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        vsl::set_global(vsl::vars::enhancedProtection, c.protection ? 1 : 0);
        const std::string alert = guard(c.path, c.mode);
        if (*c.alertPart == '\0')
            EXPECT_EQ(alert, "");
        else
            EXPECT_NE(alert.find(c.alertPart), std::string::npos) << alert;
        if (!c.changed.empty()) {
            EXPECT_EQ(exists(c.changed), std::string(c.mode) == "buffer");
        }
    }
    EXPECT_EQ(read("json/decks_data.json").size(), 0u) << "deleted only with protection off";
    EXPECT_TRUE(std::filesystem::exists(outside->path() + "/x.txt"));
    EXPECT_EQ(read("settings.ini"), "settings");
    EXPECT_FALSE(exists("json/new.json"));
}

TEST_F(FileGuardTest, ProtectionOffReachesOutside) {
    vsl::set_global(vsl::vars::enhancedProtection, 0);
    const std::string alert = guard(outside->path() + "/x.txt", "delete");
    EXPECT_FALSE(std::filesystem::exists(outside->path() + "/x.txt"));
    EXPECT_NE(alert.find("Deleted File: \\"), std::string::npos) << alert;  // the normalised full path
    EXPECT_NE(guard(outside->path() + "/gone.txt", "delete").find("does not exist"), std::string::npos);
}
