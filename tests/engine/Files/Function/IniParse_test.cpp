// The INI parser's rules (blanks, comments, quotes, duplicates, line ends)
// and the writer's exact output, including values that must never turn
// into lines of their own.
#include "engine/Files/Function/Function_IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a lookup gives: the value, or "<none>".
std::string lookup(const IniFile& file, const char* section, const char* key) {
    const IniEntry* e = file.FindKey(section, key);
    return e != nullptr ? e->value : "<none>";
}

struct Lookup {
    const char* section;
    const char* key;
    const char* want;
};

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<Lookup> lookups;
};

}  // namespace

TEST(IniParse, BlanksCommentsQuotesAndDuplicates) {
    const ParseCase cases[] = {
        {"outer blanks cut, inner kept",
         "[a]\r\nx=1\r\ny = two words  \r\n",
         {{"a", "x", "1"}, {"a", "y", "two words"}}},
        {"nothing after the equals sign on its line", "[a]\r\nk=\r\nnext=2\r\n", {{"a", "k", "<none>"}, {"a", "next", "2"}}},
        {"only a comment after the equals sign", "[a]\nk= ; note\nn=1", {{"a", "k", "<none>"}, {"a", "n", "1"}}},
        {"equals sign as the last byte", "[a]\nk=", {{"a", "k", ""}}},
        {"quoted value keeps its semicolon", "[a]\nq=\"x;y\" ; gone\nu=x;y\n", {{"a", "q", "x;y"}, {"a", "u", "x"}}},
        {"single quotes and untrimmed insides", "[a]\ns=' padded '\n", {{"a", "s", " padded "}}},
        {"unclosed quote ends at the line end", "[a]\nq=\"open\nn=1\n", {{"a", "q", "open"}, {"a", "n", "1"}}},
        {"case-sensitive names", "[a]\nKey=1\n", {{"a", "key", "<none>"}, {"a", "Key", "1"}, {"A", "Key", "<none>"}}},
        {"later section of the same name wins", "[a]\nx=1\ny=1\n[a]\nx=2\n", {{"a", "x", "2"}, {"a", "y", "<none>"}}},
        {"later key of the same name wins", "[a]\nx=1\nx=2\n", {{"a", "x", "2"}}},
        {"lines before the first section", "x=0\n[a]\nx=1\n", {{"a", "x", "1"}}},
        {"comment then key, LF", "[a]\n# c\nk=v\n", {{"a", "k", "v"}}},
        {"comment then key, CR LF", "[a]\r\n; c\r\nk=v\r\n", {{"a", "k", "v"}}},
        {"byte-order mark", "\xEF\xBB\xBF[a]\nk=v\n", {{"a", "k", "v"}}},
        {"spaces inside brackets are kept", "[ a ]\nk=v\n", {{" a ", "k", "v"}, {"a", "k", "<none>"}}},
        {"header without its bracket ends the parse", "[a]\nk=v\n[b\nm=1\n", {{"a", "k", "v"}, {"b", "m", "<none>"}}},
        {"empty key", "[a]\n=v\n", {{"a", "", "v"}}},
        {"no sections at all", "k=v\n", {{"", "k", "<none>"}}},
        {"key without equals sign before the end", "[a]\nlonely", {{"a", "lonely", "<none>"}}},
        {"bytes above 0x7F are not blanks", "[a]\nk=\xC3\xA9t\xC3\xA9\n", {{"a", "k", "\xC3\xA9t\xC3\xA9"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = IniFile::FromText(c.text);
        for (const Lookup& l : c.lookups) {
            SCOPED_TRACE(std::string(l.section) + "/" + l.key);
            EXPECT_EQ(lookup(*file, l.section, l.key), l.want);
        }
    }
}

TEST(IniParse, OutputListsNewestFirstWithQuotedValues) {
    auto file = IniFile::FromText("[a]\r\nx=1\r\ny = two words  \r\n");
    file->Write("a", "z", "3");
    EXPECT_EQ(file->Flush(), "[a]\r\nz=\"3\"\r\ny=\"two words\"\r\nx=\"1\"\r\n");

    auto two = IniFile::FromText("[first]\nk=1\n[second]\nk=2\n");
    two->Write("third", "k", "3");
    EXPECT_EQ(two->Flush(), "[third]\r\nk=\"3\"\r\n[second]\r\nk=\"2\"\r\n[first]\r\nk=\"1\"\r\n");
}

TEST(IniParse, DeletesReportWhetherSomethingWentAndTheCommandSectionStoresNothing) {
    auto file = IniFile::FromText("[a]\nx=1\n[b]\ny=2\n");
    EXPECT_FALSE(file->DeleteKey("a", "missing"));
    EXPECT_FALSE(file->DeleteSection("missing"));
    EXPECT_FALSE(file->IsDirty());
    EXPECT_TRUE(file->DeleteKey("a", "x"));
    EXPECT_TRUE(file->DeleteSection("b"));
    file->Write("SYSTEM_COMMAND", "other", "1");
    EXPECT_EQ(file->FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_EQ(file->Flush(), "[a]\r\n");
}

// Whatever a value holds, after a flush and a new parse every key is still
// there once and no other key or section has appeared.
TEST(IniParse, ValuesNeverInjectKeysOrSections) {
    struct ValueCase {
        const char* name;
        std::string value;
        std::string readBack;
    };
    const ValueCase cases[] = {
        {"double quote", "say \"hi\"", "say \"hi\""},
        {"single quote", "it's", "it's"},
        {"both quotes", "it's \"x\"\nevil=1", "it's 'x' evil=1"},
        {"line feed", "a\nevil=1", "a evil=1"},
        {"carriage return line feed with a section", "a\r\n[evil]\r\nk=1", "a [evil] k=1"},
        {"lone carriage return", "a\r[evil]", "a [evil]"},
        {"comment starters", "#;x", "#;x"},
        {"trailing blanks", "x  ", "x  "},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = IniFile::FromText("");
        file->Write("s", "key", c.value);
        file->Write("s", "after", "2");
        file->Write("s\r\n[evil]", "k\nevil", "v");
        const auto again = IniFile::FromText(file->Flush());
        EXPECT_EQ(lookup(*again, "s", "key"), c.readBack);
        EXPECT_EQ(lookup(*again, "s", "after"), "2");
        size_t entries = 0;
        for (const IniSection& s : again->Sections()) entries += s.entries.size();
        EXPECT_EQ(again->Sections().size(), 2u);
        EXPECT_EQ(entries, 3u);
        EXPECT_EQ(again->FindSection("evil"), nullptr);
    }
}
