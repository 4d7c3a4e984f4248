// Text and binary file slots as scripts use them: round trips through the
// disk, line ends, the byte-order mark, slot limits and handle errors.
#include "engine/Files/Function/FileTestSupport.h"

using namespace file_test;

class FileTextTest : public FileTest {};

TEST_F(FileTextTest, WrittenLinesComeBackWithTheirLineEnds) {
    const Value handle = call(F_file_text_open_write, {str("logs\\log.txt")});
    ASSERT_EQ(num(handle), 1);
    call(F_file_text_write_string, {handle, str("a\nb")});
    call(F_file_text_writeln, {handle});
    call(F_file_text_write_real, {handle, real(2.5)});
    EXPECT_EQ(read_bytes(save("logs/log.txt")), "<missing>") << "nothing reaches the disk before the close";
    call(F_file_text_close, {handle});
    EXPECT_EQ(read_bytes(save("logs/log.txt")), "a\r\nb\r\n2.5 ");
    EXPECT_EQ(num(call(F_file_exists, {str("logs/log.txt")})), 1);

    const Value reader = call(F_file_text_open_read, {str("logs/log.txt")});
    EXPECT_EQ(text(call(F_file_text_readln, {reader})), "a\r\n");
    EXPECT_EQ(text(call(F_file_text_read_string, {reader})), "b");
    EXPECT_EQ(num(call(F_file_text_eoln, {reader})), 1) << "read_string stops on the line end";
    EXPECT_EQ(text(call(F_file_text_readln, {reader})), "\r\n");
    EXPECT_DOUBLE_EQ(num(call(F_file_text_read_real, {reader})), 2.5);
    EXPECT_EQ(num(call(F_file_text_eof, {reader})), 0) << "the trailing space is still there";
    EXPECT_EQ(text(call(F_file_text_readln, {reader})), " ");
    EXPECT_EQ(num(call(F_file_text_eof, {reader})), 1);
    EXPECT_EQ(text(call(F_file_text_readln, {reader})), "") << "at the end nothing is left to read";
    call(F_file_text_close, {reader});
}

TEST_F(FileTextTest, ReadsSkipTheByteOrderMarkAndPreferTheSaveArea) {
    write_bytes(game("lang.txt"), "\xEF\xBB\xBFgame");
    Value h = call(F_file_text_open_read, {str("lang.txt")});
    EXPECT_EQ(text(call(F_file_text_read_string, {h})), "game");
    call(F_file_text_close, {h});

    write_bytes(save("lang.txt"), "saved");
    h = call(F_file_text_open_read, {str("LANG.TXT")});
    EXPECT_EQ(text(call(F_file_text_read_string, {h})), "saved");
    call(F_file_text_close, {h});

    EXPECT_EQ(num(call(F_file_text_open_read, {str("missing.txt")})), -1);
    EXPECT_EQ(debug.text, "ERROR!!! :: Failed to open file: missing.txt\n");
}

TEST_F(FileTextTest, AppendingToAGameFileCopiesItIntoTheSaveAreaFirst) {
    write_bytes(game("notes.txt"), "one\r\n");
    const Value h = call(F_file_text_open_append, {str("notes.txt")});
    call(F_file_text_write_string, {h, str("two")});
    call(F_file_text_close, {h});
    EXPECT_EQ(read_bytes(save("notes.txt")), "one\r\ntwo");
    EXPECT_EQ(read_bytes(game("notes.txt")), "one\r\n");
}

TEST_F(FileTextTest, WritesOutsideTheSandboxAreRefused) {
    EXPECT_EQ(num(call(F_file_text_open_write, {str(outside("x.txt"))})), -1);
    EXPECT_NE(debug.text.find("ERROR!!! :: Failed to open file: " + outside("x.txt")), std::string::npos);
    SetSandboxPlaces(places(true));
    const Value h = call(F_file_text_open_write, {str(outside("x.txt"))});
    ASSERT_GT(num(h), 0);
    call(F_file_text_close, {h});
    EXPECT_EQ(read_bytes(outside("x.txt")), "");
}

TEST_F(FileTextTest, TextsOpenAsReadOnlyFiles) {
    EXPECT_EQ(num(call(F_file_text_open_from_string, {real(3)})), -1);
    EXPECT_EQ(debug.text, "ERROR!!! :: wrong type for filename\n");
    const Value h = call(F_file_text_open_from_string, {str("x\ny")});
    EXPECT_EQ(text(call(F_file_text_readln, {h})), "x\n");
    EXPECT_EQ(raised(F_file_text_write_string, {h, str("no")}), "File not opened for writing.");
    call(F_file_text_close, {h});
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "save"), fs::directory_iterator()), 0);
}

TEST_F(FileTextTest, AFileNeverClosedIsNeverWritten) {
    const Value h = call(F_file_text_open_write, {str("lost.txt")});
    call(F_file_text_write_string, {h, str("text")});
    CloseTextFileSlots();
    EXPECT_EQ(read_bytes(save("lost.txt")), "<missing>");
}

class FileBinaryTest : public FileTest {};

TEST_F(FileBinaryTest, BytesRoundTripAndModesLimitReadsAndWrites) {
    const Value w = call(F_file_bin_open, {str("data.bin"), real(1)});
    for (double b : {1.0, 2.0, 300.0}) call(F_file_bin_write_byte, {w, real(b)});
    EXPECT_EQ(raised(F_file_bin_read_byte, {w}), "Error reading byte.");
    call(F_file_bin_close, {w});
    EXPECT_EQ(read_bytes(save("data.bin")), std::string("\x01\x02\x2C", 3));

    const Value r = call(F_file_bin_open, {str("data.bin"), real(0)});
    EXPECT_EQ(num(call(F_file_bin_size, {r})), 3);
    call(F_file_bin_seek, {r, real(1)});
    EXPECT_EQ(num(call(F_file_bin_read_byte, {r})), 2);
    EXPECT_EQ(num(call(F_file_bin_position, {r})), 2);
    call(F_file_bin_write_byte, {r, real(9)});
    EXPECT_EQ(num(call(F_file_bin_read_byte, {r})), 44) << "mode 0 ignores writes";
    EXPECT_EQ(raised(F_file_bin_read_byte, {r}), "Error reading byte.");
    EXPECT_EQ(num(call_suppressed(F_file_bin_read_byte, {r})), 0);
    call(F_file_bin_close, {r});

    const Value rw = call(F_file_bin_open, {str("data.bin"), real(2)});
    call(F_file_bin_write_byte, {rw, real(7)});
    call(F_file_bin_close, {rw});
    EXPECT_EQ(read_bytes(save("data.bin")), std::string("\x07\x02\x2C", 3));

    const Value again = call(F_file_bin_open, {str("data.bin"), real(2)});
    call(F_file_bin_rewrite, {again});
    call(F_file_bin_write_byte, {again, real(5)});
    call(F_file_bin_close, {again});
    EXPECT_EQ(read_bytes(save("data.bin")), "\x05");

    EXPECT_EQ(num(call(F_file_bin_open, {str("missing.bin"), real(0)})), -1);
    EXPECT_EQ(debug.text, "Error opening binary file missing.bin\n");
}

TEST_F(FileBinaryTest, BinaryReadsKeepTheByteOrderMarkAndGameFilesStayUntouched) {
    write_bytes(game("bom.txt"), "\xEF\xBB\xBFz");
    const Value h = call(F_file_bin_open, {str("bom.txt"), real(2)});
    EXPECT_EQ(num(call(F_file_bin_read_byte, {h})), 0xEF);
    call(F_file_bin_write_byte, {h, real('Q')});
    call(F_file_bin_close, {h});
    EXPECT_EQ(read_bytes(game("bom.txt")), "\xEF\xBB\xBFz");
    EXPECT_EQ(read_bytes(save("bom.txt")), "\xEFQ\xBFz");
}

class FileSlotLimitTest : public FileTest {};

TEST_F(FileSlotLimitTest, ThirtyOneFilesOfEachKindMayBeOpen) {
    struct Kind {
        const char* name;
        Value (*open)(int i);
        TRoutine close;
    };
    const Kind kinds[] = {
        {"text", [](int) { return call(F_file_text_open_from_string, {str("t")}); }, F_file_text_close},
        {"binary", [](int i) { return call(F_file_bin_open, {str(("b" + std::to_string(i)).c_str()), real(1)}); },
         F_file_bin_close},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (int i = 1; i < FILE_SLOT_COUNT; ++i) ASSERT_EQ(num(kind.open(i)), i);
        EXPECT_EQ(value_test::raised_message([&] { kind.open(99); }), "Cannot open another file (maximum exceeded).");
        call(kind.close, {real(7)});
        EXPECT_EQ(num(kind.open(7)), 7) << "the lowest free slot is reused";
    }
}

TEST_F(FileSlotLimitTest, HandlesThatNameNoOpenFileRaiseErrors) {
    const Value reader = call(F_file_text_open_from_string, {str("r")});
    const Value writer = call(F_file_text_open_write, {str("w.txt")});
    struct ErrorCase {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        const char* message;
    };
    const std::vector<ErrorCase> cases = {
        {"text close of slot 0", F_file_text_close, {real(0)}, "Trying to close text file that has not been opened."},
        {"text close of slot 32", F_file_text_close, {real(32)}, "Trying to close text file that has not been opened."},
        {"read from a writer", F_file_text_read_string, {writer}, "File is not opened for reading."},
        {"eof of a closed slot", F_file_text_eof, {real(9)}, "File is not opened for reading."},
        {"write to a reader", F_file_text_writeln, {reader}, "File not opened for writing."},
        {"binary close", F_file_bin_close, {real(5)}, "Trying to close unopened file."},
        {"binary rewrite", F_file_bin_rewrite, {real(5)}, "Trying to rewrite unopened file."},
        {"binary position", F_file_bin_position, {real(40)}, "File is not opened."},
        {"binary size", F_file_bin_size, {real(-1)}, "File is not opened."},
        {"binary read", F_file_bin_read_byte, {real(0)}, "File is not opened."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_test::raised_message([&] {
                      std::vector<RValue> raw;
                      for (const Value& v : c.args) raw.push_back(v.raw());
                      Value result;
                      c.fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
                  }),
                  c.message);
    }
    call(F_file_text_close, {real(5)});  // a closed slot inside the range: nothing happens
}
