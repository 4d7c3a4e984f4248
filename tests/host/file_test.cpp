#include "host/file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

mode_t permissions_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<std::string> names_in(const std::string& dir)
{
    host::Result<std::vector<std::string>> names = host::list_directory(dir);
    EXPECT_FALSE(names.is_error());
    return names.is_error() ? std::vector<std::string> {} : names.release_value();
}

class Files : public ::testing::Test {
protected:
    TempDir m_dir;
};

// The process may not grow any file past `bytes` while this lives; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previous_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previous_handler);
    }

private:
    rlimit m_previous {};
    sighandler_t m_previous_handler {};
};

}

TEST_F(Files, WriteThenReadBackBinaryAndLarge)
{
    std::string bytes(300 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string path = m_dir / "deck.bin";
    ASSERT_FALSE(host::write_file_atomic(path, bytes).is_error());
    host::Result<std::string> read = host::read_file(path);
    ASSERT_FALSE(read.is_error());
    EXPECT_EQ(read.value(), bytes);
    EXPECT_EQ(names_in(m_dir.path()), std::vector<std::string> { "deck.bin" });
}

TEST_F(Files, ReplaceAppliesModeRegardlessOfUmask)
{
    const std::string path = m_dir / "settings.ini";
    const mode_t old_umask = umask(077);
    const host::Result<void> first = host::write_file_atomic(path, "first", 0644);
    umask(022);
    const host::Result<void> second = host::write_file_atomic(path, "second", 0600);
    umask(old_umask);
    ASSERT_FALSE(first.is_error());
    ASSERT_FALSE(second.is_error());
    EXPECT_EQ(host::read_file(path).value(), "second");
    EXPECT_EQ(permissions_of(path), 0600u);
    EXPECT_EQ(names_in(m_dir.path()), std::vector<std::string> { "settings.ini" });

    ASSERT_FALSE(host::write_file_atomic(path, "", 0644).is_error());
    EXPECT_EQ(host::read_file(path).value(), "");
    EXPECT_EQ(permissions_of(path), 0644u);
}

TEST_F(Files, FailedWriteLeavesTargetAndNoTemporary)
{
    const std::string kept = m_dir / "kept.txt";
    ASSERT_FALSE(host::write_file_atomic(kept, "old content").is_error());
    const std::string in_the_way = m_dir / "folder";
    ASSERT_FALSE(host::make_directories(in_the_way + "/inner").is_error());

    {
        SCOPED_TRACE("folder missing");
        const host::Result<void> result = host::write_file_atomic(m_dir / "nowhere/x.txt", "data");
        ASSERT_TRUE(result.is_error());
        EXPECT_NE(result.error().message().find("nowhere/x.txt"), std::string::npos) << result.error().message();
    }
    {
        SCOPED_TRACE("target is a folder");
        EXPECT_TRUE(host::write_file_atomic(in_the_way, "data").is_error());
        EXPECT_TRUE(host::directory_exists(in_the_way + "/inner"));
    }
    {
        SCOPED_TRACE("write fails part way");
        host::Result<void> result;
        {
            FileSizeLimit limit(4096);
            result = host::write_file_atomic(kept, std::string(64 * 1024, 'n'));
        }
        EXPECT_TRUE(result.is_error());
        EXPECT_EQ(host::read_file(kept).value(), "old content");
    }
    EXPECT_EQ(names_in(m_dir.path()), (std::vector<std::string> { "folder", "kept.txt" }));
}

TEST_F(Files, ExistsTellsFilesFromFolders)
{
    ASSERT_FALSE(host::write_file_atomic(m_dir / "file", "x").is_error());
    struct Case {
        const char* name;
        std::string path;
        bool is_file;
        bool is_dir;
    };
    const Case cases[] = {
        { "file", m_dir / "file", true, false },
        { "folder", m_dir.path(), false, true },
        { "missing", m_dir / "missing", false, false },
        { "below a file", m_dir / "file/x", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::file_exists(c.path), c.is_file);
        EXPECT_EQ(host::directory_exists(c.path), c.is_dir);
    }
}

TEST_F(Files, MakeDirectoriesCreatesParentsAndIsRepeatable)
{
    const std::string deep = m_dir / "a/b//c/";
    ASSERT_FALSE(host::make_directories(deep).is_error());
    ASSERT_FALSE(host::make_directories(deep).is_error());
    EXPECT_TRUE(host::directory_exists(m_dir / "a/b/c"));

    ASSERT_FALSE(host::write_file_atomic(m_dir / "a/file", "x").is_error());
    EXPECT_TRUE(host::make_directories(m_dir / "a/file/sub").is_error());
    EXPECT_TRUE(host::make_directories("").is_error());
}

TEST_F(Files, ListRemoveRename)
{
    for (const char* name : { "b.txt", "A.txt", "a.txt", ".hidden" })
        ASSERT_FALSE(host::write_file_atomic(m_dir / name, name).is_error());
    ASSERT_FALSE(host::make_directories(m_dir / "sub").is_error());
    EXPECT_EQ(names_in(m_dir.path()), (std::vector<std::string> { ".hidden", "A.txt", "a.txt", "b.txt", "sub" }));

    ASSERT_FALSE(host::rename_file(m_dir / "b.txt", m_dir / "sub/c.txt").is_error());
    EXPECT_EQ(host::read_file(m_dir / "sub/c.txt").value(), "b.txt");
    ASSERT_FALSE(host::remove_file(m_dir / "a.txt").is_error());
    EXPECT_EQ(names_in(m_dir.path()), (std::vector<std::string> { ".hidden", "A.txt", "sub" }));

    struct Case {
        const char* name;
        host::Result<void> result;
    };
    Case failures[] = {
        { "remove missing", host::remove_file(m_dir / "a.txt") },
        { "rename missing", host::rename_file(m_dir / "a.txt", m_dir / "z.txt") },
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.result.is_error());
    }
    EXPECT_TRUE(host::list_directory(m_dir / "missing").is_error());
    EXPECT_TRUE(host::read_file(m_dir / "missing").is_error());
    EXPECT_TRUE(host::read_file(m_dir / "sub").is_error());
}
