// The machine identity, the system's version number and the memory size.
#include "host/system_info.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(SystemInfo, VersionNumberAndMachineIdentity)
{
    struct Case {
        const char* release;
        double want;
    };
    const Case cases[] = { { "6.1.0-18-amd64", 6 * 65536 + 1 }, { "10.0", 655360 }, { "5.15", 5 * 65536 + 15 }, { "6", -1 }, { "", -1 }, { "x.1", -1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        EXPECT_EQ(host::version_number_of_release(c.release), c.want);
    }
    TempDir dir;
    std::ofstream(dir / "id") << "0123abcd\n";
    EXPECT_EQ(host::machine_identity_from({ (dir / "missing").c_str(), (dir / "id").c_str() }), "0123abcd");
    EXPECT_EQ(host::machine_identity_from({ (dir / "missing").c_str() }), "NOT SUPPORTED");
    EXPECT_GT(host::os_version_number(), 65536);
    EXPECT_GT(host::physical_memory_bytes(), 0u);
}
