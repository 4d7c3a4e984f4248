// File-name texts, command-line parameters, the environment and CSV files.
#include "engine/Files/Function/FileTestSupport.h"

#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Support/Support_DsGrid.h"

#include <cstdlib>

using namespace file_test;

class FileNamesTest : public FileTest {};

TEST_F(FileNamesTest, NamePartsOfPaths) {
    struct NameCase {
        TRoutine fn;
        const char* fnName;
        std::vector<const char*> args;
        const char* want;
    };
    const NameCase cases[] = {
        {F_filename_name, "name", {"C:\\decks\\main.json"}, "main.json"},
        {F_filename_name, "name", {"image/a.png"}, "a.png"},
        {F_filename_name, "name", {"plain"}, "plain"},
        {F_filename_ext, "ext", {"a.b\\c.txt"}, ".txt"},
        {F_filename_ext, "ext", {"noext"}, ""},
        {F_filename_drive, "drive", {"C:\\x"}, "C:"},
        {F_filename_drive, "drive", {"/x"}, ""},
        {F_filename_dir, "dir", {"json\\deck.json"}, "json"},
        {F_filename_dir, "dir", {"/deck.json"}, "/"},
        {F_filename_path, "path", {"json/deck.json"}, "json/"},
        {F_filename_path, "path", {""}, ""},
        {F_filename_change_ext, "change_ext", {"a.txt", "png"}, "apng"},
        {F_filename_change_ext, "change_ext", {"a.txt", ".png"}, "a.png"},
        {F_filename_change_ext, "change_ext", {"a", "png"}, "a.png"},
        {F_filename_change_ext, "change_ext", {"a", ".png"}, "a.png"},
        {F_filename_change_ext, "change_ext", {"a", ""}, "a"},
        {F_filename_change_ext, "change_ext", {"dir.v2\\file", ".x"}, "dir.x"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.fnName) + " of " + c.args[0]);
        const Value result = c.args.size() == 1 ? call(c.fn, {str(c.args[0])}) : call(c.fn, {str(c.args[0]), str(c.args[1])});
        EXPECT_EQ(text(result), c.want);
    }
}

TEST_F(FileNamesTest, ABareNameTakesTheFolderItIsFoundIn) {
    write_bytes(game("shipped.txt"), "x");
    write_bytes(save("mine.txt"), "x");
    EXPECT_EQ(text(call(F_filename_path, {str("shipped.txt")})), game(""));
    EXPECT_EQ(text(call(F_filename_dir, {str("mine.txt")})), (root / "save"));
    EXPECT_EQ(text(call(F_filename_dir, {str("nowhere.txt")})), "");
    EXPECT_EQ(raised(F_filename_path, {value_test::absent_string()}), "null string passed to filename_path");
}

TEST_F(FileNamesTest, ParametersAndEnvironment) {
    ParseCommandLine("kovla alpha \"my data.win\"");
    EXPECT_EQ(num(call(F_parameter_count, {})), 3);
    EXPECT_EQ(text(call(F_parameter_string, {real(2)})), "my data.win");
    EXPECT_EQ(text(call(F_parameter_string, {real(3)})), "");
    EXPECT_EQ(text(call(F_parameter_string, {real(-1)})), "");
    EXPECT_FALSE(ParameterCopy(3).has_value());
    ParseCommandLine("");

    ::setenv("KOVLA_FILE_TEST", "value", 1);
    EXPECT_EQ(text(call(F_environment_get_variable, {str("KOVLA_FILE_TEST")})), "value");
    ::unsetenv("KOVLA_FILE_TEST");
    EXPECT_EQ(text(call(F_environment_get_variable, {str("KOVLA_FILE_TEST")})), "");
}

TEST_F(FileNamesTest, CsvFilesBecomeGridsAsWideAsTheWidestRow) {
    write_bytes(game("table.csv"), "a,b\r\n\"x,\"\"y\"\"\",2,3\n\"two\nlines\"\n");
    const Value grid = call(F_load_csv, {str("table.csv")});
    const CDS_Grid* g = DsGridAt(static_cast<int32_t>(num(grid)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 3);
    EXPECT_EQ(g->Height(), 3);
    EXPECT_EQ(ValueToStdString(*g->Cell(0, 1)), "x,\"y\"");
    EXPECT_EQ(ValueToStdString(*g->Cell(2, 1)), "3");
    EXPECT_EQ(ValueToStdString(*g->Cell(0, 2)), "two\nlines");
    EXPECT_EQ(num(call(F_load_csv, {str("missing.csv")})), -1);
    EXPECT_EQ(raised(F_load_csv, {real(1)}), "load_csv - parameter should be a filename");
}
