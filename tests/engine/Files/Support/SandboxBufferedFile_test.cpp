// Buffered files: what each mode loads and writes back, the byte-order
// mark, line-end conversion, the end of the data and number reading.
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/Files/Support/Support_SandboxBufferedFile.h"

#include <clocale>

using namespace sandbox_test;

class BufferedFileTest : public SandboxTest {};

TEST_F(BufferedFileTest, ModesDecideWhatIsLoadedAndWhatIsWrittenBack) {
    write_bytes(save("f.txt"), "abc");
    struct ModeCase {
        const char* mode;
        bool opens;
        std::string data;
        int64_t position;
        bool writesBack;
    };
    const ModeCase cases[] = {
        {"r", true, "abc", 0, false}, {"w", true, "", 0, true},   {"a", true, "abc", 3, true},
        {"rw", true, "abc", 0, true}, {"w+", true, "", 0, true},  {"rb", true, "abc", 0, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        auto file = BufferedFileOpen("f.txt", c.mode);
        ASSERT_EQ(file != nullptr, c.opens);
        EXPECT_EQ(file->data, c.data);
        EXPECT_EQ(file->position, c.position);
        EXPECT_EQ(file->writePath.has_value(), c.writesBack);
    }
    EXPECT_EQ(BufferedFileOpen("missing.txt", "r"), nullptr);
    EXPECT_NE(BufferedFileOpen("missing.txt", "w"), nullptr);
    EXPECT_EQ(BufferedFileOpen("", "w"), nullptr);
    EXPECT_EQ(BufferedFileOpen(outside("x.txt"), "w"), nullptr) << "a refused name does not open";
}

TEST_F(BufferedFileTest, OnlyFilesOpenedForWritingReachTheDisk) {
    write_bytes(save("kept.txt"), "original");
    auto reader = BufferedFileOpen("kept.txt", "r");
    BufferedFileWrite(*reader, "changed", 1, 7);
    EXPECT_TRUE(BufferedFileClose(std::move(reader)));
    EXPECT_EQ(read_bytes(save("kept.txt")), "original");

    EXPECT_TRUE(BufferedFileClose(BufferedFileOpen("kept.txt", "w")));
    EXPECT_EQ(read_bytes(save("kept.txt")), "") << "opened for writing and closed unwritten: saved empty";

    // Read from the game, written back into the save area.
    write_bytes(game("bundled.txt"), "12");
    auto updater = BufferedFileOpen("bundled.txt", "rw");
    BufferedFileSeek(*updater, 0, 2);
    BufferedFileWrite(*updater, "3", 1, 1);
    EXPECT_TRUE(BufferedFileClose(std::move(updater)));
    EXPECT_EQ(read_bytes(save("bundled.txt")), "123");
    EXPECT_EQ(read_bytes(game("bundled.txt")), "12");
}

TEST_F(BufferedFileTest, TextModeSkipsTheByteOrderMark) {
    write_bytes(save("bom.txt"), "\xEF\xBB\xBFhi");
    write_bytes(save("only.txt"), "\xEF\xBB\xBF");
    EXPECT_EQ(BufferedFileOpen("bom.txt", "rt")->position, 3);
    EXPECT_EQ(BufferedFileOpen("bom.txt", "rb")->position, 0);
    EXPECT_TRUE(BufferedFileEOF(*BufferedFileOpen("only.txt", "rt")));
}

TEST_F(BufferedFileTest, LoneLineFeedsBecomeCarriageReturnLineFeeds) {
    struct TextCase {
        const char* in;
        const char* out;
    };
    const TextCase cases[] = {
        {"a\nb\r\nc", "a\r\nb\r\nc"}, {"\n", "\r\n"}, {"\r\n\n", "\r\n\r\n"}, {"plain", "plain"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        BufferedFile file;
        EXPECT_EQ(BufferedFileWriteText(file, c.in), std::string(c.out).size());
        EXPECT_EQ(file.data, c.out);
    }
}

TEST_F(BufferedFileTest, TheEndOfTheDataReadsAsMinusOneAndStillMoves) {
    auto file = BufferedFileFromText("a\xFF");
    EXPECT_EQ(BufferedFileGetChar(*file), 'a');
    EXPECT_FALSE(BufferedFileEOF(*file));
    EXPECT_EQ(BufferedFileGetChar(*file), -1) << "0xFF reads like the end";
    EXPECT_TRUE(BufferedFileEOF(*file));
    EXPECT_EQ(BufferedFileGetChar(*file), -1);
    EXPECT_EQ(BufferedFileTell(*file), 3);
    EXPECT_TRUE(BufferedFileEOLN(*file));
    EXPECT_EQ(BufferedFileSeek(*file, -10, 1), 0);
    EXPECT_EQ(BufferedFileSeek(*file, 7, 9), 0) << "another origin only reports";
}

TEST_F(BufferedFileTest, WritesPastTheEndFillTheGapWithZeros) {
    BufferedFile file;
    BufferedFileSeek(file, 2, 0);
    EXPECT_EQ(BufferedFileWrite(file, "x", 1, 1), 1u);
    EXPECT_EQ(file.data, std::string("\0\0x", 3));
}

TEST_F(BufferedFileTest, NumbersAreReadInTheCLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;

    struct RealCase {
        const char* text;
        double value;
        int64_t positionAfter;
    };
    const RealCase cases[] = {
        {"  12.5abc", 12.5, 6}, {"\r\n-3e2 ", -300, 6}, {"xyz", 0, 0}, {"   ", 0, 3}, {"0x10", 16, 4},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto file = BufferedFileFromText(c.text);
        EXPECT_DOUBLE_EQ(BufferedFileReadReal(*file), c.value);
        EXPECT_EQ(BufferedFileTell(*file), c.positionAfter);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}
