#include "host/path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A deck folder as a Linux user might have it after copying one made on Windows.
class ResolvePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* dir : { "Image", "data", "Data", "Sounds", "Image/New Folder" })
            ASSERT_EQ(mkdir((m_root / dir).c_str(), 0755), 0) << dir;
        for (const char* file : { "Image/Logo.png", "data/a.txt", "Data/b.txt", "Sounds/Beep.wav", "Sounds/BEEP.wav" })
            std::ofstream(m_root / file) << file;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_old_cwd = cwd;
    }
    void TearDown() override { ASSERT_EQ(chdir(m_old_cwd.c_str()), 0); }

    TempDir m_root;
    std::string m_old_cwd;
};

struct ResolveCase {
    const char* name;
    const char* in;
    const char* want;
};

constexpr ResolveCase RESOLVE_CASES[] = {
    { "exists as written", "Image/Logo.png", "Image/Logo.png" },
    { "backslashes", "Image\\Logo.png", "Image/Logo.png" },
    { "windows deck, other case", "image\\logo.png", "Image/Logo.png" },
    { "every component differs", "IMAGE/LOGO.PNG", "Image/Logo.png" },
    { "exact folder wins though the file is elsewhere", "data/b.txt", "data/b.txt" },
    { "exact folder wins", "data/A.TXT", "data/a.txt" },
    { "first of several matches", "DATA/B.TXT", "Data/b.txt" },
    { "exact file wins over another case", "sounds/Beep.wav", "Sounds/Beep.wav" },
    { "first of several files", "sounds/beep.wav", "Sounds/BEEP.wav" },
    { "folder with a space", "image\\new folder\\x.png", "Image/New Folder/x.png" },
    { "missing tail kept as written", "image/Thumbs/Small/x.PNG", "Image/Thumbs/Small/x.PNG" },
    { "missing first component", "Missing\\Image\\x", "Missing/Image/x" },
    { "dot and dot-dot", "./image/../DATA/B.txt", "./Image/../Data/b.txt" },
    { "trailing slash", "sounds\\", "Sounds/" },
    { "file used as folder", "image/logo.png/x", "Image/Logo.png/x" },
};

}

TEST_F(ResolvePath, RelativeToWorkingFolder)
{
    ASSERT_EQ(chdir(m_root.path().c_str()), 0);
    for (const ResolveCase& c : RESOLVE_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::resolve_path(c.in), c.want);
    }
}

TEST_F(ResolvePath, Absolute)
{
    for (const ResolveCase& c : RESOLVE_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::resolve_path(m_root.path() + "/" + c.in), m_root.path() + "/" + c.want);
    }
}

TEST(ResolvePathEdges, EmptyAndRoot)
{
    EXPECT_EQ(host::resolve_path(""), "");
    EXPECT_EQ(host::resolve_path("/"), "/");
    EXPECT_EQ(host::resolve_path("\\"), "/");
}

TEST(ExecutablePath, NamesThisTestProgram)
{
    const host::Result<std::string> path = host::executable_path();
    ASSERT_FALSE(path.is_error()) << path.error().message();
    EXPECT_EQ(path.value().front(), '/');
    EXPECT_NE(path.value().find("kovla_host_tests"), std::string::npos);

    const host::Result<std::string> dir = host::executable_dir();
    ASSERT_FALSE(dir.is_error());
    EXPECT_EQ(path.value(), dir.value() + "/kovla_host_tests");
}
