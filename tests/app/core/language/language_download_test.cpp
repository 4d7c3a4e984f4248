// The language-pack download: starting it, and the two handlers that finish
// it. The archive reader stands in for the engine's unzip: an archive here
// is a text of "path=content" lines after a marker line.
#include "app/core/language/language_download.h"

#include "language_test_support.h"

#include "engine/vsl/vsl_vars.h"

#include <algorithm>

namespace {

struct Started {
    std::string address, target;
    Value context;
    int calls = 0;
};
Started g_started;

void fake_downloader(std::string_view address, std::string_view target, const Value& context) {
    g_started.address = address;
    g_started.target = target;
    g_started.context = context;
    ++g_started.calls;
}

// Writes each entry below the destination; not an archive: 0 entries.
void fake_zip_unzip(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    std::string archive = StringValueText(a[0]);
    std::replace(archive.begin(), archive.end(), '\\', '/');  // as the engine's path resolver does
    std::ifstream in(archive, std::ios::binary);
    std::string line;
    double entries = 0;
    if (!std::getline(in, line) || line != "PACK") {
        r = MakeReal(0);
        return;
    }
    const std::string destination = StringValueText(a[1]);
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        const std::string path = destination + "/" + line.substr(0, eq);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << line.substr(eq + 1);
        ++entries;
    }
    r = MakeReal(entries);
}

int g_relaunches = 0;
RValue& fake_relaunch(CInstance*, CInstance*, RValue& result, int, RValue**) {
    ++g_relaunches;
    return result;
}

class LanguageDownload : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_dir);
        ReplaceBuiltinHandler("zip_unzip", fake_zip_unzip);
        vsl::run_script(vsl_Script_src_lan_default);
        vsl::set_global(vsl::vars::qf_lan, vsl::global(vsl::vars::qf_lan_default));
        g_started = Started{};
        g_relaunches = 0;
        language::set_pack_downloader(fake_downloader);
    }
    void TearDown() override {
        language::set_pack_downloader(nullptr);
        g_started.context = Value();
        LanguageTest::TearDown();
    }
    // The response record the HTTP event hands to the handlers.
    Value response(bool restart) {
        Value context = table({});
        vsl::set_member(context.raw().obj, vsl::vars::restart, restart);
        vsl::set_member(context.raw().obj, vsl::vars::url, "http://127.0.0.1:1/repo/main/");
        Value r = table({});
        vsl::set_member(r.raw().obj, vsl::vars::context, context);
        return r;
    }
    std::string path(const std::string& name) const { return m_dir / name; }
    TempDir m_dir;
};

const char* FAILED_QUESTION =
    "Updating languages failed. Please try again or press YES to manually download them from KOVLA Official repository.";
const char* RESTART_QUESTION =
    "All languages have been successfully updated. The change will take after restarting KOVLA. Do you wish to do it now?";

TEST_F(LanguageDownload, StartsOnlyWithARepositoryAddress) {
    vsl::run_script(vsl_Script_scr_update_languages);
    EXPECT_EQ(g_started.calls, 0);  // empty address: off, quietly

    vsl::set_global(vsl::vars::updateRepo, "http://127.0.0.1:1/repo/");
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        if (restart) vsl::run_script(vsl_Script_scr_update_languages, true);
        else vsl::run_script(vsl_Script_scr_update_languages, Value());
        EXPECT_EQ(g_started.address, "http://127.0.0.1:1/repo/main/languages/languages.zip");
        EXPECT_EQ(g_started.target, m_dir.path() + "/update\\languages.zip");
        EXPECT_EQ(vsl::member(g_started.context.raw().obj, vsl::vars::restart).as_real(), restart ? 1.0 : 0.0);
        EXPECT_EQ(text(vsl::member(g_started.context.raw().obj, vsl::vars::url)), "http://127.0.0.1:1/repo/main/");
    }
    EXPECT_TRUE(g_platform.questions.empty());
}

TEST_F(LanguageDownload, InstallsOnlyPlainLanguageFilesOfThePack) {
    write_file(path("languages/de.ini"), "old");
    write_file(path("languages/it.ini"), "untouched");
    write_file(path("data.win"), "program data");
    write_file(path("update/languages.zip"),
               "PACK\nlanguages/de.ini=new de\nlanguages/fr.ini=new fr\ndata.win=replaced\n"
               "languages/sub/x.ini=nested\nlanguages/notes.txt=text\nkovla=binary\n");

    vsl::run_script(vsl_Script_scr_update_languages_success, response(false));

    EXPECT_EQ(read_file(path("languages/de.ini")), "new de");
    EXPECT_EQ(read_file(path("languages/fr.ini")), "new fr");
    EXPECT_EQ(read_file(path("languages/it.ini")), "untouched");
    EXPECT_EQ(read_file(path("data.win")), "program data");
    for (const char* absent : {"kovla", "languages/sub", "languages/notes.txt", "update/languages.zip",
                               "update/languages_pack"}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(std::filesystem::exists(path(absent)));
    }
    EXPECT_TRUE(g_platform.questions.empty());  // no restart asked for
}

TEST_F(LanguageDownload, QuestionsAndWhatTheAnswersDo) {
    FakeScriptTable scripts({{"relaunch_kovla", fake_relaunch}});
    struct Case {
        const char* name;
        const char* archive;  // null: the download failed
        bool restart;
        int answer;
        const char* wantQuestion;  // null: none
        bool wantUrlOpened;
        int wantRelaunches;
    };
    const Case cases[] = {
        {"restart asked, yes", "PACK\nlanguages/de.ini=x\n", true, 1, RESTART_QUESTION, false, 1},
        {"restart asked, no", "PACK\nlanguages/de.ini=x\n", true, 0, RESTART_QUESTION, false, 0},
        {"not an archive, yes", "<html>404</html>", false, 1, FAILED_QUESTION, true, 0},
        {"not an archive, no", "<html>404</html>", true, 0, FAILED_QUESTION, false, 0},
        {"download failed, yes", nullptr, false, 1, FAILED_QUESTION, true, 0},
        {"download failed, no", nullptr, false, 0, FAILED_QUESTION, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_platform = PlatformFake{};
        g_platform.answer = c.answer;
        g_relaunches = 0;
        if (c.archive != nullptr) {
            write_file(path("update/languages.zip"), c.archive);
            vsl::run_script(vsl_Script_scr_update_languages_success, response(c.restart));
            EXPECT_FALSE(std::filesystem::exists(path("update/languages.zip")));
        } else {
            vsl::run_script(vsl_Script_scr_update_languages_failure, response(c.restart));
        }
        ASSERT_EQ(g_platform.questions.size(), 1u);
        EXPECT_EQ(g_platform.questions[0], c.wantQuestion);
        EXPECT_EQ(g_platform.openedUrls,
                  c.wantUrlOpened ? std::vector<std::string>{"http://127.0.0.1:1/repo/main/languages/languages.zip"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(g_relaunches, c.wantRelaunches);
        EXPECT_EQ(g_platform.gameEnds, c.wantRelaunches);  // the program ends only after a new one started
    }
}

}  // namespace
