#include "host/file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

namespace {

size_t temporaries_in(const std::string& dir)
{
    size_t count = 0;
    for (const std::string& name : names_in(dir))
        count += name.ends_with(".tmp") ? 1 : 0;
    return count;
}

}

// Temporaries a killed writer left behind go at the next write into the folder; files
// that only look alike stay.
TEST_F(Files, NextWriteRemovesStaleTemporariesOfOurNaming)
{
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        { ".settings.ini.Ab12Cz.tmp", true },
        { ".other.json.000000.tmp", true },
        { ".x.tmp", false },
        { "settings.ini.Ab12Cz.tmp", false },
        { ".settings.ini.Ab12C.tmp", false },
        { ".settings.ini.Ab1-Cz.tmp", false },
        { ".settings.ini.Ab12Cz.tmpx", false },
        { "..Ab12Cz.tmp", false },
    };
    // Made directly, as a killed writer leaves them.
    auto leave = [](const std::string& path) { std::ofstream(path) << "left"; };
    for (const Case& c : cases)
        leave(m_dir / c.name);
    ASSERT_FALSE(host::make_directories(m_dir / "sub").is_error());
    leave(m_dir / "sub/.a.ini.Ab12Cz.tmp");
    ASSERT_FALSE(host::write_file_atomic(m_dir / "settings.ini", "new").is_error());
    const std::vector<std::string> left = names_in(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::find(left.begin(), left.end(), c.name) == left.end(), c.removed);
    }
    EXPECT_TRUE(host::file_exists(m_dir / "sub/.a.ini.Ab12Cz.tmp"));
}

// A writer killed mid-write leaves at most its own temporary until the next write.
TEST_F(Files, KilledWritersLeaveNoPileOfTemporaries)
{
    const std::string target = m_dir / "deck.json";
    const std::string big(2 * 1024 * 1024, 'd');
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (int i = 0; i < 2000; ++i)
                (void)host::write_file_atomic(target, big);
            _exit(0);
        }
        usleep(2000 + 1000 * (round % 5));  // lets the child get into a write before the kill
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_LE(temporaries_in(m_dir.path()), 1u) << "round " << round;
    }
    ASSERT_FALSE(host::write_file_atomic(target, "last").is_error());
    EXPECT_EQ(temporaries_in(m_dir.path()), 0u);
}

// A temporary another thread of this process is still filling is not stale.
TEST_F(Files, SweepLeavesTheTemporaryOfALiveWriter)
{
    const std::string big(64 * 1024 * 1024, 'b');
    host::Result<void> slow = host::Error("not run");
    std::thread writer([&] { slow = host::write_file_atomic(m_dir / "big.bin", big); });
    for (int i = 0; i < 2000 && temporaries_in(m_dir.path()) == 0 && !host::file_exists(m_dir / "big.bin"); ++i)
        usleep(500);
    const host::Result<void> quick = host::write_file_atomic(m_dir / "small.txt", "s");
    writer.join();
    EXPECT_FALSE(quick.is_error());
    ASSERT_FALSE(slow.is_error()) << slow.error().message();
    EXPECT_EQ(host::read_file(m_dir / "big.bin").value().size(), big.size());
}
