// zip_unzip over archives written here byte by byte (stored entries), so
// hostile names and damaged archives can be made exactly.
#include "engine/Files/Function/Function_Zip.h"

#include "engine/Files/Support/SandboxTestSupport.h"
#include "support/zip_builder.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace sandbox_test;
using ds_test::call;
using ds_test::str;

namespace {

using zip_builder::make_zip;
using zip_builder::ZipEntry;

// The process's peak resident memory in KiB.
int64_t peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

class ZipBuiltins : public SandboxTest {
protected:
    double unzip(const char* archive, const char* target) {
        return call(F_zip_unzip, {str(archive), str(target)}).as_real();
    }
};

}  // namespace

TEST(ZipEntryNames, UnsafeNamesAreRecognised) {
    struct Case {
        const char* name;
        bool unsafe;
    };
    const Case cases[] = {
        {"a.txt", false},         {"lang/en.json", false}, {"a..b/c", false},     {"..a", false},
        {"/etc/passwd", true},    {"\\x.txt", true},       {"C:x.txt", true},     {"..", true},
        {"../x", true},           {"a/../../x", true},     {"a\\..\\x", true},    {"a/..", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUnsafeZipEntryName(c.name), c.unsafe);
    }
}

TEST_F(ZipBuiltins, ExtractsFilesBelowTheTargetAndCountsEveryEntry) {
    write_bytes(save("pack.zip"), make_zip({{"lang/", ""}, {"lang/en.json", "{\"a\":1}"},
                                            {"lang/de.json", "{\"a\":2}"}, {"empty.txt", ""}}));
    write_bytes(save("out/lang/en.json"), "old text");
    EXPECT_EQ(unzip("pack.zip", "out"), 4);
    EXPECT_EQ(read_bytes(save("out/lang/en.json")), "{\"a\":1}");
    EXPECT_EQ(read_bytes(save("out/lang/de.json")), "{\"a\":2}");
    EXPECT_EQ(read_bytes(save("out/empty.txt")), "<missing>");
    EXPECT_EQ(debug.text, "");
}

TEST_F(ZipBuiltins, ArchiveOnlyAmongTheGameFilesIsFound) {
    write_bytes(game("bundled.zip"), make_zip({{"x.txt", "x"}}));
    EXPECT_EQ(unzip("bundled.zip", "out"), 1);
    EXPECT_EQ(read_bytes(save("out/x.txt")), "x");
}

TEST_F(ZipBuiltins, NamesThatLeaveTheTargetAreNeverWritten) {
    const std::string escape = outside("escape.txt");
    write_bytes(save("evil.zip"), make_zip({{"../escape.txt", "1"},
                                            {"a/../../escape2.txt", "2"},
                                            {"..\\escape3.txt", "3"},
                                            {escape, "4"},
                                            {"C:escape5.txt", "5"},
                                            {"ok.txt", "fine"}}));
    EXPECT_EQ(unzip("evil.zip", "out"), 6);
    EXPECT_EQ(read_bytes(save("out/ok.txt")), "fine");
    EXPECT_EQ(read_bytes(escape), "<missing>");
    for (const char* name : {"escape.txt", "escape2.txt", "escape3.txt", "out/C:escape5.txt"})
        EXPECT_EQ(read_bytes(save(name)), "<missing>") << name;
    EXPECT_EQ(read_bytes(root / "escape2.txt"), "<missing>");
}

TEST_F(ZipBuiltins, DamagedOrMissingArchivesGiveZeroOrDropTheEntry) {
    const std::string good = make_zip({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
    struct Case {
        const char* name;
        std::string bytes;  // "" : no file at all
        double want;
        const char* console;
    };
    const Case cases[] = {
        {"missing", "", 0, "Unable to open "},
        {"garbage", "this is not a zip archive at all, only text", 0, "Unable to open "},
        {"cut short", good.substr(0, good.size() - 10), 0, "Unable to open "},
        {"bad checksum", make_zip({{"a.txt", "aaaa", true}, {"b.txt", "bbbb"}}), 2,
         "UNZIP: Failed to write compressed file entry :o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "save/out");
        fs::remove(root / "save/damaged.zip");
        debug.text.clear();
        if (!c.bytes.empty()) write_bytes(save("damaged.zip"), c.bytes);
        EXPECT_EQ(unzip("damaged.zip", "out"), c.want);
        EXPECT_NE(debug.text.find(c.console), std::string::npos) << debug.text;
        EXPECT_EQ(read_bytes(save("out/a.txt")), "<missing>");
        if (c.want > 0) {
            EXPECT_EQ(read_bytes(save("out/b.txt")), "bbbb");
        }
    }
}

TEST_F(ZipBuiltins, MissingArchiveNamesItsPath) {
    EXPECT_EQ(unzip("nothing.zip", "out"), 0);
    EXPECT_EQ(debug.text, "Unable to open " + save("nothing.zip") + " for decompression\n");
}

TEST_F(ZipBuiltins, WrittenNamesAreReportedWhenAsked) {
    write_bytes(save("names.zip"), make_zip({{"a.txt", "1"}, {"sub/b.txt", "2"}, {"c.txt", "3"}}));
    const std::string target = save("t");
    char names[2][512] = {};
    EXPECT_EQ(UnzipToDirectory(save("names.zip").c_str(), target.c_str(), 2, 512, &names[0][0]), 3);
    EXPECT_EQ(std::string(names[0]), target + "/a.txt");
    EXPECT_EQ(std::string(names[1]), target + "/sub/b.txt");
    EXPECT_EQ(read_bytes(target + "/sub/b.txt"), "2");

    // Slots keep room for the terminator: a long path is cut.
    char small[1][8] = {};
    UnzipToDirectory(save("names.zip").c_str(), target.c_str(), 1, 8, &small[0][0]);
    EXPECT_EQ(std::string(small[0]), target.substr(0, 7));
}

TEST_F(ZipBuiltins, NamesThatDifferOnlyInCaseKeepTheirOwnBytes) {
    write_bytes(save("case.zip"), make_zip({{"Readme.txt", "upper"}, {"readme.txt", "lower"}, {"README.TXT", "caps"}}));
    EXPECT_EQ(unzip("case.zip", "out"), 3);
    EXPECT_EQ(read_bytes(save("out/Readme.txt")), "upper");
    EXPECT_EQ(read_bytes(save("out/readme.txt")), "lower");
    EXPECT_EQ(read_bytes(save("out/README.TXT")), "caps");
}

// An entry that claims far more than the archive holds is read a chunk at
// a time: nothing near the claimed size is allocated, the entry is dropped,
// and the short read is a debug line, not output.
TEST_F(ZipBuiltins, EntryClaimingMoreThanItHoldsIsNotAllocated) {
    write_bytes(save("liar.zip"), make_zip({{"big.bin", "only a few bytes", false, 0x70000000u}, {"ok.txt", "fine"}}));
    const int64_t before = peak_rss_kib();
    testing::internal::CaptureStdout();
    EXPECT_EQ(unzip("liar.zip", "out"), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_LT(peak_rss_kib() - before, 256 * 1024);
    EXPECT_EQ(read_bytes(save("out/big.bin")), "<missing>");
    EXPECT_EQ(read_bytes(save("out/ok.txt")), "fine");
    EXPECT_EQ(out, "");
    EXPECT_NE(debug.text.find("read underflow detected\n"), std::string::npos) << debug.text;
    EXPECT_NE(debug.text.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos);
}
