// The sandbox: where names resolve for reading and writing with the sandbox
// on and off, path rules, whole-file saves (atomic, permissions kept) and
// the folder helpers, links included.
#include "engine/Files/Support/SandboxTestSupport.h"

#include <algorithm>
#include <cctype>

#include <unistd.h>

using namespace sandbox_test;

namespace {

struct ResolveCase {
    const char* name;
    std::string input;
    std::string forReading;  // expected, "" when refused
    std::string forWriting;
};

void expect_resolves(const std::vector<ResolveCase>& cases) {
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveBundlePath(c.input), c.forReading);
        EXPECT_EQ(ResolveSavePath(c.input), c.forWriting);
    }
}

std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

class SandboxResolveTest : public SandboxTest {};

TEST_F(SandboxResolveTest, ReadsComeFromTheBundleAndWritesGoToTheSaveArea) {
    write_bytes(game("image/logo.png"), "png");
    fs::create_directories(root / "save/Image");
    const std::string work = root / "work";
    expect_resolves({
        {"relative name", "log.txt", game("log.txt"), save("log.txt")},
        {"windows separators and letter case", "IMAGE\\Logo.png", game("image/logo.png"), save("Image/Logo.png")},
        {"dot parts", "a/./b/../log.txt", game("a/log.txt"), save("a/log.txt")},
        {"absolute in the working folder", work + "/sub/x.txt", game("sub/x.txt"), save("sub/x.txt")},
        {"absolute in the game folder", game("x.txt"), game("x.txt"), save("x.txt")},
        {"absolute in the save area", save("x.txt"), "", save("x.txt")},
        {"climbing out of the working folder", "../outside/x.txt", "", ""},
        {"a sibling whose name extends the working folder's", work + "2/x.txt", "", ""},
        {"empty name", "", "", ""},
        {"a Windows drive", "C:\\Users\\me\\a.png", "", ""},
    });
    EXPECT_NE(debug.text.find("Error! not allowing file operation with filename '" + outside("x.txt") + "'.\n"),
              std::string::npos);
}

TEST_F(SandboxResolveTest, WithTheSandboxOffFullPathsAreTakenAsTheyAre) {
    SetSandboxPlaces(places(true));
    expect_resolves({
        {"outside", outside("x.txt"), outside("x.txt"), outside("x.txt")},
        {"relative names are still redirected", "log.txt", game("log.txt"), save("log.txt")},
    });
    EXPECT_EQ(debug.text, "");
}

TEST_F(SandboxResolveTest, ALowerCasedFolderNameStillCountsAsThatFolder) {
    write_bytes(game("Data.txt"), "d");
    const std::string lowered = lower_case(game("Data.txt"));
    ASSERT_NE(lowered, game("Data.txt"));
    EXPECT_EQ(ResolveBundlePath(lowered), game("Data.txt"));
    EXPECT_EQ(ResolveSavePath(lowered), save("Data.txt"));
}

TEST_F(SandboxResolveTest, PathRulesOpenSingleFilesOrWholeFolders) {
    AddFilePathRule(FilePathRuleList::Read, outside("chosen.txt"), false);
    AddFilePathRule(FilePathRuleList::Write, outside("exports/"), true);
    expect_resolves({
        {"the chosen file", outside("chosen.txt"), outside("chosen.txt"), ""},
        {"a file beside it", outside("other.txt"), "", ""},
        {"inside the write prefix", outside("exports/a/b.txt"), "", outside("exports/a/b.txt")},
    });

    debug.text.clear();
    AddFilePathRule(FilePathRuleList::Write, (root / "work") + "/", true);
    EXPECT_EQ(ResolveSavePath("log.txt"), save("log.txt"));
    EXPECT_EQ(debug.text, "Warning! Save location - redirected to: '" + save("log.txt") + "'\n");
}

// The save area inside the working folder (the program's folder layout when
// it is started from its parent): a save path stays where it is.
TEST_F(SandboxResolveTest, APathInTheSaveAreaIsNotRedirectedAgain) {
    SandboxPlaces p = places();
    p.workingFolder = root.path();
    SetSandboxPlaces(p);
    EXPECT_EQ(ResolveSavePath(save("json/deck.json")), save("json/deck.json"));
    EXPECT_EQ(ResolveSavePath("save/log.txt"), save("log.txt"));
    EXPECT_EQ(ResolveSavePath("log.txt"), save("log.txt"));
}

class SandboxFilesTest : public SandboxTest {};

TEST_F(SandboxFilesTest, LoadsTakeTheSaveAreaOrTheBundleAsAsked) {
    write_bytes(game("both.txt"), "from the game");
    write_bytes(save("both.txt"), "saved");
    EXPECT_EQ(LoadFileFromBundle("both.txt").value_or("-"), "from the game");
    EXPECT_EQ(LoadFileFromSaveArea("both.txt").value_or("-"), "saved");
    EXPECT_FALSE(LoadFileFromSaveArea("missing.txt").has_value());
    EXPECT_TRUE(FileExistsInBundle("BOTH.TXT"));
    EXPECT_FALSE(FileExistsInBundle("missing.txt"));
    fs::create_directories(root / "game/folder");
    EXPECT_FALSE(FileExistsInBundle("folder")) << "a folder is not a file";
}

TEST_F(SandboxFilesTest, SavesMakeFoldersAndKeepPermissions) {
    ASSERT_TRUE(SaveFileToSaveArea("json\\deck.json", "{}"));
    EXPECT_EQ(read_bytes(save("json/deck.json")), "{}");
    EXPECT_EQ(mode_of(save("json/deck.json")), 0644u);

    ::chmod(save("json/deck.json").c_str(), 0640);
    ASSERT_TRUE(SaveFileToSaveArea("json/deck.json", "{ }"));
    EXPECT_EQ(mode_of(save("json/deck.json")), 0640u);

    AddPrivateSaveFile("settings.ini");
    ASSERT_TRUE(SaveFileToSaveArea("settings.ini", "[a]\r\n"));
    EXPECT_EQ(mode_of(save("settings.ini")), 0600u);

    EXPECT_FALSE(SaveFileToSaveArea(outside("x.txt"), "x"));
    EXPECT_EQ(read_bytes(outside("x.txt")), "<missing>");
}

TEST_F(SandboxFilesTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    write_bytes(save("deck.json"), "old");
    {
        FileSizeLimit limit(8);
        EXPECT_FALSE(SaveFileToSaveArea("deck.json", std::string(64, 'n')));
    }
    EXPECT_EQ(read_bytes(save("deck.json")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "save"), fs::directory_iterator()), 1);
    EXPECT_NE(debug.text.find("Unable to save file " + save("deck.json")), std::string::npos);
}

TEST_F(SandboxFilesTest, CreateDirectoryPathMakesParentsAndReportsFilesInTheWay) {
    EXPECT_TRUE(CreateDirectoryPath(save("a\\b\\c\\")));
    EXPECT_TRUE(fs::is_directory(save("a/b/c")));
    EXPECT_TRUE(CreateDirectoryPath(save("a/b")));
    write_bytes(save("file"), "x");
    EXPECT_FALSE(CreateDirectoryPath(save("file/sub")));
    EXPECT_FALSE(CreateDirectoryPath(""));
    EXPECT_FALSE(CreateDirectoryPath("nofolder"));
    EXPECT_FALSE(fs::exists("nofolder"));
}

TEST_F(SandboxFilesTest, DeletingATreeRemovesLinksWithoutFollowingThem) {
    write_bytes(outside("keep/precious.txt"), "precious");
    write_bytes(save("tree/a.txt"), "a");
    write_bytes(save("tree/sub/deeper/b.txt"), "b");
    fs::create_directory_symlink(outside("keep"), save("tree/sub/link_to_folder"));
    fs::create_symlink(outside("keep/precious.txt"), save("tree/link_to_file"));
    fs::create_symlink(outside("gone"), save("tree/dangling"));

    EXPECT_TRUE(DeleteDirectoryTree(save("tree")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(save("tree"))));
    EXPECT_EQ(read_bytes(outside("keep/precious.txt")), "precious");

    fs::create_directory_symlink(outside("keep"), save("alias"));
    EXPECT_FALSE(DeleteDirectoryTree(save("alias"))) << "the folder named is itself a link";
    EXPECT_EQ(read_bytes(outside("keep/precious.txt")), "precious");
    EXPECT_FALSE(DeleteDirectoryTree(save("missing")));
}

TEST_F(SandboxFilesTest, BuffersSaveAndLoadThroughTheSandbox) {
    InstallSandboxForBuffers();
    write_bytes(game("bundled.bin"), "abc");
    std::string bytes;
    EXPECT_TRUE(GetBufferFileAccess().LoadFileFromBundle("bundled.bin", &bytes));
    EXPECT_EQ(bytes, "abc");
    const uint8_t out[] = {'x', 'y'};
    EXPECT_TRUE(GetBufferFileAccess().SaveFileToSaveArea("out\\b.bin", out, 2));
    EXPECT_EQ(read_bytes(save("out/b.bin")), "xy");
    GetBufferFileAccess().AddWritePathPrefix(outside("tmp/").c_str());
    EXPECT_EQ(GetBufferFileAccess().ResolveSavePath(outside("tmp/t.bin").c_str()), outside("tmp/t.bin"));
}
