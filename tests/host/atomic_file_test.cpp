#include "host/atomic_file.h"

#include "host/file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> names_in(const std::string& dir)
{
    auto names = host::list_directory(dir);
    return names.is_error() ? std::vector<std::string> {} : names.release_value();
}

}

// Pieces replace the target only on commit; a writer dropped before it leaves the old file
// and no temporary.
TEST(AtomicFile, ReplacesOnlyOnCommit)
{
    TempDir dir;
    const std::string target = dir / "out.bin";
    ASSERT_FALSE(host::write_file_atomic(target, "old").is_error());
    struct Case {
        const char* name;
        bool commit;
        const char* want;
    };
    constexpr Case cases[] = { { "dropped", false, "old" }, { "committed", true, "first second" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto file = host::AtomicFile::create(target);
            ASSERT_FALSE(file.is_error());
            ASSERT_FALSE(file.value().write("first ").is_error());
            ASSERT_FALSE(file.value().write("second").is_error());
            EXPECT_EQ(names_in(dir.path()).size(), 2u);  // the target and the temporary
            if (c.commit) {
                ASSERT_FALSE(file.value().commit(0600).is_error());
            }
        }
        EXPECT_EQ(host::read_file(target).value(), c.want);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string> { "out.bin" });
    }
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Another write into the same folder sweeps killed writers' temporaries, never the one a
// writer in pieces is still filling.
TEST(AtomicFile, ATemporaryBeingFilledSurvivesOtherWritesInItsFolder)
{
    TempDir dir;
    const std::string target = dir / "big.bin";
    auto file = host::AtomicFile::create(target);
    ASSERT_FALSE(file.is_error());
    ASSERT_FALSE(file.value().write("part one, ").is_error());
    ASSERT_FALSE(host::write_file_atomic(dir / "other.txt", "x").is_error());
    ASSERT_FALSE(file.value().write("part two").is_error());
    ASSERT_FALSE(file.value().commit().is_error());
    EXPECT_EQ(host::read_file(target).value(), "part one, part two");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "big.bin", "other.txt" }));
}
