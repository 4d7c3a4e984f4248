// Paths under the program folder, text files into lines, and the image
// checksum cache.
#include <optional>
#include <string>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(crc_list);
VSL_VAR(real_directory);

namespace {

using sandbox_test::write_bytes;

class FilePathsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::set_global(vsl::vars::real_directory, "c:\\tools\\app\\");
    }
    static std::string lines(const std::string& file) {
        const Value array = vsl::run_script(vsl_Script_scr_readfile, file);
        std::string out;
        for (int32_t i = 0; i < app::array_length_of(array.raw()); ++i)
            out += "[" + std::string(app::array_element(array.raw(), i).as_string()) + "]";
        return out;
    }
};

TEST_F(FilePathsTest, PathRules) {
    struct Case {
        const char* path;
        std::optional<const char*> extension;
        const char* want;
    };
    const Case cases[] = {
        {"Data\\Notes.TXT", std::nullopt, "c:/tools/app/data/notes.txt"},
        {"settings", "ini", "c:/tools/app/settings.ini"},
        {"D:\\Other\\x.ini", "ini", "d:/other/x.ini"},
        {"notes.txt", "ini", "c:/tools/app/notes.txt.ini"},
        {"notes", "", "c:/tools/app/notes"},
        {"\\lead", std::nullopt, "c:/tools/app//lead"},
        {"odd:name", std::nullopt, "odd:name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Value got = c.extension ? vsl::run_script(vsl_Script_scr_getfilepath, c.path, *c.extension)
                                      : vsl::run_script(vsl_Script_scr_getfilepath, c.path);
        EXPECT_EQ(got.as_string(), c.want);
    }
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_getfilepath, "a", Value()).as_string(), "c:/tools/app/a");
}

TEST_F(FilePathsTest, TextFileLines) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
        const char* want;
    };
    const Case cases[] = {{"missing", nullptr, ""},
                          {"two lines", "a\nb", "[a][b]"},
                          {"final line feed", "a\nb\n", "[a][b]"},
                          {"windows line ends", "a\r\nb\r\n", "[a][b]"},
                          {"empty", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".txt");
        if (c.bytes != nullptr) write_bytes(file, c.bytes);
        EXPECT_EQ(lines(file), c.want);
    }
}

TEST_F(FilePathsTest, ChecksumsAreReadOnceAndCached) {
    vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
    const Value cache = vsl::ds_map_create();
    vsl::set_global(vsl::vars::crc_list, cache);
    write_bytes(path("image/logo.png"), "abc");
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_get_sum, "logo.png").as_real(), 3403398717.0);
    EXPECT_EQ(vsl::ds_map_find_value(cache, "logo.png").as_real(), 3403398717.0);
    write_bytes(path("image/logo.png"), "changed");
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_get_sum, "logo.png").as_real(), 3403398717.0);

    EXPECT_TRUE(vsl::run_script(vsl_Script_scr_get_sum, "missing.png").is_undefined());
    EXPECT_FALSE(vsl::ds_map_exists(cache, "missing.png").to_bool());
    write_bytes(path("image/empty.png"), "");
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_get_sum, "empty.png").as_real(), 4294967295.0);
}

TEST_F(FilePathsTest, ChecksumsReadOnlyPlainNamesInTheImageFolder) {
    vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
    const Value cache = vsl::ds_map_create();
    vsl::set_global(vsl::vars::crc_list, cache);
    write_bytes(path("settings.ini"), "abc");
    write_bytes(path("image/sub/x.png"), "abc");
    const std::string names[] = {"../settings.ini", "..\\settings.ini", "sub/x.png", "sub\\x.png", "..", ".", "",
                                 folder.path() + "/settings.ini", "/../settings.ini"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(vsl::run_script(vsl_Script_scr_get_sum, name).is_undefined());
        EXPECT_FALSE(vsl::ds_map_exists(cache, name).to_bool());
    }
}

}  // namespace
