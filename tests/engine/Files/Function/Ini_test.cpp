// The INI built-ins: the current file, when it reaches the disk, errors
// without a file, numbers in the C locale, and failed writes.
#include "engine/Files/Function/FileTestSupport.h"
#include "engine/Files/Function/Function_IniFile.h"

#include <clocale>

using namespace file_test;

class IniTest : public FileTest {};

TEST_F(IniTest, AMissingFileIsMadeByTheFirstWriteAndCloseReturnsTheText) {
    call(F_ini_open, {str("config\\settings.ini")});
    EXPECT_EQ(text(call(F_ini_read_string, {str("main"), str("name"), real(5)})), "5");
    call(F_ini_write_string, {str("main"), str("name"), str("kovla")});
    EXPECT_EQ(read_bytes(save("config/settings.ini")), "<missing>") << "changes stay in memory until a flush";
    EXPECT_EQ(text(call(F_ini_close, {})), "[main]\r\nname=\"kovla\"\r\n");
    EXPECT_EQ(read_bytes(save("config/settings.ini")), "[main]\r\nname=\"kovla\"\r\n");
    EXPECT_EQ(text(call(F_ini_close, {})), "") << "nothing open";
}

TEST_F(IniTest, ClosingUnchangedLeavesTheFileAsItWas) {
    const std::string original = "; made by hand\n[a]\nk = v\n";
    write_bytes(game("languages/en.ini"), original);
    call(F_ini_open, {str("languages/en.ini")});
    EXPECT_EQ(text(call(F_ini_read_string, {str("a"), str("k"), str("")})), "v");
    call(F_ini_key_delete, {str("a"), str("missing")});
    call(F_ini_section_delete, {str("missing")});
    EXPECT_EQ(text(call(F_ini_close, {})), "[a]\r\nk=\"v\"\r\n");
    EXPECT_EQ(read_bytes(game("languages/en.ini")), original);
    EXPECT_EQ(read_bytes(save("languages/en.ini")), "<missing>");
}

TEST_F(IniTest, TheSaveAreaCopyWinsAndOpeningAnotherFileFlushesTheFirst) {
    write_bytes(game("settings.ini"), "[a]\nk=game\n");
    write_bytes(save("settings.ini"), "[a]\nk=saved\n");
    call(F_ini_open, {str("settings.ini")});
    EXPECT_EQ(text(call(F_ini_read_string, {str("a"), str("k"), str("")})), "saved");
    call(F_ini_write_string, {str("a"), str("k"), str("changed")});
    call(F_ini_open, {str("other.ini")});
    EXPECT_EQ(read_bytes(save("settings.ini")), "[a]\r\nk=\"changed\"\r\n");
    call(F_ini_open, {str("")});
    EXPECT_NE(CurrentIniFile(), nullptr) << "an empty name changes nothing";
}

TEST_F(IniTest, TheFlushCommandWritesAtOnce) {
    call(F_ini_open, {str("live.ini")});
    call(F_ini_write_string, {str("a"), str("k"), str("1")});
    call(F_ini_write_string, {str("SYSTEM_COMMAND"), str("INI_FILE_FLUSH"), str("now")});
    EXPECT_EQ(read_bytes(save("live.ini")), "<missing>") << "only NOW, exactly";
    call(F_ini_write_string, {str("SYSTEM_COMMAND"), str("INI_FILE_FLUSH"), str("NOW")});
    EXPECT_EQ(read_bytes(save("live.ini")), "[a]\r\nk=\"1\"\r\n");
    EXPECT_EQ(num(call(F_ini_section_exists, {str("SYSTEM_COMMAND")})), 0);
}

TEST_F(IniTest, NumbersAreWrittenAndReadWithADecimalPoint) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    call(F_ini_open_from_string, {str("[n]\nlead= 12.5x\nnone=abc\n")});
    call(F_ini_write_real, {str("n"), str("half"), real(1.5)});
    EXPECT_EQ(text(call(F_ini_read_string, {str("n"), str("half"), str("")})), "1.500000");
    EXPECT_DOUBLE_EQ(num(call(F_ini_read_real, {str("n"), str("half"), real(0)})), 1.5);
    EXPECT_DOUBLE_EQ(num(call(F_ini_read_real, {str("n"), str("lead"), real(0)})), 12.5);
    EXPECT_DOUBLE_EQ(num(call(F_ini_read_real, {str("n"), str("none"), real(7)})), 0);
    EXPECT_DOUBLE_EQ(num(call(F_ini_read_real, {str("n"), str("missing"), real(7)})), 7);
    EXPECT_EQ(num(call(F_ini_key_exists, {str("n"), str("half")})), 1);
    EXPECT_EQ(num(call(F_ini_key_exists, {str("n"), str("Half")})), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    call(F_ini_close, {});
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "save"), fs::directory_iterator()), 0)
        << "a text is never written to disk";
}

TEST_F(IniTest, WithoutAFileEveryKindOfCallRaisesItsError) {
    struct ErrorCase {
        const char* name;
        TRoutine fn;
        std::initializer_list<Value> args;
        const char* message;
    };
    const Value s = str("s"), k = str("k"), v = real(4);
    const ErrorCase cases[] = {
        {"read string", F_ini_read_string, {s, k, v}, "Trying to read from undefined INI file"},
        {"read real", F_ini_read_real, {s, k, v}, "Trying to read from undefined INI file"},
        {"key exists", F_ini_key_exists, {s, k}, "Trying to read from undefined INI file"},
        {"section exists", F_ini_section_exists, {s}, "Trying to read from undefined INI file"},
        {"write string", F_ini_write_string, {s, k, v}, "Trying to write to undefined INI file"},
        {"write real", F_ini_write_real, {s, k, v}, "Trying to write to undefined INI file"},
        {"key delete", F_ini_key_delete, {s, k}, "Trying to change undefined INI file"},
        {"section delete", F_ini_section_delete, {s}, "Trying to change undefined INI file"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised(c.fn, c.args), c.message);
    }
    EXPECT_DOUBLE_EQ(num(call_suppressed(F_ini_read_real, {s, k, v})), 4) << "the default after the error";
}

TEST_F(IniTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
    write_bytes(save("settings.ini"), "[a]\r\nk=\"old\"\r\n");
    call(F_ini_open, {str("settings.ini")});
    call(F_ini_write_string, {str("a"), str("k"), str(std::string(64, 'n').c_str())});
    {
        FileSizeLimit limit(16);
        call(F_ini_write_string, {str("SYSTEM_COMMAND"), str("INI_FILE_FLUSH"), str("NOW")});
    }
    EXPECT_EQ(read_bytes(save("settings.ini")), "[a]\r\nk=\"old\"\r\n");
    EXPECT_NE(debug.text.find("INI file settings.ini was not written"), std::string::npos);
    ASSERT_NE(CurrentIniFile(), nullptr);
    EXPECT_TRUE(CurrentIniFile()->IsDirty());
    call(F_ini_close, {});
    EXPECT_EQ(read_bytes(save("settings.ini")), "[a]\r\nk=\"" + std::string(64, 'n') + "\"\r\n");
}
