// The '@' file rule: names with '@' in the program folder become folders,
// and nothing outside that folder or unsafe as a name is touched.
#include "engine/Files/Diredi/Diredi_Main.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void touch(const std::string& path, const std::string& contents = "x") { std::ofstream(path) << contents; }

std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AtFileRule, MovesNamesWithAtIntoFolders) {
    TempDir program;
    struct Case {
        const char* name;
        const char* movedTo;
    };
    const Case cases[] = {
        {"x@y.txt", "x/y.txt"},
        {"a@b@c.txt", "a/b/c.txt"},
        {"spiel@stände@ä.txt", "spiel/stände/ä.txt"},
        {"plain.txt", "plain.txt"},
    };
    for (const Case& c : cases) touch(program / c.name, c.name);
    ApplyAtFileRule(program.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(program / c.movedTo), c.name);
        if (std::string(c.name) != c.movedTo) {
            EXPECT_FALSE(fs::exists(program / c.name));
        }
    }
}

TEST(AtFileRule, LeavesUnsafeAndProtectedNamesAlone) {
    TempDir program;
    const char* const names[] = {
        "@lead.txt", "trail@", "a@@b.txt", ".@x.txt", "..@x.txt", "a@..@x.txt", "a@.", "back\\slash@x.txt",
        ".hidden@x.txt", "readonly@x.txt",
    };
    for (const char* name : names) touch(program / name);
    fs::permissions(program / "readonly@x.txt", fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directory(program / "folder@x");
    fs::create_symlink(program / "plain", program / "link@x.txt");

    ApplyAtFileRule(program.path());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(fs::symlink_status(program / name)));
    }
    EXPECT_TRUE(fs::is_directory(program / "folder@x"));
    EXPECT_TRUE(fs::is_symlink(program / "link@x.txt"));
    EXPECT_FALSE(fs::exists(fs::path(program.path()).parent_path() / "x.txt"));  // no way out through ".."
    EXPECT_FALSE(fs::exists(program / "a"));
    EXPECT_FALSE(fs::exists(program / "link"));
    EXPECT_FALSE(fs::exists(program / "readonly"));
    fs::permissions(program / "readonly@x.txt", fs::perms::owner_all, fs::perm_options::replace);
}

TEST(AtFileRule, NeverReplacesAnExistingFile) {
    TempDir program;
    fs::create_directory(program / "t");
    touch(program / "t/f.txt", "kept");
    touch(program / "t@f.txt", "incoming");
    ApplyAtFileRule(program.path());
    EXPECT_EQ(read(program / "t/f.txt"), "kept");
    EXPECT_EQ(read(program / "t@f.txt"), "incoming");
}

TEST(AtFileRule, ActsOnlyInsideTheProgramFolder) {
    TempDir program;
    TempDir home;
    touch(home / "john@example.com.txt");
    const fs::path before = fs::current_path();
    fs::current_path(home.path());
    ApplyAtFileRule(program.path());
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(home / "john@example.com.txt"));
    EXPECT_FALSE(fs::exists(home / "john"));
}

}  // namespace
