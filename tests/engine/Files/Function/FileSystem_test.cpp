// Whole files and folders through the built-ins: delete, rename and copy
// only where the sandbox lets them, folder creation and deletion (links not
// followed), the file-find list and attributes.
#include "engine/Files/Function/FileTestSupport.h"

using namespace file_test;

class FileSystemTest : public FileTest {
protected:
    // Every name the current search gives, in order.
    std::vector<std::string> find_all(const char* pattern, double mask) {
        std::vector<std::string> names;
        for (std::string name = text(call(F_file_find_first, {str(pattern), real(mask)})); !name.empty();
             name = text(call(F_file_find_next, {})))
            names.push_back(name);
        call(F_file_find_close, {});
        return names;
    }
};

TEST_F(FileSystemTest, DeleteAndRenameOnlyTouchTheSaveArea) {
    write_bytes(game("shipped.txt"), "g");
    write_bytes(save("mine.txt"), "m");
    write_bytes(save("taken.txt"), "t");
    EXPECT_EQ(num(call(F_file_delete, {str("shipped.txt")})), 0);
    EXPECT_EQ(read_bytes(game("shipped.txt")), "g");
    EXPECT_EQ(num(call(F_file_delete, {str("nothing.txt")})), 0);

    EXPECT_TRUE(call(F_file_rename, {str("shipped.txt"), str("moved.txt")}).is_undefined());
    EXPECT_EQ(num(call(F_file_rename, {str("mine.txt"), str("taken.txt")})), 0) << "an existing file is kept";
    EXPECT_EQ(read_bytes(save("taken.txt")), "t");
    EXPECT_EQ(num(call(F_file_rename, {str("MINE.txt"), str("renamed.txt")})), 1);
    EXPECT_EQ(read_bytes(save("renamed.txt")), "m");
    EXPECT_EQ(num(call(F_file_delete, {str("renamed.txt")})), 1);
    EXPECT_EQ(read_bytes(save("renamed.txt")), "<missing>");
}

TEST_F(FileSystemTest, CopyReadsFromEitherPlaceAndWritesToTheSaveArea) {
    write_bytes(game("template.json"), "{}");
    EXPECT_EQ(num(call(F_file_copy, {str("template.json"), str("json\\deck.json")})), 0);
    EXPECT_EQ(read_bytes(save("json/deck.json")), "{}");
    EXPECT_EQ(num(call(F_file_copy, {str("nothing.json"), str("x.json")})), -1);
    EXPECT_EQ(num(call(F_file_copy, {str("template.json"), str(outside("x.json"))})), -1);
    EXPECT_EQ(debug.text.substr(debug.text.find("Unable")),
              "Unable to open source file nothing.json\nError! not allowing file operation with filename '" +
                  outside("x.json") + "'.\nUnable to open destination file " + outside("x.json") + "\n");
}

TEST_F(FileSystemTest, FoldersAreMadeInTheSaveAreaAndDestroyedWithoutFollowingLinks) {
    EXPECT_EQ(num(call(F_directory_create, {str("backups\\2024\\")})), 1);
    EXPECT_TRUE(fs::is_directory(save("backups/2024")));
    EXPECT_EQ(num(call(F_directory_exists, {str("Backups")})), 1);
    fs::create_directories(root / "game/languages");
    EXPECT_EQ(num(call(F_directory_exists, {str("languages")})), 1) << "found in the bundle";
    EXPECT_EQ(num(call(F_directory_exists, {str("nothing")})), 0);

    write_bytes(outside("keep/precious.txt"), "p");
    write_bytes(save("backups/2024/a.json"), "a");
    fs::create_directory_symlink(outside("keep"), save("backups/2024/link"));
    call(F_directory_destroy, {str("backups")});
    EXPECT_FALSE(fs::exists(save("backups")));
    EXPECT_EQ(read_bytes(outside("keep/precious.txt")), "p");

    call(F_directory_destroy, {str(outside("keep"))});
    EXPECT_EQ(read_bytes(outside("keep/precious.txt")), "p") << "outside the sandbox nothing is removed";
}

TEST_F(FileSystemTest, FindListsMatchesByMaskAndEachFolderOnce) {
    for (const char* name : {"a.txt", "B.TXT", "c.ini", "readme", ".hidden.txt"}) write_bytes(save(name), "x");
    fs::create_directories(root / "save/sub.txt");
    write_bytes(game("shipped.txt"), "x");
    write_bytes(game("a.txt"), "x");

    struct FindCase {
        const char* name;
        const char* pattern;
        double mask;
        std::vector<std::string> names;
    };
    const FindCase cases[] = {
        {"files only", "*.txt", 0, {".hidden.txt", "B.TXT", "a.txt", "a.txt", "shipped.txt"}},
        {"folders too", "*.txt", 16, {".hidden.txt", "B.TXT", "a.txt", "sub.txt", "a.txt", "shipped.txt"}},
        {"hidden only", "*", 2, {".hidden.txt"}},
        {"star dot star takes names without a dot", "*.*", 0,
         {".hidden.txt", "B.TXT", "a.txt", "c.ini", "readme", "a.txt", "shipped.txt"}},
        {"question mark", "?.ini", 0, {"c.ini"}},
        {"nothing", "*.png", 0, {}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_all(c.pattern, c.mask), c.names);
    }
    EXPECT_EQ(text(call(F_file_find_next, {})), "") << "no search is active";

    // One folder as both save area and bundle: each name once.
    SandboxPlaces p = places();
    p.saveArea = p.gameDataFolder;
    SetSandboxPlaces(p);
    EXPECT_EQ(find_all("*.txt", 0), (std::vector<std::string>{"a.txt", "shipped.txt"}));
}

TEST_F(FileSystemTest, AttributesAreMaskedAndLookInBothPlaces) {
    write_bytes(save(".secret"), "x");
    write_bytes(game("shipped.txt"), "x");
    fs::create_directories(root / "save/folder");
    struct AttributeCase {
        const char* name;
        double mask;
        double want;
    };
    const AttributeCase cases[] = {
        {"folder", 16, 16}, {"folder", 32, 0}, {".secret", 2 + 32, 34}, {"shipped.txt", 63, 32}, {"none", 63, 0},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num(call(F_file_attributes, {str(c.name), real(c.mask)})), c.want);
    }
}
